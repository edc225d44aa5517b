/*
 * Loads a compiled scenario file and walks its commands. Setup checks the magic, unscrambling once
 * when it is missing, and validates the label table, the load-point tables and every command
 * record before adopting the bytes. A cursor, mPos, indexes the command area, and RecordBounds
 * guards every accessor. GetParam and NextParam walk typed parameters, while GetValueParam and
 * GetStringParam decode them with the variable list and string pointers the caller sets. Save and
 * Load store and restore the file name, cursor and return stack, and GetSetupParam reads one setup
 * record into typed destinations.
 */
#include "format/SnrBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/ByteIO.h"
#include "resource/FileJoin.h"
#include "format/Scramble.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

namespace {

constexpr int kMsdArchive = 2;  // DATA, MGD, MSD, SE, BGM, VOICE

// First byte of a two-byte Shift-JIS character.
inline bool IsSjisLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Appends whole characters to a zero-terminated buffer and stops for good at
// the first character that does not fit, so a cut never splits a character.
class TextOut {
public:
    // size must be at least 1: one byte is kept for the terminator, and the buffer reads as empty
    // from the start.
    TextOut(char* buffer, size_t size) : mBuf(buffer), mCap(size - 1) { mBuf[0] = 0; }
    void Put(const uint8_t* s, size_t n) {
        for (size_t i = 0; i < n && !mFull;) {
            // A lead byte whose trail byte lies beyond n is copied alone.
            const size_t w = (IsSjisLead(s[i]) && i + 1 < n) ? 2 : 1;
            // For example, size 5 gives capacity 4: "ab" and then a two-byte character fill it, a
            // following "c" would need 5, so output stops there and later Puts add nothing.
            if (mLen + w > mCap) {
                mFull = true;
                break;
            }
            std::memcpy(mBuf + mLen, s + i, w);
            mLen += w;
            i += w;
        }
        // The terminator is rewritten after every Put, so the buffer is a valid string after each
        // call.
        mBuf[mLen] = 0;
    }

private:
    char* mBuf;
    size_t mCap;
    size_t mLen = 0;
    bool mFull = false;
};

}  // namespace

CSnrBuffer::CSnrBuffer() {
    Trace("CSnrBuffer::CSnrBuffer");
    Initialize();
}

CSnrBuffer::~CSnrBuffer() {
    Trace("CSnrBuffer::~CSnrBuffer");
    Release();
}

// Clears the name, cursor, return stack, string buffer, variable list and string pointers; the
// loaded data and tables are left to Release.
void CSnrBuffer::Initialize() {
    Trace("CSnrBuffer::Initialize");
    mName.fill(0);
    mPos = 0;
    mReturnStack.fill(0);
    mReturnCount = 0;
    mStrBuf.fill(0);
    mValList = {};
    mStrList.fill(nullptr);
    mpSource = nullptr;
}

void CSnrBuffer::Release() {
    Trace("CSnrBuffer::Release");
    // Swapping with an empty vector frees the memory rather than only the contents.
    std::vector<uint8_t>().swap(mData);
    mLabelCount = 0;
    mLabelOffset = 0;
    mLoadCount.fill(0);
    mLoadOffset.fill(0);
    mBase = 0;
    mPos = 0;
}

bool CSnrBuffer::Read(const char* name) {
    Trace("CSnrBuffer::Read");
    // Scenario files come from the main window's archive; mpSource stays null so Load comes back
    // through this overload.
    if (!Read(*gpMainWindow->GetFileJoin(kMsdArchive), name)) return false;
    mpSource = nullptr;  // the main window's archive, looked up again by Load
    return true;
}

bool CSnrBuffer::Read(CFileJoin& join, const char* name) {
    Trace("CSnrBuffer::Read");
    if (!name || std::strlen(name) >= kNameSize) return false;
    std::vector<uint8_t> bytes;
    if (!join.ReadWhole(name, bytes)) return false;
    if (!Setup(name, std::move(bytes), {})) return false;
    // Only a pointer is kept, so the archive must outlive any Load that reads through it.
    mpSource = &join;
    return true;
}

bool CSnrBuffer::ReadMemory(const char* name, std::vector<uint8_t> bytes, std::string_view key) {
    Trace("CSnrBuffer::ReadMemory");
    if (!Setup(name, std::move(bytes), key)) return false;
    mpSource = nullptr;
    return true;
}

bool CSnrBuffer::Setup(const char* name, std::vector<uint8_t> bytes, std::string_view key) {
    Trace("CSnrBuffer::Setup");
    if (!name || std::strlen(name) >= kNameSize) return false;
    if (bytes.size() < kMagicSize) return false;
    // A file without the magic is taken as scrambled and unscrambled once in place; if the magic
    // still does not appear, the file is rejected.
    if (std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
        ScrambleBlocks(bytes, key.empty() ? std::string_view(GetScrambleKey()) : key);
        if (std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) return false;
    }
    if (bytes.size() < kTablesOffset) return false;
    // Every table must lie inside the file; counts are summed in 64 bits so
    // that no count can wrap the total.
    const uint32_t labels = byteio::U32(bytes.data() + kLabelCountOffset);
    // Label entries are 4 bytes each from kTablesOffset, and each load table follows the previous
    // one: with 3 labels and load counts 2 and 5, the first load table starts 12 bytes after
    // kTablesOffset and the second 8 bytes after that.
    uint64_t offset = kTablesOffset + uint64_t(labels) * 4;
    std::array<uint32_t, kLoadTableCount> counts {};
    std::array<size_t, kLoadTableCount> offsets {};
    for (int t = 0; t < kLoadTableCount; ++t) {
        if (offset > bytes.size()) return false;
        counts[t] = byteio::U32(bytes.data() + kLoadCountOffset + 4 * t);
        offsets[t] = size_t(offset);
        offset += uint64_t(counts[t]) * 4;
    }
    if (offset > bytes.size()) return false;
    // The command area is whole records (id, parameter size, parameters)
    // up to the end of the file: one cut short is a damaged file, not a
    // story that ends early.
    for (size_t at = size_t(offset); at < bytes.size();) {
        // Each record is a 16-bit id, a 16-bit parameter size and that many bytes, so a record of
        // size 6 takes 10 bytes.
        if (bytes.size() - at < 4) return false;
        const size_t params = byteio::U16(bytes.data() + at + 2);
        if (bytes.size() - at - 4 < params) return false;
        at += 4 + params;
    }

    // Members change only after every check passes, so a failed Setup leaves the previous file
    // loaded.
    mData = std::move(bytes);
    mLabelCount = labels;
    mLabelOffset = kTablesOffset;
    mLoadCount = counts;
    mLoadOffset = offsets;
    mBase = size_t(offset);
    mPos = 0;
    mReturnCount = 0;
    mName.fill(0);
    // The name length was checked to be below kNameSize, so the copy leaves at least one zero
    // byte.
    std::memcpy(mName.data(), name, std::strlen(name));
    return true;
}

std::span<const uint8_t> CSnrBuffer::GetCommandArea() const {
    Trace("CSnrBuffer::GetCommandArea");
    if (mData.empty()) return {};
    return std::span<const uint8_t>(mData).subspan(mBase);
}

uint32_t CSnrBuffer::GetLabel(uint32_t n) const {
    Trace("CSnrBuffer::GetLabel");
    // An out-of-range label gives position 0, the start of the command area.
    return n < mLabelCount ? byteio::U32(mData.data() + mLabelOffset + 4 * size_t(n)) : 0;
}

uint32_t CSnrBuffer::GetLoadPointCount(int table) const {
    Trace("CSnrBuffer::GetLoadPointCount");
    return (table >= 0 && table < kLoadTableCount) ? mLoadCount[table] : 0;
}

uint32_t CSnrBuffer::GetLoadPoint(int table, uint32_t n) const {
    Trace("CSnrBuffer::GetLoadPoint");
    if (n >= GetLoadPointCount(table)) return 0;
    return byteio::U32(mData.data() + mLoadOffset[table] + 4 * size_t(n));
}

bool CSnrBuffer::RecordBounds(const uint8_t*& begin, const uint8_t*& end) const {
    Trace("CSnrBuffer::RecordBounds");
    const size_t area = mData.size() > mBase ? mData.size() - mBase : 0;
    // Fails when nothing is loaded, when the cursor is past the area, or when fewer than the 4
    // header bytes or the stated parameter bytes remain. SeekBegin positions need not be record
    // starts, so this check is repeated on every access.
    if (mData.empty() || mPos > area || area - mPos < 4) return false;
    const uint8_t* rec = mData.data() + mBase + mPos;
    const size_t p = byteio::U16(rec + 2);
    if (area - mPos - 4 < p) return false;
    begin = rec + 4;
    end = begin + p;
    return true;
}

std::span<const uint8_t> CSnrBuffer::GetParamBytes() const {
    Trace("CSnrBuffer::GetParamBytes");
    const uint8_t *b, *e;
    if (!RecordBounds(b, e)) return {};
    return std::span<const uint8_t>(b, e);
}

bool CSnrBuffer::IsFinish() const {
    Trace("CSnrBuffer::IsFinish");
    const uint8_t *b, *e;
    // Any position where no whole record can be read counts as the end.
    return !RecordBounds(b, e);
}

uint16_t CSnrBuffer::GetCmdID() const {
    Trace("CSnrBuffer::GetCmdID");
    const uint8_t *b, *e;
    if (!RecordBounds(b, e)) return kCmdEnd;
    // Returns kCmdEnd when there is no record, so a loop on command ids stops at the end.
    return byteio::U16(b - 4);
}

SnrParam CSnrBuffer::GetParam() const {
    Trace("CSnrBuffer::GetParam");
    const uint8_t *b, *e;
    if (!RecordBounds(b, e)) return nullptr;
    return b;
}

bool CSnrBuffer::InRecord(SnrParam param, const uint8_t*& end) const {
    Trace("CSnrBuffer::InRecord");
    const uint8_t* b;
    // Parameters are checked against the current record, so a pointer from an earlier record is
    // refused after NextCommand.
    if (!param || !RecordBounds(b, end)) return false;
    return param >= b && param < end;
}

const uint8_t* CSnrBuffer::ParamEnd(const uint8_t* p, const uint8_t* end) {
    Trace("CSnrBuffer::ParamEnd");
    switch (*p) {
    case kTypeValue:
    case kTypeVar:
    case kTypeString:
        // Value, variable and string-variable parameters are a type byte plus a 32-bit word; a
        // truncated one runs to the record's end.
        return size_t(end - p) >= 5 ? p + 5 : end;
    case kTypeText: {
        // Text runs up to and including its zero byte; without one it takes the rest of the
        // record.
        const void* zero = std::memchr(p + 1, 0, size_t(end - p - 1));
        return zero ? static_cast<const uint8_t*>(zero) + 1 : end;
    }
    case kTypeExpr:
        // Expression pairs of 8 bytes continue up to and including the pair whose operator is -1.
        for (const uint8_t* q = p + 1; end - q >= 8;) {
            const int32_t op = byteio::S32(q);
            q += 8;
            if (op == -1) return q;
        }
        return end;
    default:
        // An unknown type byte counts as a one-byte parameter, so the walk always moves forward.
        return p + 1;
    }
}

int CSnrBuffer::GetNumParam() const {
    Trace("CSnrBuffer::GetNumParam");
    const uint8_t *b, *e;
    if (!RecordBounds(b, e)) return 0;
    int count = 0;
    // Every step advances at least one byte, so the count ends at the record's end.
    for (const uint8_t* p = b; p < e; p = ParamEnd(p, e)) ++count;
    return count;
}

SnrParam CSnrBuffer::NextParam(SnrParam param) const {
    Trace("CSnrBuffer::NextParam");
    const uint8_t* end;
    // A pointer at or past the last parameter moves to the record's end and stays there, so a walk
    // that goes too far keeps failing InRecord.
    if (InRecord(param, end)) return ParamEnd(param, end);
    const uint8_t* b;
    return RecordBounds(b, end) ? end : param;
}

bool CSnrBuffer::IsStringParam(SnrParam param) const {
    Trace("CSnrBuffer::IsStringParam");
    const uint8_t* end;
    return InRecord(param, end) && (*param == kTypeText || *param == kTypeString);
}

int32_t CSnrBuffer::VarValue(uint32_t index) const {
    Trace("CSnrBuffer::VarValue");
    // An index outside the list or beyond kValueCount reads as 0.
    return index < mValList.size() && index < uint32_t(kValueCount) ? mValList[index] : 0;
}

const char* CSnrBuffer::StrVar(uint32_t index, size_t& length) const {
    Trace("CSnrBuffer::StrVar");
    length = 0;
    if (index >= uint32_t(kStringCount) || !mStrList[index]) return nullptr;
    const char* s = mStrList[index];
    // The length is capped at kStringSize even when the stored text has no terminator within it.
    length = strnlen(s, kStringSize);
    return s;
}

int32_t CSnrBuffer::EvalExpr(const uint8_t* q, const uint8_t* end) const {
    Trace("CSnrBuffer::EvalExpr");
    // Pairs are (operator, operand): 0 pushes the operand, 1 pushes the variable it indexes, 2 to
    // 6 pop two values and add, subtract, multiply, divide or take the remainder, and -1 ends with
    // the top value. For example, (0,7), (0,2), (4,_), (-1,_) gives 14.
    int32_t stack[kExprStackSize];
    int sp = 0;
    while (end - q >= 8) {
        const int32_t op = byteio::S32(q);
        const int32_t operand = byteio::S32(q + 4);
        q += 8;
        if (op == -1) return sp > 0 ? stack[sp - 1] : 0;
        if (op == 0 || op == 1) {
            if (sp == kExprStackSize) return 0;  // overflow: the expression fails
            stack[sp++] = op == 0 ? operand : VarValue(uint32_t(operand));
            continue;
        }
        if (op < 2 || op > 6 || sp < 2) return 0;  // unknown operator or underflow
        const int32_t r = stack[--sp];
        const int32_t l = stack[sp - 1];
        // Arithmetic is done unsigned so that overflow wraps: 2147483647 + 1 gives -2147483648.
        const uint32_t ul = uint32_t(l), ur = uint32_t(r);
        int32_t v = 0;
        switch (op) {
        case 2: v = int32_t(ul + ur); break;  // wraps like the machine
        case 3: v = int32_t(ul - ur); break;
        case 4: v = int32_t(ul * ur); break;
        case 5:  // by zero gives 0; the one overflowing quotient wraps
            // Division by -1 negates through unsigned arithmetic, so the smallest value divided by
            // -1 stays itself instead of overflowing.
            v = r == 0 ? 0 : (r == -1 ? int32_t(0u - ul) : l / r);
            break;
        // A remainder by -1 is always 0, so 0 is returned without dividing.
        case 6: v = (r == 0 || r == -1) ? 0 : l % r; break;
        }
        stack[sp - 1] = v;
    }
    return 0;  // no terminating pair inside the parameter
}

int32_t CSnrBuffer::GetValueParam(SnrParam param) const {
    Trace("CSnrBuffer::GetValueParam");
    const uint8_t* end;
    if (!InRecord(param, end)) return 0;
    // A value parameter holds its signed number after the type byte, and a variable parameter
    // holds an index into the variable list; anything else, text included, reads as 0.
    switch (*param) {
    case kTypeValue:
        return end - param >= 5 ? byteio::S32(param + 1) : 0;
    case kTypeVar:
        return end - param >= 5 ? VarValue(byteio::U32(param + 1)) : 0;
    case kTypeExpr:
        return EvalExpr(param + 1, end);
    default:
        return 0;
    }
}

const char* CSnrBuffer::GetStringParam(SnrParam param) {
    Trace("CSnrBuffer::GetStringParam");
    const uint8_t* end;
    // Every path returns the same shared buffer, which the next call overwrites; a rejected
    // parameter returns whatever the buffer last held.
    if (!InRecord(param, end)) return mStrBuf.data();
    if (*param == kTypeString) {
        TextOut out(mStrBuf.data(), mStrBuf.size());
        size_t len;
        // The variable's text is cut at whole characters to fit the buffer.
        const char* s = end - param >= 5 ? StrVar(byteio::U32(param + 1), len) : nullptr;
        if (s) out.Put(reinterpret_cast<const uint8_t*>(s), len);
        return mStrBuf.data();
    }
    if (*param != kTypeText) return mStrBuf.data();

    const uint8_t* t = param + 1;
    const void* zero = std::memchr(t, 0, size_t(end - t));
    const uint8_t* tEnd = zero ? static_cast<const uint8_t*>(zero) : end;
    TextOut out(mStrBuf.data(), mStrBuf.size());
    while (t < tEnd) {
        // Inside text, "&&" writes one '&', and '&' followed by two bytes inserts a string
        // variable.
        if (*t != '&') {
            // Two-byte characters are copied whole, so a trail byte equal to '&' is never read as
            // an escape.
            const size_t w = (IsSjisLead(*t) && tEnd - t >= 2) ? 2 : 1;
            out.Put(t, w);
            t += w;
        } else if (tEnd - t >= 2 && t[1] == '&') {
            out.Put(t, 1);
            t += 2;
        } else if (tEnd - t >= 3) {
            // Low 15 bits: string variable index plus one; the top bit only
            // keeps the high byte from being zero.
            const uint32_t code = (uint32_t(t[1]) | (uint32_t(t[2]) << 8)) & 0x7FFF;
            size_t len;
            // For example, '&', 0x03, 0x80 gives code 3 and inserts string variable 2; code 0
            // inserts nothing.
            const char* s = code > 0 ? StrVar(code - 1, len) : nullptr;
            if (s) out.Put(reinterpret_cast<const uint8_t*>(s), len);
            t += 3;
        } else {
            break;  // an escape cut off by the end of the text
        }
    }
    return mStrBuf.data();
}

void CSnrBuffer::NextCommand() {
    Trace("CSnrBuffer::NextCommand");
    const uint8_t *b, *e;
    // The cursor moves just past the record's parameters, the next record's header. When no record
    // can be read it moves to the area's end, so IsFinish stays true.
    if (RecordBounds(b, e))
        mPos = size_t(e - (mData.data() + mBase));
    else
        mPos = mData.size() > mBase ? mData.size() - mBase : 0;
}

bool CSnrBuffer::JumpToLabel(int32_t label) {
    Trace("CSnrBuffer::JumpToLabel");
    // The label number is range-checked here, and SeekBegin rejects a stored position beyond the
    // command area.
    if (label < 0 || uint32_t(label) >= mLabelCount) return false;
    return SeekBegin(GetLabel(uint32_t(label)));
}

bool CSnrBuffer::JumpToLoadPoint(int32_t table, int32_t number) {
    Trace("CSnrBuffer::JumpToLoadPoint");
    if (table < 0 || table >= kLoadTableCount || number < 0 ||
        uint32_t(number) >= mLoadCount[table])
        return false;
    return SeekBegin(GetLoadPoint(table, uint32_t(number)));
}

bool CSnrBuffer::SeekBegin(uint32_t position) {
    Trace("CSnrBuffer::SeekBegin");
    // The position is an offset into the command area; a position equal to the area's size is
    // accepted and reads as finished.
    if (mData.empty() || position > mData.size() - mBase) return false;
    mPos = position;
    return true;
}

void CSnrBuffer::SetValList(std::span<const int32_t> values) {
    Trace("CSnrBuffer::SetValList");
    // At most kValueCount values are taken.
    mValList = values.first(std::min(values.size(), size_t(kValueCount)));
}

void CSnrBuffer::SetStrList(int index, const char* text) {
    Trace("CSnrBuffer::SetStrList");
    // Only the pointer is stored, so the text must stay alive for as long as parameters may read
    // it.
    if (index >= 0 && index < kStringCount) mStrList[index] = text;
}

uint8_t* CSnrBuffer::Save(std::span<uint8_t> dest) const {
    Trace("CSnrBuffer::Save");
    // The name bytes come first, then the cursor at offset 64, the return count at 68 and one
    // 32-bit entry per return from 72. The pointer returned is just past them, so callers can
    // append more state.
    const size_t need = kSaveHeaderSize + 4 * size_t(mReturnCount);
    if (dest.size() < need) return nullptr;
    uint8_t* p = dest.data();
    std::memcpy(p, mName.data(), kNameSize);
    byteio::Put32(p + 64, uint32_t(mPos));
    byteio::Put32(p + 68, uint32_t(mReturnCount));
    for (int i = 0; i < mReturnCount; ++i) byteio::Put32(p + 72 + 4 * i, mReturnStack[i]);
    return p + need;
}

const uint8_t* CSnrBuffer::Load(std::span<const uint8_t> src) {
    Trace("CSnrBuffer::Load");
    if (src.size() < kSaveHeaderSize) return nullptr;
    const uint8_t* p = src.data();
    // The name must have a zero byte within kNameSize to be used as a terminated string.
    if (!std::memchr(p, 0, kNameSize)) return nullptr;
    char name[kNameSize];
    std::memcpy(name, p, kNameSize);
    const uint32_t pos = byteio::U32(p + 64);
    const uint32_t count = byteio::U32(p + 68);
    // The count and the entries it announces must fit the source before anything is loaded.
    if (count > uint32_t(kReturnStackSize) || src.size() - kSaveHeaderSize < 4 * size_t(count))
        return nullptr;
    // The scenario is read again from its remembered archive, or from the main window's archive
    // when none is remembered.
    const bool read = mpSource ? Read(*mpSource, name) : Read(name);
    if (!read || !SeekBegin(pos)) return nullptr;
    const size_t area = mData.size() - mBase;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t r = byteio::U32(p + 72 + 4 * i);
        // Each return position must lie inside the command area of the file just loaded.
        if (r > area) return nullptr;
        mReturnStack[i] = r;
    }
    mReturnCount = int(count);
    return p + kSaveHeaderSize + 4 * size_t(count);
}

bool CSnrBuffer::GetSetupParam(int32_t section, int32_t id, std::string_view format,
                               std::span<const SnrSetupOut> outs) {
    Trace("CSnrBuffer::GetSetupParam");
    // The search starts at the current cursor, not the file start, and stops at the first
    // command-0 record whose first two parameters are numbers equal to section and id; the cursor
    // is left on that record.
    for (;; NextCommand()) {
        if (IsFinish()) return false;
        if (GetCmdID() != 0 || GetNumParam() <= 1) continue;
        const SnrParam p0 = GetParam();
        if (IsStringParam(p0) || GetValueParam(p0) != section) continue;
        const SnrParam p1 = NextParam(p0);
        if (IsStringParam(p1) || GetValueParam(p1) != id) continue;
        break;
    }
    const uint8_t* end;
    // Values start at the third parameter. Letters match in either case: B needs a kByte or kBool
    // destination, N a kNumber destination, and S a kText destination of nonzero size.
    SnrParam p = NextParam(NextParam(GetParam()));
    // Each destination is written as its letter matches, so a failure partway leaves the earlier
    // ones written; parameters beyond the last letter are ignored.
    for (size_t i = 0; i < format.size(); ++i, p = NextParam(p)) {
        // Fewer parameters or destinations than letters: the walk ends.
        if (i >= outs.size() || !InRecord(p, end)) return false;
        const SnrSetupOut& out = outs[i];
        if (!out.p) return false;
        switch (format[i]) {
        case 'B':
        case 'b': {
            if (IsStringParam(p)) return false;
            const bool v = GetValueParam(p) != 0;
            if (out.kind == SnrSetupOut::kByte)
                *static_cast<uint8_t*>(out.p) = v ? 1 : 0;
            else if (out.kind == SnrSetupOut::kBool)
                *static_cast<bool*>(out.p) = v;
            else
                return false;
            break;
        }
        case 'N':
        case 'n':
            if (IsStringParam(p) || out.kind != SnrSetupOut::kNumber) return false;
            *static_cast<int32_t*>(out.p) = GetValueParam(p);
            break;
        case 'S':
        case 's': {
            if (!IsStringParam(p) || out.kind != SnrSetupOut::kText || out.size == 0) return false;
            const char* s = GetStringParam(p);
            // The text is cut at whole characters to out.size minus one bytes and is always
            // terminated.
            TextOut text(static_cast<char*>(out.p), out.size);
            text.Put(reinterpret_cast<const uint8_t*>(s), std::strlen(s));
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

/*
 * Gives name-based access to game data, either from a folder of loose files (mode 1) or from one
 * packed archive in one of three table formats (mode 2); mode 0 means Initialize failed. For an
 * archive, ReadHeader loads the entry table and names block, and CheckTable validates every entry
 * and builds a sorted index order if the table is not already in name order. Open, GetSize, Read
 * and Close work on one current entry through the shared handle mHandle. In archive mode Read
 * continues from the seek to the entry start, so callers ask for GetSize bytes. The Multi calls
 * hand out 1-based tokens, and each token later gets its own handle.
 */
#include "resource/FileJoin.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "resource/ArchiveFormat.h"
#include "base/ByteIO.h"
#include "base/Trace.h"

namespace {

// MakeKey refuses any name of 260 characters or more.
constexpr size_t kMaxPath = 260;

// A result of 0 for an unknown format makes ReadHeader refuse the file.
uint32_t EntrySizeOf(int32_t format) {
    switch (format) {
        case archive::kFjsys: return archive::kFjsysEntrySize;
        case archive::kSm2Mpx10: return archive::kSm2EntrySize;
        case archive::kMgcFile: return archive::kMgcEntrySize;
        default: return 0;
    }
}

uint32_t HeaderSizeOf(int32_t format) {
    switch (format) {
        case archive::kFjsys: return archive::kFjsysHeaderSize;
        case archive::kSm2Mpx10: return archive::kSm2HeaderSize;
        case archive::kMgcFile: return archive::kMgcHeaderSize;
        default: return 0;
    }
}

// At least one byte is allocated so an empty names block still yields a pointer; nothrow makes a
// failed allocation a null result.
std::unique_ptr<uint8_t[]> Allocate(size_t n) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[n ? n : 1]);
}

}  // namespace

CFileJoin::CFileJoin() { Trace("CFileJoin::CFileJoin"); }

CFileJoin::~CFileJoin() {
    Trace("CFileJoin::~CFileJoin");
    FreeTable();
    mHandle.Close();
}

void CFileJoin::FreeTable() {
    Trace("CFileJoin::FreeTable");
    mpTable.reset();
    mpNames.reset();
    mOrder.clear();
    mCount = 0;
    mNamesSize = 0;
    mFormat = 0;
}

bool CFileJoin::Initialize(const char* folder, const char* name, const char* ext) {
    Trace("CFileJoin::Initialize");
    // Everything is reset first, so a failed Initialize leaves no table, no open entry and no
    // multi tokens behind.
    FreeTable();
    mHandle.Close();
    mMultiPaths.clear();
    mCurrent = -1;
    mEntryStart = 0;
    mArchiveSize = 0;
    mIsOpen = false;

    mPath = std::string(folder ? folder : "") + (name ? name : "");
    // The default extension is kept to at most 5 characters; MakeKey appends it only to names
    // without a dot.
    mDefaultExt = (ext && *ext) ? std::string(ext).substr(0, 5) : "";

    switch (plat::GetPathKind(mPath)) {
        case plat::PathKind::Folder:
            mMode = 1;
            // A trailing slash lets later lookups append a relative path directly.
            if (mPath.back() != '/') mPath += '/';
            return true;
        case plat::PathKind::File:
            mMode = 2;
            if (ReadHeader()) return true;
            // Mode 0 makes Open and the Multi calls refuse every name after a bad header.
            mMode = 0;
            return false;
        default:
            mMode = 0;
            return false;
    }
}

int32_t CFileJoin::GetFileVersion() {
    Trace("CFileJoin::GetFileVersion");
    uint8_t head[8];
    // The format is detected from the first 8 bytes; a shorter file reads as unknown.
    if (!mHandle.ReadAt(0, head, sizeof head)) return archive::kUnknown;
    return archive::DetectFormat(head, sizeof head);
}

bool CFileJoin::ReadHeader() {
    Trace("CFileJoin::ReadHeader");
    // Each failure clears any partly built table and closes the archive, so no half-loaded archive
    // remains.
    auto fail = [this] {
        FreeTable();
        mHandle.Close();
        return false;
    };
    // An archive may be a link (an installer's); loose files may not.
    if (!mHandle.Open(mPath, plat::File::Mode::Read, plat::File::Link::Follow)) return false;
    const int64_t fileSize = mHandle.Size();
    if (fileSize <= 0) return fail();
    mArchiveSize = uint64_t(fileSize);

    const int32_t format = GetFileVersion();
    const uint32_t headerSize = HeaderSizeOf(format);
    const uint32_t entrySize = EntrySizeOf(format);
    if (!headerSize) return fail();

    uint8_t header[archive::kFjsysHeaderSize];
    // Reading the header succeeds only if the file holds headerSize bytes, so the subtractions
    // below cannot wrap.
    if (!mHandle.ReadAt(0, header, headerSize)) return fail();
    int32_t count = 0;
    uint32_t namesSize = 0;
    switch (format) {
        case archive::kFjsys:
            namesSize = byteio::U32(header + 12);
            count = byteio::S32(header + 16);
            break;
        case archive::kSm2Mpx10: count = byteio::S32(header + 8); break;
        case archive::kMgcFile: count = byteio::S32(header + 12); break;
    }
    // A count of 0, or a negative one such as a field of 0x80000000 read as signed, is refused.
    if (count <= 0) return fail();

    // The table and names block must lie inside the file: this bounds every
    // allocation by the real file size, whatever the count field claims.
    const uint64_t tableBytes = uint64_t(uint32_t(count)) * entrySize;
    if (tableBytes > mArchiveSize - headerSize) return fail();
    // This subtraction is safe only because the table check above passed.
    if (uint64_t(namesSize) > mArchiveSize - headerSize - tableBytes) return fail();

    mpTable = Allocate(size_t(tableBytes));
    if (!mpTable || !mHandle.ReadAt(headerSize, mpTable.get(), size_t(tableBytes))) return fail();
    // Only this format keeps its names in a separate block; the other two store each name inside
    // its table entry.
    if (format == archive::kFjsys) {
        mpNames = Allocate(namesSize);
        if (!mpNames) return fail();
        if (namesSize && !mHandle.ReadAt(headerSize + tableBytes, mpNames.get(), namesSize))
            return fail();
    }
    // These fields are stored before CheckTable because EntryName, EntrySize and EntryOffset read
    // them.
    mFormat = format;
    mCount = count;
    mNamesSize = namesSize;
    if (!CheckTable()) return fail();
    return true;
}

// Every name must be reachable and terminated, every data range must lie in
// the file. A table sorted by another collation still works through mOrder.
bool CFileJoin::CheckTable() {
    Trace("CFileJoin::CheckTable");
    bool sorted = true;
    for (int32_t i = 0; i < mCount; ++i) {
        if (mFormat == archive::kFjsys) {
            const uint32_t at = byteio::U32(mpTable.get() + size_t(i) * archive::kFjsysEntrySize);
            // A name offset must fall inside the block, and memchr must find a terminator before
            // the block ends; this keeps EntryName's strnlen inside the block.
            if (at >= mNamesSize) return false;
            if (!std::memchr(mpNames.get() + at, 0, mNamesSize - at)) return false;
        }
        const uint64_t offset = EntryOffset(i), size = EntrySize(i);
        // The size is compared against the room left after the offset, so offset + size is never
        // computed and cannot overflow.
        if (offset > mArchiveSize || size > mArchiveSize - offset) return false;
        if (i > 0 && archive::CompareName(EntryName(i - 1), EntryName(i)) > 0) sorted = false;
    }
    // mOrder stays empty for an already sorted table, and EntryAt then uses positions as indexes
    // directly.
    if (!sorted) {
        mOrder.resize(size_t(mCount));
        for (int32_t i = 0; i < mCount; ++i) mOrder[size_t(i)] = i;
        // A stable sort keeps entries with equal names in table order.
        std::stable_sort(mOrder.begin(), mOrder.end(), [this](int32_t a, int32_t b) {
            return archive::CompareName(EntryName(a), EntryName(b)) < 0;
        });
    }
    return true;
}

std::string_view CFileJoin::EntryName(int32_t index) const {
    Trace("CFileJoin::EntryName");
    // The index must already lie in 0 to mCount - 1; the callers guarantee this.
    const uint8_t* e = mpTable.get() + size_t(index) * EntrySizeOf(mFormat);
    switch (mFormat) {
        case archive::kFjsys: {
            const uint32_t at = byteio::U32(e);
            const char* s = reinterpret_cast<const char*>(mpNames.get() + at);
            // The bound mNamesSize - at stops the name at the block's end.
            return {s, strnlen(s, mNamesSize - at)};
        }
        case archive::kSm2Mpx10: {
            const char* s = reinterpret_cast<const char*>(e);
            return {s, strnlen(s, archive::kSm2NameSize)};
        }
        case archive::kMgcFile: {
            // A name without its terminator ends where the size field begins.
            const char* s = reinterpret_cast<const char*>(e);
            return {s, strnlen(s, archive::kMgcNameSize)};
        }
        default: return {};
    }
}

uint32_t CFileJoin::EntrySize(int32_t index) const {
    Trace("CFileJoin::EntrySize");
    const uint8_t* e = mpTable.get() + size_t(index) * EntrySizeOf(mFormat);
    switch (mFormat) {
        case archive::kFjsys: return byteio::U32(e + 4);
        case archive::kSm2Mpx10: return byteio::U32(e + 16);
        case archive::kMgcFile: return byteio::U32(e + 20);
        default: return 0;
    }
}

uint64_t CFileJoin::EntryOffset(int32_t index) const {
    Trace("CFileJoin::EntryOffset");
    const uint8_t* e = mpTable.get() + size_t(index) * EntrySizeOf(mFormat);
    switch (mFormat) {
        case archive::kFjsys: return byteio::U64(e + 8);
        case archive::kSm2Mpx10: return byteio::U32(e + 12);
        case archive::kMgcFile: return byteio::U64(e + 24);
        default: return 0;
    }
}

int32_t CFileJoin::EntryAt(int32_t position) const {
    Trace("CFileJoin::EntryAt");
    // Maps a position in name order to a table index.
    return mOrder.empty() ? position : mOrder[size_t(position)];
}

// Binary search over the name order. With 5 entries the first probe is mid = 0 + (4 - 0) / 2 = 2,
// and this form of the midpoint cannot overflow. When keepCurrent is true the entry opened through
// Open is left as it is.
int32_t CFileJoin::FileSearch(std::string_view key, bool keepCurrent) {
    Trace("CFileJoin::FileSearch");
    int32_t lo = 0, hi = mCount - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t index = EntryAt(mid);
        const int c = archive::CompareName(key, EntryName(index));
        if (c < 0) {
            hi = mid - 1;
        } else if (c > 0) {
            lo = mid + 1;
        } else {
            if (!keepCurrent) {
                mCurrent = index;
                mEntryStart = EntryOffset(index);
            }
            return index;
        }
    }
    return -1;
}

bool CFileJoin::MakeKey(const char* name, std::string& key) const {
    Trace("CFileJoin::MakeKey");
    if (!name || !*name) return false;
    const size_t len = strnlen(name, kMaxPath);
    // len reaching 260 means no terminator was found within the limit.
    if (len >= kMaxPath) return false;  // longer than any path the data can name
    key.assign(name, len);
    // With a default extension of ".MGD", "BG01" becomes "BG01.MGD". "dir.x/BG01" stays unchanged
    // because it already contains a dot.
    if (key.find('.') == std::string::npos) key += mDefaultExt;
    return true;
}

bool CFileJoin::ResolveLoose(const std::string& key, std::string& path) const {
    Trace("CFileJoin::ResolveLoose");
    std::string rel = key;
    // Backslashes in data names count as folder separators.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    // Outside input changes a path here: nothing may lead out of the folder.
    if (rel.empty() || rel.front() == '/') return false;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = rel.find('/', start);
        std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts refuse "a//b" and a trailing slash, and "." and ".." are refused as well, so
        // the path stays below mPath.
        if (part.empty() || part == "." || part == "..") return false;
        parts.push_back(std::move(part));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // The archive's lookup ignores case; so does the folder's.
    path = mPath;
    for (const std::string& part : parts) {
        if (plat::IsLink(path + part)) return false;  // never out of the folder through a link
        // An exact name is used as it is. Otherwise the folder is scanned and the first entry that
        // CompareName finds equal is taken.
        if (plat::GetPathKind(path + part) != plat::PathKind::None) {
            path += part;
        } else {
            std::string found;
            for (const std::string& candidate : plat::ListFolder(path)) {
                if (archive::CompareName(candidate, part) == 0) {
                    found = candidate;
                    break;
                }
            }
            if (found.empty() || found == "." || found == ".." || plat::IsLink(path + found)) return false;
            path += found;
        }
        // A separator is added between parts but not after the last one.
        if (&part != &parts.back()) path += '/';
    }
    // The resolved path must be a regular file, not a folder.
    return plat::GetPathKind(path) == plat::PathKind::File;
}

bool CFileJoin::Open(const char* name) {
    Trace("CFileJoin::Open");
    std::string key;
    const bool keyOk = MakeKey(name, key);
    if (mMode == 1) {
        mHandle.Close();
        std::string path;
        // A failed resolve or open leaves the handle closed, so no stale loose file stays
        // readable.
        mIsOpen = keyOk && ResolveLoose(key, path) && mHandle.Open(path, plat::File::Mode::Read);
        if (!mIsOpen) mHandle.Close();
        return mIsOpen;
    }
    if (mMode == 2) {
        mIsOpen = false;
        mCurrent = -1;
        if (!keyOk || FileSearch(key, false) < 0) return false;
        // In archive mode the shared handle stays on the archive; Open only moves it to the
        // entry's start.
        if (mHandle.Seek(int64_t(mEntryStart), plat::File::Origin::Begin) < 0) {
            mCurrent = -1;
            return false;
        }
        mIsOpen = true;
        return true;
    }
    return false;
}

uint32_t CFileJoin::GetSize() {
    Trace("CFileJoin::GetSize");
    if (!mIsOpen) return 0;
    if (mMode == 1) {
        const int64_t size = mHandle.Size();
        return size <= 0 ? 0 : uint32_t(std::min<int64_t>(size, 0xFFFFFFFF));
    }
    // In archive mode the size comes from the table, not from the file.
    if (mMode == 2 && mCurrent >= 0) return EntrySize(mCurrent);
    return 0;
}

uint32_t CFileJoin::Read(void* buffer, uint32_t count) {
    Trace("CFileJoin::Read");
    if (!mIsOpen || !buffer) return 0;
    return uint32_t(mHandle.Read(buffer, count));
}

void CFileJoin::Close() {
    Trace("CFileJoin::Close");
    // A loose file is closed. The archive handle stays open for the next entry, and only the
    // current entry is dropped.
    if (mMode == 1) mHandle.Close();
    if (mMode == 2) mCurrent = -1;
    mIsOpen = false;
}

bool CFileJoin::ReadWhole(const char* name, std::vector<uint8_t>& out) {
    Trace("CFileJoin::ReadWhole");
    out.clear();
    if (!Open(name)) return false;
    const uint32_t size = GetSize();
    try {
        // resize throws for a size that cannot be allocated; that is caught and reported as
        // failure.
        out.resize(size);
    } catch (const std::bad_alloc&) {
        Close();
        return false;
    }
    // An empty entry needs no read and counts as success.
    const bool ok = size == 0 || Read(out.data(), size) == size;
    Close();
    if (!ok) out.clear();
    return ok;
}

uint32_t CFileJoin::OpenMulti(const char* name) {
    Trace("CFileJoin::OpenMulti");
    std::string key;
    if (!MakeKey(name, key)) return 0;
    if (mMode == 1) {
        std::string path;
        if (!ResolveLoose(key, path)) return 0;
        auto it = std::find(mMultiPaths.begin(), mMultiPaths.end(), path);
        // A path already listed returns its existing token, so repeated opens do not grow
        // mMultiPaths; a result of 0 means failure.
        if (it != mMultiPaths.end()) return uint32_t(it - mMultiPaths.begin()) + 1;
        mMultiPaths.push_back(path);
        return uint32_t(mMultiPaths.size());
    }
    if (mMode == 2) {
        const int32_t index = FileSearch(key, true);
        // The archive token is the table index + 1, independent of the sorted order.
        return index < 0 ? 0 : uint32_t(index) + 1;
    }
    return 0;
}

std::unique_ptr<plat::File> CFileJoin::GetHandleMulti(uint32_t token) {
    Trace("CFileJoin::GetHandleMulti");
    std::string path;
    // An archive token opens a fresh handle on the archive file itself; its entry begins at
    // GetBeginOffsetMulti64.
    if (mMode == 1 && token >= 1 && token <= mMultiPaths.size()) path = mMultiPaths[token - 1];
    else if (mMode == 2 && token >= 1 && token <= uint32_t(mCount)) path = mPath;
    else return nullptr;
    auto file = std::make_unique<plat::File>();
    // Links are followed only for the archive, as in ReadHeader; loose files reached through a
    // link are refused.
    const auto link = mMode == 2 ? plat::File::Link::Follow : plat::File::Link::Refuse;
    if (!file->Open(path, plat::File::Mode::Read, link)) return nullptr;
    return file;
}

uint32_t CFileJoin::GetSizeMulti(uint32_t token) {
    Trace("CFileJoin::GetSizeMulti");
    if (mMode == 1 && token >= 1 && token <= mMultiPaths.size()) {
        plat::File f;
        // The loose file is opened again on each call to measure its current size.
        if (!f.Open(mMultiPaths[token - 1], plat::File::Mode::Read)) return 0;
        const int64_t size = f.Size();
        return size <= 0 ? 0 : uint32_t(std::min<int64_t>(size, 0xFFFFFFFF));
    }
    if (mMode == 2 && token >= 1 && token <= uint32_t(mCount)) return EntrySize(int32_t(token - 1));
    return 0;
}

uint64_t CFileJoin::GetBeginOffsetMulti64(uint32_t token) {
    Trace("CFileJoin::GetBeginOffsetMulti64");
    // Folder tokens get 0, because a loose file's data starts at its beginning.
    if (mMode == 2 && token >= 1 && token <= uint32_t(mCount)) return EntryOffset(int32_t(token - 1));
    return 0;
}

std::vector<CFileJoin::EntryInfo> CFileJoin::ListEntries() {
    Trace("CFileJoin::ListEntries");
    std::vector<EntryInfo> list;
    if (mMode == 2) {
        list.reserve(size_t(mCount));
        // Entries are listed in table order, not in name order.
        for (int32_t i = 0; i < mCount; ++i)
            list.push_back({std::string(EntryName(i)), EntrySize(i), EntryOffset(i)});
    } else if (mMode == 1) {
        // Only regular files that open are listed, each with offset 0, and the list is then sorted
        // by CompareName so it follows the archive's name order.
        for (const std::string& name : plat::ListFolder(mPath)) {
            plat::File f;
            if (plat::GetPathKind(mPath + name) != plat::PathKind::File ||
                !f.Open(mPath + name, plat::File::Mode::Read))
                continue;
            const int64_t size = f.Size();
            list.push_back({name, size <= 0 ? 0 : uint32_t(std::min<int64_t>(size, 0xFFFFFFFF)), 0});
        }
        std::sort(list.begin(), list.end(), [](const EntryInfo& a, const EntryInfo& b) {
            return archive::CompareName(a.name, b.name) < 0;
        });
    }
    return list;
}

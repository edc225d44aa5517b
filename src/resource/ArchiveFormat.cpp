/*
 * Recognises the three packed-archive formats by their magic bytes and writes the header and entry
 * tables for each. Layout sorts entries into the case-folded order of CompareName. It then places
 * the data back to back after the tables, whose size TablesSize gives, and passes the result to
 * WriteTables. WriteTables validates through CheckNames before writing anything, so a caller that
 * sets offsets itself must already hold entries in table order. Whenever false is returned, `head`
 * is empty.
 */
#include "resource/ArchiveFormat.h"

#include <algorithm>
#include <cstring>

#include "base/ByteIO.h"
#include "base/Trace.h"

namespace archive {

Format DetectFormat(const uint8_t* head, size_t size) {
    Trace("archive::DetectFormat");
    // Every check reads up to 8 bytes, so even FJSYS, whose magic is six bytes, needs 8 bytes of
    // input.
    if (!head || size < 8) return kUnknown;
    // Only "FJSYS" and one NUL are compared, so the next two bytes may hold anything; WriteTables
    // writes them as zeros.
    if (std::memcmp(head, "FJSYS\0", 6) == 0) return kFjsys;
    if (std::memcmp(head, "SM2MPX10", 8) == 0) return kSm2Mpx10;
    if (std::memcmp(head, "MGCFILE\0", 8) == 0) return kMgcFile;
    return kUnknown;
}

// Only ASCII A–Z are lowered; bytes at or above 0x80 compare unchanged as unsigned values.
static inline uint8_t Fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c; }

int CompareName(std::string_view a, std::string_view b) {
    Trace("CompareName");
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = Fold(uint8_t(a[i])), y = Fold(uint8_t(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter comes first: "A" against "ab" gives -1,
    // and "abc" against "ABD" gives -1 at the third byte.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

size_t MaxNameLength(Format format) {
    Trace("MaxNameLength");
    // SM2MPX10 names fill all 12 bytes with no terminator, and MGCFILE keeps one of its 20 bytes
    // for a terminator. FJSYS keeps names in a separate block, so it has no limit.
    switch (format) {
        case kSm2Mpx10: return kSm2NameSize;
        case kMgcFile: return kMgcNameSize - 1;
        default: return 0;
    }
}

uint64_t TablesSize(Format format, const std::vector<Entry>& entries) {
    Trace("TablesSize");
    const uint64_t n = entries.size();
    switch (format) {
        case kFjsys: {
            uint64_t names = 0;
            // Example: FJSYS with "a.txt" and "bb" gives names of 6 + 3 = 9 bytes, so the size is
            // 84 + 16·2 + 9 = 125.
            for (const Entry& e : entries) names += e.name.size() + 1;
            return kFjsysHeaderSize + kFjsysEntrySize * n + names;
        }
        case kSm2Mpx10: return kSm2HeaderSize + kSm2EntrySize * n;
        case kMgcFile: return kMgcHeaderSize + kMgcEntrySize * n;
        default: return 0;
    }
}

static bool CheckNames(Format format, const std::vector<Entry>& entries, std::string& error) {
    if (entries.empty()) {
        error = "an archive needs at least one entry";
        return false;
    }
    // The bound uses the largest record (32 bytes) for every format, so no table of records passes
    // 2^31 bytes; that allows at most 67108863 entries.
    if (entries.size() > 0x7FFFFFFF / kMgcEntrySize) {
        error = "too many entries";
        return false;
    }
    const size_t limit = MaxNameLength(format);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        // A NUL inside a name would cut it short when it is read back from a NUL-terminated slot
        // or names block.
        if (name.empty() || name.find('\0') != std::string::npos) {
            error = "empty or malformed entry name";
            return false;
        }
        if (limit && name.size() > limit) {
            error = "name \"" + name + "\" is longer than " + std::to_string(limit) +
                    " bytes, the limit of this format";
            return false;
        }
        // Every format stores an entry's size in 32 bits.
        if (entries[i].size > 0xFFFFFFFFull) {
            error = "\"" + name + "\" is 4 GiB or larger";
            return false;
        }
        // Names must rise strictly. Names differing only in case, such as "a.ogg" and "A.OGG",
        // compare equal and are reported as duplicates.
        if (i > 0 && CompareName(entries[i - 1].name, name) >= 0) {
            error = CompareName(entries[i - 1].name, name) == 0
                        ? "duplicate name \"" + name + "\" (names are compared without case)"
                        : "entries are not in table order";
            return false;
        }
    }
    return true;
}

bool WriteTables(Format format, const std::vector<Entry>& entries, std::vector<uint8_t>& head,
                 std::string& error) {
    Trace("archive::WriteTables");
    head.clear();
    // This check comes before CheckNames because MaxNameLength returns 0 for an unknown format,
    // which would otherwise pass as "no limit".
    if (format != kFjsys && format != kSm2Mpx10 && format != kMgcFile) {
        error = "unknown archive format";
        return false;
    }
    if (!CheckNames(format, entries, error)) return false;
    const uint32_t count = uint32_t(entries.size());
    byteio::Writer w(head);
    switch (format) {
        case kFjsys: {
            uint64_t namesSize = 0;
            for (const Entry& e : entries) namesSize += e.name.size() + 1;
            // The names block size and each name offset are 32-bit fields, so checking the total
            // also keeps nameOffset from wrapping below.
            if (namesSize > 0xFFFFFFFFull) {
                error = "names block too large";
                return false;
            }
            const uint64_t total = TablesSize(format, entries);
            w.Bytes({reinterpret_cast<const uint8_t*>("FJSYS\0\0\0"), 8});
            // If header, records and names together pass 4 GiB, the value is held at 0xFFFFFFFF
            // instead of wrapping.
            w.U32(uint32_t(std::min<uint64_t>(total, 0xFFFFFFFFu)));  // header and tables size
            w.U32(uint32_t(namesSize));
            w.U32(count);
            // 8 magic bytes, three 32-bit fields and 64 zeros make the 84-byte header.
            w.Zeros(64);
            uint32_t nameOffset = 0;
            for (const Entry& e : entries) {
                w.U32(nameOffset);
                w.U32(uint32_t(e.size));
                w.U64(e.offset);
                nameOffset += uint32_t(e.name.size() + 1);
            }
            for (const Entry& e : entries) {
                w.Bytes({reinterpret_cast<const uint8_t*>(e.name.data()), e.name.size()});
                w.U8(0);
            }
            break;
        }
        case kSm2Mpx10: {
            w.Bytes({reinterpret_cast<const uint8_t*>("SM2MPX10"), 8});
            w.U32(count);
            // 8 + 4 + 20 = 32 bytes, kSm2HeaderSize.
            w.Zeros(20);
            for (const Entry& e : entries) {
                // The stored offset is 32 bits, so an entry may end exactly at 4 GiB but not
                // beyond it. The partly written head is cleared on failure.
                if (e.offset > 0xFFFFFFFFull || e.offset + e.size > 0x100000000ull) {
                    error = "SM2MPX10 archives cannot hold data beyond 4 GiB";
                    head.clear();
                    return false;
                }
                // The Writer appends to `head`, so the slot's position is taken first and the name
                // is copied over its zeros. A 12-byte name fills the slot with no terminator.
                const size_t at = w.Size();
                w.Zeros(kSm2NameSize);
                std::memcpy(head.data() + at, e.name.data(), e.name.size());
                w.U32(uint32_t(e.offset));
                w.U32(uint32_t(e.size));
            }
            break;
        }
        case kMgcFile: {
            w.Bytes({reinterpret_cast<const uint8_t*>("MGCFILE\0"), 8});
            // The header is magic 8, zero word 4, count 4 and 16 zeros, which totals 32.
            w.U32(0);
            w.U32(count);
            w.Zeros(16);
            for (const Entry& e : entries) {
                const size_t at = w.Size();
                // A name of at most 19 bytes leaves at least one zero in its 20-byte slot. With
                // the 4-byte size and 8-byte offset, each record is 32 bytes.
                w.Zeros(kMgcNameSize);
                std::memcpy(head.data() + at, e.name.data(), e.name.size());
                w.U32(uint32_t(e.size));
                w.U64(e.offset);
            }
            break;
        }
        default: break;
    }
    return true;
}

bool Layout(Format format, std::vector<Entry>& entries, std::vector<uint8_t>& head,
            std::string& error) {
    Trace("archive::Layout");
    // The stable sort keeps the order of names that are equal without case, and CheckNames then
    // rejects them. TablesSize needs only the count and the name lengths, so the offsets start
    // there: with 125 bytes of tables and sizes 10 and 20, the offsets are 125 and 135.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return CompareName(a.name, b.name) < 0;
    });
    uint64_t offset = TablesSize(format, entries);
    for (Entry& e : entries) {
        e.offset = offset;
        offset += e.size;
    }
    return WriteTables(format, entries, head, error);
}

}  // namespace archive

/*
 * Builds, writes and reads the line map. The compiler numbers script files with AddFile and
 * appends entries with Add in rising position order. Write emits the layout, and Read parses it
 * back with count, file-number and order checks. Find turns a record position into "file:line".
 * Read clears both lists first and fills temporaries that it moves in only on success, so a failed
 * read leaves an empty map.
 */
#include "format/SnrLineMap.h"

#include <algorithm>
#include <cstring>

#include "base/ByteIO.h"
#include "base/Trace.h"

namespace {

constexpr char kMagic[8] = {'S', 'N', 'R', 'L', 'M', 'A', 'P', '1'};
// Bytes per entry: u32 position, u16 file and u32 line, 4 + 2 + 4. Used to bound the entry count
// before allocating.
constexpr size_t kEntrySize = 10;

}  // namespace

CSnrLineMap::CSnrLineMap() {
    Trace("CSnrLineMap::CSnrLineMap");
}

std::string CSnrLineMap::MapName(const char* scenario) {
    Trace("CSnrLineMap::MapName");
    std::string name = scenario ? scenario : "";
    // "START" and "START.MSD" both have the map "START.MAP".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name + ".MAP";
}

uint16_t CSnrLineMap::AddFile(const std::string& name) {
    Trace("CSnrLineMap::AddFile");
    // Linear search, so a name seen before keeps its earlier number and repeated calls per record
    // are harmless.
    for (size_t i = 0; i < mFiles.size(); ++i)
        if (mFiles[i] == name) return uint16_t(i);
    mFiles.push_back(name);
    return uint16_t(mFiles.size() - 1);
}

void CSnrLineMap::SetFileName(uint16_t file, const std::string& name) {
    Trace("CSnrLineMap::SetFileName");
    if (file < mFiles.size()) mFiles[file] = name;
}

void CSnrLineMap::Add(uint32_t position, uint16_t file, uint32_t line) {
    Trace("CSnrLineMap::Add");
    // Sorted positions are what Find's binary search relies on. Equal positions are still
    // appended, and Find then picks the later one.
    if (!mEntries.empty() && position < mEntries.back().position) return;
    mEntries.push_back({position, file, line});
}

std::vector<uint8_t> CSnrLineMap::Write() const {
    Trace("CSnrLineMap::Write");
    std::vector<uint8_t> out;
    byteio::Writer w(out);
    w.Bytes(std::span(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic));
    w.U32(uint32_t(mFiles.size()));
    for (const std::string& f : mFiles) {
        // Names longer than 65535 bytes are cut to fit the u16 length, so the written length
        // always matches the bytes that follow.
        const size_t n = std::min<size_t>(f.size(), 0xFFFF);
        w.U16(uint16_t(n));
        w.Bytes(std::span(reinterpret_cast<const uint8_t*>(f.data()), n));
    }
    w.U32(uint32_t(mEntries.size()));
    for (const Entry& e : mEntries) {
        w.U32(e.position);
        w.U16(e.file);
        w.U32(e.line);
    }
    return out;
}

bool CSnrLineMap::Read(std::span<const uint8_t> bytes) {
    Trace("CSnrLineMap::Read");
    mFiles.clear();
    mEntries.clear();
    byteio::Reader r(bytes);
    const uint8_t* magic = r.Take(sizeof kMagic);
    uint32_t files = 0, entries = 0;
    if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !r.ReadU32(files)) return false;
    // Each file takes at least two bytes: a count past that is a bad file.
    if (files > r.Left() / 2) return false;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < files; ++i) {
        uint16_t n = 0;
        const uint8_t* text = nullptr;
        if (!r.ReadU16(n) || !(text = r.Take(n))) return false;
        names.emplace_back(reinterpret_cast<const char*>(text), n);
    }
    // Each entry needs 10 bytes, so with 25 bytes left a count above 2 fails here, before the
    // vector is allocated.
    if (!r.ReadU32(entries) || entries > r.Left() / kEntrySize) return false;
    std::vector<Entry> list(entries);
    for (Entry& e : list) {
        if (!r.ReadU32(e.position) || !r.ReadU16(e.file) || !r.ReadU32(e.line)) return false;
        // A file number outside the name table, or a position below the previous entry's, rejects
        // the whole map and keeps Find's indexing and search valid.
        if (e.file >= names.size()) return false;
        if (&e != list.data() && e.position < (&e - 1)->position) return false;
    }
    mFiles = std::move(names);
    mEntries = std::move(list);
    return true;
}

std::string CSnrLineMap::Find(uint32_t position) const {
    Trace("CSnrLineMap::Find");
    // upper_bound gives the first entry past `position`, so the one before it is the last at or
    // before it. With entries at 0, 40 and 90, position 60 gives the entry at 40.
    const auto after = std::upper_bound(mEntries.begin(), mEntries.end(), position,
                                        [](uint32_t pos, const Entry& e) { return pos < e.position; });
    // A position before the first entry, or an empty map, has no line.
    if (after == mEntries.begin()) return "";
    const Entry& e = *(after - 1);
    return mFiles[e.file] + ":" + std::to_string(e.line);
}

#pragma once
// The line map of a compiled scenario: for each command record, the script
// file and line it was written on. The compiler stores it as a separate entry
// "NAME.MAP" beside "NAME.MSD" in the MSD archive; the scenario file itself
// is unchanged, and the engine reads the map only to name the script line in
// its error reports.
//
// File layout (little-endian): "SNRLMAP1"; u32 file count, then per file a
// u16 length and that many bytes of its name; u32 entry count, then per
// entry u32 record position (in the command area), u16 file number, u32 line.
// Entries are in ascending position order.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CSnrLineMap {
public:
    struct Entry {
        uint32_t position = 0;
        uint16_t file = 0;
        uint32_t line = 0;
    };

    CSnrLineMap();

    // The entry name of the map of scenario `name` ("START" -> "START.MAP").
    static std::string MapName(const char* scenario);

    // Building (the compiler): a file's number, added on first use.
    uint16_t AddFile(const std::string& name);
    // A record at `position` written on `line` of file `file`; positions must
    // come in ascending order (a lower one is ignored).
    void Add(uint32_t position, uint16_t file, uint32_t line);
    std::vector<uint8_t> Write() const;

    // Reading: false (and an empty map) for a file that is not a line map or
    // whose counts run past its end.
    bool Read(std::span<const uint8_t> bytes);
    // "file:line" of the record at `position` (the last entry at or before
    // it), or empty when the map has none.
    std::string Find(uint32_t position) const;

    const std::vector<std::string>& GetFiles() const { return mFiles; }
    const std::vector<Entry>& GetEntries() const { return mEntries; }
    void SetFileName(uint16_t file, const std::string& name);

private:
    std::vector<std::string> mFiles;
    std::vector<Entry> mEntries;
};

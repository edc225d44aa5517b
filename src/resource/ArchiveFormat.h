#pragma once
// The three packed-archive layouts shared by the reader (CFileJoin) and the
// packing tool: magic numbers, record sizes, name order and table layout.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// Format numbers as GetFileVersion reports them.
enum Format : int32_t { kUnknown = 0, kSm2Mpx10 = 2, kMgcFile = 3, kFjsys = 4 };

constexpr uint32_t kFjsysHeaderSize = 84;
constexpr uint32_t kFjsysEntrySize = 16;
constexpr uint32_t kSm2HeaderSize = 32;
constexpr uint32_t kSm2EntrySize = 20;
constexpr uint32_t kSm2NameSize = 12;
constexpr uint32_t kMgcHeaderSize = 32;
constexpr uint32_t kMgcEntrySize = 32;
constexpr uint32_t kMgcNameSize = 20;  // 19 characters and a terminator

// The format of a file from its first 8 bytes (fewer bytes: kUnknown).
Format DetectFormat(const uint8_t* head, size_t size);

// Case-insensitive name order used by every entry table: bytes compared as
// unsigned after folding ASCII letters to lower case. Returns <0, 0, >0.
int CompareName(std::string_view a, std::string_view b);

// Longest name a format can store (without terminator); 0 for no limit.
size_t MaxNameLength(Format format);

struct Entry {
    std::string name;     // stored as is, with its extension
    uint64_t size = 0;
    uint64_t offset = 0;  // filled by Layout
};

// Sorts `entries` into table order, checks names and sizes, places the data
// one entry after another behind the tables and returns the header and tables
// (everything before the first data byte) in `head`. On failure `error` says
// why (name too long, duplicate name, archive too large for the format).
bool Layout(Format format, std::vector<Entry>& entries, std::vector<uint8_t>& head,
            std::string& error);

// Same, with the data offsets already set by the caller (tests place data
// anywhere, for example above 4 GiB). Entries must already be in table order.
bool WriteTables(Format format, const std::vector<Entry>& entries, std::vector<uint8_t>& head,
                 std::string& error);

// Size of header plus tables for these entries.
uint64_t TablesSize(Format format, const std::vector<Entry>& entries);

}  // namespace archive

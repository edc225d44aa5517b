#pragma once
// Helpers for the resource tests: a temporary folder per test, archives built
// in any of the three formats, MGD files from pixel arrays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resource/ArchiveFormat.h"
#include "support/TempDir.h"

namespace restest {

using TempDir = support::TempDir;

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    ASSERT_TRUE(f.good()) << path;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

struct FileData {
    std::string name;
    std::vector<uint8_t> data;
};

// A whole archive in memory, laid out as the packing tool lays it out.
inline std::vector<uint8_t> BuildArchive(archive::Format format, std::vector<FileData> files) {
    // Sorted the way Layout sorts (stable, same order), so entries and files pair by index.
    std::stable_sort(files.begin(), files.end(), [](const FileData& a, const FileData& b) {
        return archive::CompareName(a.name, b.name) < 0;
    });
    std::vector<archive::Entry> entries;
    for (const FileData& f : files) entries.push_back({f.name, f.data.size(), 0});
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(archive::Layout(format, entries, out, error)) << error;
    for (size_t i = 0; i < entries.size() && i < files.size(); ++i) {
        EXPECT_EQ(out.size(), entries[i].offset);
        out.insert(out.end(), files[i].data.begin(), files[i].data.end());
    }
    return out;
}

}  // namespace restest

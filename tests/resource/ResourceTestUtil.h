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
#include "support/Builders.h"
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

using support::BuildArchive;
using support::FileData;

}  // namespace restest

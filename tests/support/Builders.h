#pragma once
// Builders of the files a game folder holds, for tests: packed archives laid
// out as the packing tool lays them out, and 8-bit hit-map bitmaps. Pictures
// and scenarios have theirs in Engine.h and ScenarioFile.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteIO.h"
#include "resource/ArchiveFormat.h"

namespace support {

// A Windows bitmap file: 14-byte file header, 40-byte information header,
// 256 palette entries, then rows of `width` bytes (bits 8) or more.
// `pixel(x, y)` gives the region number of screen row y (0 = top).
template <class Pixel>
std::vector<uint8_t> MakeBitmap(int32_t width, int32_t height, uint16_t bits, Pixel pixel) {
    const int32_t rows = height < 0 ? -height : height;
    const uint32_t bytesPerPixel = bits / 8 ? bits / 8 : 1;
    const size_t rowBytes = size_t(width) * bytesPerPixel;
    std::vector<uint8_t> f(1078 + rowBytes * size_t(rows), 0);
    f[0] = 'B';
    f[1] = 'M';
    byteio::Put32(&f[2], uint32_t(f.size()));
    byteio::Put32(&f[10], 1078);
    byteio::Put32(&f[14], 40);
    byteio::Put32(&f[18], uint32_t(width));
    byteio::Put32(&f[22], uint32_t(height));
    byteio::Put16(&f[26], 1);
    byteio::Put16(&f[28], bits);
    for (int32_t j = 0; j < rows; ++j) {
        const int32_t screenRow = height > 0 ? rows - 1 - j : j;  // positive height: bottom-up
        for (int32_t x = 0; x < width; ++x)
            f[1078 + size_t(j) * rowBytes + size_t(x) * bytesPerPixel] = uint8_t(pixel(x, screenRow));
    }
    return f;
}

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

}  // namespace support

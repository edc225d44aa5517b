#pragma once
// PNG pictures of a 32-bit BGRA surface, written with alpha 255.

#include <cstdint>
#include <string>
#include <vector>

// Encodes to memory; false when libpng fails.
bool EncodeScreenshotPng(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& out);
bool WriteScreenshotPng(const std::string& path, const uint32_t* pixels, int width, int height);

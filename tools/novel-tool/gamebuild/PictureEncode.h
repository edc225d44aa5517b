#pragma once
// A PNG picture into an MGD picture file, with an optional element list: one
// "x y w h [a b]" line per sprite element, '#' lines and blank lines skipped.
// Without a list the picture has one element covering all of it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resource/MgdFormat.h"

namespace gamebuild {

// Reads an element list; `name` is used in messages ("name:line: ...").
bool ParseElements(const std::string& name, const std::string& text, std::vector<mgd::Element>& elements, int& k,
                   std::string& error);

// `png` in any PNG colour type; `elementsText` empty for the whole picture.
bool EncodePicture(const std::string& name, std::span<const uint8_t> png, mgd::Encoding encoding,
                   const std::string& elementsName, const std::string& elementsText, std::vector<uint8_t>& out,
                   std::string& error);

}  // namespace gamebuild

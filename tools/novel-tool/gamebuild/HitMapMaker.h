#pragma once
// Hit maps from a list of button rectangles. A hit map is an 8-bit bitmap of
// the screen (800 x 600) whose pixel values are button numbers; 255 is no
// button. The list has one "REGION X Y WIDTH HEIGHT" line per button (later
// lines paint over earlier ones); '#' lines and blank lines are skipped.

#include <cstdint>
#include <string>
#include <vector>

namespace gamebuild {

// `name` is used in messages ("name:line: reason").
bool MakeHitMap(const std::string& name, const std::string& text, std::vector<uint8_t>& out, std::string& error);

}  // namespace gamebuild

#pragma once
// Internal to the platform layer: finding installed font files. The desktop
// asks the system's font configuration (FontConfigLookup.cpp); the web build
// looks through the faces bundled with the page.

#include <string>

namespace plat {

// Families a search skips as if they were not installed (Font's test aid).
using HiddenFamily = bool (*)(const char* family);

// Family names compare without regard to ASCII case (Font.cpp).
bool SameFamilyName(const std::string& a, const std::string& b);

// The file and face index of an installed family of exactly this name.
bool FindFamily(const std::string& family, HiddenFamily hidden, std::string& file, int& index);

// A stand-in for a Japanese face none of whose families is installed: a
// scalable face made for Japanese, else any face that has kana and kanji.
bool FindStandIn(HiddenFamily hidden, std::string& file, int& index, std::string& family);

}  // namespace plat

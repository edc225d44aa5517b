#pragma once
// Rules the engine's sources keep, checked on their text: layers only include
// downward, only platform/ sees operating-system and platform-library headers,
// only platform/ and app/ touch the process (clock, randomness, environment,
// standard streams, exit), every method starts with its trace line, and no
// code guards the results of the main window's door.
//
// The checks work on one file's text at a time. Comments and literals are
// blanked first (same length, same line breaks), so offsets and line numbers
// stay those of the file. A violation is one line "src/PATH:LINE: text".

#include <map>
#include <string>
#include <vector>

namespace layers {

// Blanks comments; with `literals`, also the contents of string and character
// literals (the quotes stay). Keeps length and line breaks.
std::string Blank(const std::string& text, bool literals);

// The layer list of scripts/layers: folders by level (0 lowest) and the door
// headers every layer may include.
struct LayerMap {
    std::map<std::string, int> level;
    std::vector<std::string> layerNames;  // per level, its folders as written
    std::vector<std::string> doors;

    // False with `error` set on an unreadable line or a folder listed twice.
    bool Parse(const std::string& text, std::string& error);
};

struct Include {
    int line = 0;
    bool angled = false;  // <...> rather than "..."
    std::string path;
};
std::vector<Include> FindIncludes(const std::string& text);

// `path` is relative to src/, e.g. "image/DIBImage.cpp".
std::vector<std::string> CheckIncludes(const LayerMap& layers, const std::string& path, const std::string& text);
std::vector<std::string> CheckSystemHeaders(const std::string& path, const std::string& text);
std::vector<std::string> CheckProcessCalls(const std::string& path, const std::string& text);
// A test of a main-window object getter's result as if it could be null: the
// door's getters never return null. Found on the call itself (`!door`,
// `door &&`, `door ? ...`, `if (T* p = door)`), through a file-local wrapper
// whose body is `return door;`, and on a local variable initialised from it
// within its block.
std::vector<std::string> CheckDoorResultGuards(const std::string& path, const std::string& text);
// A function definition that does not begin with its trace line.
struct TraceMiss {
    int line = 0;
    size_t open = 0, close = 0;  // offsets of the body's braces
    std::string name;            // as written: "CFoo::Bar", "Helper"
    std::string expected;        // "CFoo::Bar"; free functions their bare name
    std::string traced;          // what the first statement traces, if it traces
};
// Source files only: definitions in headers are inline and exempt, and so are
// simple accessors, empty constructors and destructors, and file-local free
// helpers (static, inline or in an anonymous namespace).
std::vector<TraceMiss> FindTraceMisses(const std::string& path, const std::string& text);
std::string Describe(const std::string& path, const TraceMiss& miss);

}  // namespace layers

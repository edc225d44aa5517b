#pragma once
// A game as a static web folder: the engine's page (what the web build
// leaves in web-engine/page/: index.html, the page script and its service
// worker, novel.js, novel.wasm, novel.worker.js, fonts/), what the game
// ships (its six archives, Novel.ini and ICON.ICO) under game/, and
// game.json, the list of what the page downloads (the engine's WebAssembly,
// the fonts, the game's files) with their sizes for the loading bar. Any
// static web server serves the folder.

#include <string>
#include <vector>

namespace webfolder {

struct Options {
    std::string game;    // the installation folder (novel-tool build's OUT)
    std::string engine;  // the web engine's page folder
    std::string out;     // the web folder made
};

// Files copied only when their bytes differ; files of an earlier game or
// engine that are no longer part of it are removed. `written` lists what was
// written this time. False with `error` set; the folder may then be partly
// made.
bool MakeWebFolder(const Options& options, std::vector<std::string>& written, std::string& error);

}  // namespace webfolder

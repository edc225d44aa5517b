#pragma once
// Builds a game's installation folder from its source tree: the six archives
// and "Novel.ini", nothing else. The source tree (docs/authoring.md):
//
//   game.ini              the project file (Project.h)
//   scenario/*.txt        scenarios and layouts, compiled to NAME.MSD (MSD)
//   scenario/include/     files the scripts include
//   pictures/*.png        pictures, stored as NAME.MGD (MGD); NAME.txt beside
//                         one lists its sprite elements
//   pictures/*.mgd        ready pictures, stored as they are (MGD)
//   movies/*.mpg          movies (DATA)
//   bgm/ se/ voice/*.ogg  music, sound effects, voices (BGM, SE, VOICE)
//   data/*                hit maps, cursors and other data files (DATA)
//
// Each folder named in BuildOptions::extras adds ready files from its
// subfolders named after the archives (EXTRA/MGD/*, EXTRA/DATA/* ...): that
// is how generated assets join a game. Work is kept in a cache folder, so a
// second build redoes only what changed and rewrites only changed archives.

#include <string>
#include <vector>

namespace gamebuild {

struct BuildOptions {
    std::string source;               // the source tree
    std::string out;                  // the installation folder
    std::string cache;                // empty: SOURCE/.novel-cache
    std::vector<std::string> extras;  // folders of ready files by archive
};

struct BuildReport {
    int converted = 0;                  // files compiled or encoded this time
    int reused = 0;                     // taken unchanged from the cache
    std::vector<std::string> written;   // archives (and "Novel.ini") written this time
    std::vector<std::string> warnings;
};

// False with every error found, one per line, in `errors`; the installation
// folder is left as it was then.
bool BuildGame(const BuildOptions& options, BuildReport& report, std::string& errors);

}  // namespace gamebuild

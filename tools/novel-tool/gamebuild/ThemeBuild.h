#pragma once
// The system screens of a game with a theme file ("theme.ini" at the top of
// its source tree): every picture and hit map the screens read, drawn from the
// theme at the places and part numbers the game's layout files give
// (tools/art/ScreenArt.h). A picture or hit map of the same name in the
// source tree is the author's own and is not drawn.

#include <string>
#include <vector>

#include "art/Theme.h"
#include "gamebuild/SourceScan.h"

namespace gamebuild {

struct ThemeFile {
    int archive = 0;     // index into kArchives
    std::string entry;   // the name in the archive
    std::string path;    // the drawn file in the build cache
};

// Reads SOURCE/theme.ini when there is one: false with the reason in `error`
// when it does not read; `found` says whether there is one.
bool ReadThemeFile(const std::string& source, art::Theme& theme, std::string& text, bool& found, std::string& error);

// Draws the screens into CACHE/theme (again only when the theme, the layout
// scripts or the gallery's pictures changed); `items` are the source tree's.
bool DrawThemeFiles(const std::string& source, const std::string& cache, const art::Theme& theme,
                    const std::string& themeText, const std::vector<Item>& items, const std::string& includeDir,
                    std::vector<ThemeFile>& out, bool& reused, std::vector<std::string>& errors);

// Layout rows the theme adds after an author's layout script of `entry`
// ("SAVELOAD.MSD"), or "".
std::string ThemeRows(const art::Theme& theme, const std::string& entry);

}  // namespace gamebuild

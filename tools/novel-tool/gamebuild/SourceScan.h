#pragma once
// Finds what goes into each archive of a game: one item per archive entry,
// with the file it comes from and how it is made. Names are checked here, so
// that every naming mistake of a source tree is reported in one run.

#include <string>
#include <vector>

#include "gamebuild/Project.h"

namespace gamebuild {

enum class ItemKind {
    kCopy,      // the source file's bytes as they are
    kPicture,   // a PNG encoded as an MGD picture
    kScenario,  // a script compiled into a scenario file
    kNamePlates,     // a list of names drawn as name plates
    kChoiceButtons,  // a list of choice labels drawn as choice buttons
    kHitMap,         // a list of button rectangles made into a hit map
};

struct Item {
    int archive = 0;       // index into kArchives
    std::string entry;     // the name in the archive
    ItemKind kind = ItemKind::kCopy;
    std::string source;    // the file it is made from
    std::string elements;  // pictures: the element list beside it, or empty
    std::string shown;     // the source as messages name it
};

// Scans `source` and the extra folders; errors are appended one per line.
std::vector<Item> ScanSources(const std::string& source, const std::vector<std::string>& extras,
                              const Project& project, std::vector<std::string>& errors);

// Top-level folders the builder does not read whose names come close to one
// it does ("scenarios/", "voices/"): one warning each.
std::vector<std::string> NearMissFolders(const std::string& source);

}  // namespace gamebuild

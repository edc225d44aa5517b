#pragma once
// Plays one route of a game in the engine itself: headless, on the virtual
// clock, Enter pressed to move the text on, and at each choice a click on
// the point that gives the route's next answer. The error reports the
// engine made on the way are what the route meets at run time.

#include <string>
#include <vector>

namespace gamecheck {

struct ClickPoint {
    int x = 0, y = 0;
};

struct PlayResult {
    std::vector<std::string> reports;  // the engine's error reports, in order
    bool ended = false;                // the story closed the game (END)
    int frames = 0;
};

bool PlayRoute(const std::string& game, const std::string& start, const std::vector<ClickPoint>& clicks,
               int maxFrames, PlayResult& result, std::string& error);

}  // namespace gamecheck

// novel-tool new: a starter game's source tree that builds and plays at once.

#include <cstdio>

#include "Command.h"
#include "gamebuild/StarterGame.h"

namespace {

// Takes exactly one argument, the folder to fill; WriteStarterGame reports a failure through
// error, which goes out with the "new: " prefix, and on success the two follow-up commands are
// printed with the folder name filled in.
int Run(const std::vector<std::string>& args) {
    if (args.size() != 1) return tool::Fail("new: usage: new DIR");
    std::string error;
    if (!gamebuild::WriteStarterGame(args[0], error)) return tool::Fail("new: " + error);
    std::printf("made %s; next: novel-tool build %s GAME, then novel --game GAME\n", args[0].c_str(), args[0].c_str());
    return 0;
}

tool::Registrar r({"new", "DIR",
                   "make a starter game's sources in DIR: a title with its menu, a two-scene story with a choice, "
                   "two endings, music and a voice, save/load, options and extras (a gallery picture, a replayable "
                   "scene, the music room), every screen drawn from its theme.ini",
                   &Run});

}  // namespace

// Movies on the web: the decoder is linked into the engine (a page loads one
// program), so its entry point is simply there.

#include "platform/MovieModule.h"

extern "C" plat::MovieDecoder* NovelMovieOpen(plat::MovieSource* stream, bool withAudio);

namespace plat {

MovieOpenFunction LoadMovieModule() { return &NovelMovieOpen; }

}  // namespace plat

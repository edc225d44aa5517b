#pragma once
// Internal to the platform layer: where the movie decoder's entry point comes
// from. The desktop loads the movie module from beside the executable
// (MovieModule.cpp); the web build links the decoder into the engine.

#include "platform/MovieDecoder.h"

namespace plat {

// The entry point, or null (reported on standard error) when there is none.
// Called once, on a worker thread.
MovieOpenFunction LoadMovieModule();

}  // namespace plat

// The desktop's movie module: novel-movie.so beside the executable, opened
// when movies are first wanted, so that start-up does not load libav.

#include "platform/MovieModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/FileSystem.h"

namespace plat {

// Loaded once, never unloaded (decoders made by it may live until exit).
MovieOpenFunction LoadMovieModule() {
    const std::string folder = ExecutableFolder();
    if (folder.empty()) return nullptr;
    const std::string path = folder + kMovieModuleFile;
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "novel: movies cannot be played: %s\n", dlerror());
        return nullptr;
    }
    return reinterpret_cast<MovieOpenFunction>(dlsym(module, kMovieOpenSymbol));
}

}  // namespace plat

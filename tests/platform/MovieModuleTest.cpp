// The movie module beside the executables binds completely on its own: an
// engine symbol it needed would only fail when a movie first plays, since
// the engine loads it lazily.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/FileSystem.h"
#include "platform/MediaPlayer.h"
#include "platform/MovieDecoder.h"

namespace {

TEST(MovieModuleTest, BindsEveryImportAndHasItsEntryPoint) {
    const std::string path = plat::ExecutableFolder() + plat::kMovieModuleFile;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_NE(dlsym(module, plat::kMovieOpenSymbol), nullptr);
    EXPECT_TRUE(plat::MediaPlayer::Available());
}

}  // namespace

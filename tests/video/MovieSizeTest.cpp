// Movies of small, narrow and odd sizes: the converter writes the picture
// into the surface and not one byte past it, for a layer picture (the
// movie's own size) and for the full-window player (stretched to 800 × 600).
//
// swscale's vector code is not instrumented by the sanitizers, so the guard
// words around the target are checked here; ctest also runs this file with
// glibc's heap checks (HeapChecked.MovieSizes), where a write past a
// surface ends the process when the surface is freed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/MediaPlayer.h"
#include "resource/SpriteCache.h"
#include "support/Engine.h"
#include "video/DIBMovie.h"
#include "video/MovieTestUtil.h"
#include "video/VideoPlayer.h"

namespace {

using movietest::Movie;

struct Size {
    int w, h;
};

// Widths the vector blocks do not divide, with even and odd heights, and a
// few odd widths.
const Size kSizes[] = {{2, 2},    {2, 3},    {4, 4},    {4, 5},    {8, 8},   {8, 7},   {12, 12},
                       {12, 13},  {24, 24},  {24, 17},  {120, 90}, {120, 91}, {200, 150}, {200, 151},
                       {1, 1},    {3, 5},    {13, 7},   {121, 89}, {16, 16}};

constexpr uint32_t kGuard = 0xA5C3E1F7u;
constexpr size_t kGuardWords = 1024;

// A target of width × height pixels (rows of `stride` pixels) between two
// runs of guard words.
struct GuardedTarget {
    GuardedTarget(int w, int h, int stride) : width(w), height(h), stridePx(stride) {
        words.assign(kGuardWords * 2 + size_t(stride) * size_t(h), kGuard);
        // The gaps between rows are guarded too; the picture itself starts as 0.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Pixel(x, y) = 0;
    }
    uint32_t* Bits() { return words.data() + kGuardWords; }
    uint32_t& Pixel(int x, int y) { return Bits()[size_t(y) * size_t(stridePx) + size_t(x)]; }
    // The first word outside the picture that changed, or -1.
    long FirstTouchedOutside() {
        for (size_t i = 0; i < words.size(); ++i) {
            const long at = long(i) - long(kGuardWords);
            const bool inside = at >= 0 && at < long(size_t(stridePx) * size_t(height)) && at % stridePx < width;
            if (!inside && words[i] != kGuard) return at;
        }
        return -1;
    }
    int width, height, stridePx;
    std::vector<uint32_t> words;
};

std::string Name(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

TEST(MovieSizeTest, ConversionWritesThePictureAndNothingAroundIt) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(Name(s));
        const std::vector<uint8_t>& bytes = Movie(s.w, s.h, 3);
        ASSERT_FALSE(bytes.empty());
        auto player = plat::MediaPlayer::Open(plat::MovieStream::FromMemory(bytes.data(), bytes.size()), false);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->Info().width, s.w);
        EXPECT_EQ(player->Info().height, s.h);
        ASSERT_TRUE(player->Advance(0));
        // The movie's own size (a layer), the player's 800 × 600, a surface
        // with wider rows than the picture, and a stretch to another odd size.
        const struct {
            int w, h, stride;
        } targets[] = {{s.w, s.h, s.w}, {800, 600, 800}, {s.w, s.h, s.w + 3}, {s.w * 3 + 1, s.h * 2 + 1, s.w * 3 + 1}};
        for (const auto& t : targets) {
            SCOPED_TRACE(std::to_string(t.w) + "x" + std::to_string(t.h) + " stride " + std::to_string(t.stride));
            GuardedTarget target(t.w, t.h, t.stride);
            ASSERT_TRUE(player->CopyFrame(target.Bits(), t.w, t.h, t.stride * 4));
            EXPECT_EQ(target.FirstTouchedOutside(), -1);
            EXPECT_EQ(target.Pixel(t.w - 1, t.h - 1) >> 24, 0xFFu) << "the last pixel is written";
            EXPECT_EQ(target.Pixel(0, 0) >> 24, 0xFFu);
        }
        EXPECT_FALSE(player->CopyFrame(GuardedTarget(s.w, s.h, s.w).Bits(), s.w, s.h, s.w * 4 - 4))
            << "rows narrower than the picture are refused";
    }
}

class MovieSizeEngineTest : public support::EngineFixture {};

// Through the engine as a game plays them: a layer picture from the sprite
// cache played through a loop, and the full-window player to its end.
TEST_F(MovieSizeEngineTest, LayerPicturesAndThePlayerPlayEverySize) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(Name(s));
        const std::string name = "M" + Name(s) + ".MPG";
        AddFile("DATA/" + name, Movie(s.w, s.h, 4));
        CDIBSprite* sprite = gpMainWindow->GetSpriteCache()->Read(name.c_str());
        auto* layer = dynamic_cast<CDIBMovie*>(sprite);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetWidth(), s.w);
        EXPECT_EQ(layer->GetHeight(), s.h);
        layer->SetLoop(1);
        for (int i = 0; i < 12; ++i) {
            layer->Move(30);
            layer->ClearMoved();
        }
        EXPECT_GE(layer->GetFramesShown(), 6u) << "both runs played";
        EXPECT_EQ(layer->GetBits()[size_t(s.w) * size_t(s.h) - 1] >> 24, 0xFFu);
        gpMainWindow->GetSpriteCache()->Free(sprite);

        CVideoPlayer* player = gpMainWindow->GetVideoPlayer();
        ASSERT_TRUE(player->Play(name.c_str(), false));
        int moves = 0;
        while (!player->IsEnded() && moves < 50) {
            player->Move(30);
            ++moves;
        }
        EXPECT_TRUE(player->IsEnded());
        EXPECT_EQ(player->GetFrameImage()->GetBits()[600 * 800 - 1] >> 24, 0xFFu);
        player->Cleanup();
    }
    EXPECT_TRUE(Errors().empty());
}

// Run by ctest as HeapChecked.MovieSizes: fails when the heap checks it is
// meant to run under are not in force, so a wrong set-up cannot pass silently.
TEST(MovieSizeTest, HeapChecksAreOnWhenAsked) {
    if (!std::getenv("NOVEL_EXPECT_HEAP_CHECK")) GTEST_SKIP() << "run by HeapChecked.MovieSizes";
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("libc_malloc_debug"), std::string::npos);
    const char* check = std::getenv("MALLOC_CHECK_");
    EXPECT_TRUE(check && std::string(check) == "3");
}

}  // namespace

// Movies on the engine's virtual clock: pictures for layers (through the
// sprite cache's factory, pause nesting, loops, rate, one move per frame),
// the full-window player (archive then loose file, stretching, sound volume,
// the end), and bad input that must fail cleanly or end early.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/MediaPlayer.h"
#include "platform/Platform.h"
#include "resource/SpriteCache.h"
#include "sound/VolumeTable.h"
#include "support/Engine.h"
#include "video/DIBMovie.h"
#include "video/MovieTestUtil.h"
#include "video/VideoPlayer.h"

namespace {

using movietest::FrameNumber;
using movietest::Movie;

class MovieTest : public support::EngineFixture {
protected:
    // A movie picture from the sprite cache (given back at the end of the test).
    CDIBMovie* Picture(const char* name) {
        CDIBSprite* s = gpMainWindow->GetSpriteCache()->Read(name);
        if (s) mBorrowed.push_back(s);
        return dynamic_cast<CDIBMovie*>(s);
    }
    void TearDown() override {
        for (CDIBSprite* s : mBorrowed) gpMainWindow->GetSpriteCache()->Free(s);
        EngineFixture::TearDown();
    }
    // One engine frame of a layer movie: moved, then the mark cleared.
    static void Frame(CDIBMovie* m, uint32_t ms = 30) {
        m->Move(ms);
        m->ClearMoved();
    }
    std::vector<CDIBSprite*> mBorrowed;
};

TEST_F(MovieTest, PictureComesFromTheDataArchiveOnly) {
    AddFile("DATA/CLIP.MPG", Movie(160, 128, 10));
    AddFile("LOOSE.MPG", Movie(160, 128, 10));
    CDIBMovie* m = Picture("CLIP.MPG");
    ASSERT_TRUE(m);
    EXPECT_STREQ(m->GetClassName(), "CDIBMovie");
    EXPECT_EQ(m->GetWidth(), 160);
    EXPECT_EQ(m->GetHeight(), 128);
    EXPECT_EQ(FrameNumber(*m), 0) << "the first frame is ready when Open returns";
    EXPECT_EQ(m->GetBits()[0] >> 24, 0xFFu);
    // A movie lying loose in the game folder is never a picture.
    EXPECT_EQ(gpMainWindow->GetSpriteCache()->Read("LOOSE.MPG"), nullptr);
    // The full-window player does take a loose file.
    CVideoPlayer* player = gpMainWindow->GetVideoPlayer();
    EXPECT_TRUE(player->Play("LOOSE.MPG", false));
    EXPECT_TRUE(player->Play("CLIP.MPG", false));
    player->Cleanup();
    EXPECT_FALSE(player->Play("../LOOSE.MPG", false)) << "names never leave the game's folder";
    std::filesystem::create_symlink(mDir / "LOOSE.MPG", mDir / "LINK.MPG");
    EXPECT_FALSE(player->Play("LINK.MPG", false)) << "nor do links";
}

TEST_F(MovieTest, FramesFollowTheMoveTimeOncePerFrame) {
    AddFile("DATA/CLIP.MPG", Movie(160, 128, 50));
    CDIBMovie* m = Picture("CLIP.MPG");
    ASSERT_TRUE(m);
    // 30 ms moves over 40 ms frames: after k moves, frame floor(30k / 40).
    for (int k = 1; k <= 20; ++k) {
        m->Move(30);
        m->Move(30);  // a second layer showing it in the same frame: no effect
        m->ClearMoved();
        ASSERT_EQ(FrameNumber(*m), 30 * k / 40) << "after move " << k;
    }
    m->SetRate(2.0f);
    EXPECT_EQ(m->GetRate(), 2.0f);
    Frame(m);  // 600 + 60 ms
    EXPECT_EQ(FrameNumber(*m), 660 / 40);
}

TEST_F(MovieTest, PauseNests) {
    AddFile("DATA/CLIP.MPG", Movie(160, 128, 50));
    CDIBMovie* m = Picture("CLIP.MPG");
    ASSERT_TRUE(m);
    Frame(m, 90);
    const int shown = FrameNumber(*m);
    m->SetPause(true);
    m->SetPause(true);
    m->SetPause(false);
    EXPECT_TRUE(m->IsPause());
    for (int i = 0; i < 5; ++i) Frame(m);
    EXPECT_EQ(FrameNumber(*m), shown);
    m->SetPause(false);
    EXPECT_FALSE(m->IsPause());
    Frame(m, 80);
    EXPECT_EQ(FrameNumber(*m), (90 + 80) / 40);
}

TEST_F(MovieTest, LoopCountPlaysExtraRunsThenHoldsTheLastFrame) {
    AddFile("DATA/CLIP.MPG", Movie(160, 128, 10));
    CDIBMovie* m = Picture("CLIP.MPG");
    ASSERT_TRUE(m);
    m->SetLoop(2);
    // Three runs of ten 40 ms frames at 20 ms a move, then well beyond.
    for (int i = 0; i < 200; ++i) Frame(m, 20);
    EXPECT_EQ(m->GetRunsDone(), 2);
    EXPECT_EQ(m->GetFramesShown(), 1u + 30u) << "the first frame of Open, then three runs of ten";
    EXPECT_EQ(FrameNumber(*m), 9);

    m->SetLoop(-1);
    for (int i = 0; i < 200; ++i) Frame(m, 20);
    EXPECT_GT(m->GetFramesShown(), 31u + 3 * 10u) << "endless loops keep playing";
    EXPECT_NE(FrameNumber(*m), -1);
}

TEST_F(MovieTest, OtherSizesKeepTheirSizeAsPicturesAndFillThePlayer) {
    AddFile("DATA/VGA.MPG", Movie(640, 480, 6));
    CDIBMovie* m = Picture("VGA.MPG");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetWidth(), 640);
    EXPECT_EQ(m->GetHeight(), 480);
    CVideoPlayer* player = gpMainWindow->GetVideoPlayer();
    ASSERT_TRUE(player->Play("VGA.MPG", true));
    EXPECT_EQ(player->GetMovieWidth(), 640);
    CDIBImage* frame = player->GetFrameImage();
    ASSERT_EQ(frame->GetWidth(), 800);
    ASSERT_EQ(frame->GetHeight(), 600);
    // Stretched: the bar of cells lands where an 800 × 600 movie has it, and
    // the bands reach the bottom-right corner.
    EXPECT_EQ(FrameNumber(*frame), 0);
    player->Move(90);
    EXPECT_EQ(FrameNumber(*frame), 2);
    EXPECT_NE(frame->GetBits()[599 * 800 + 799] & 0xFFFFFF, 0u);
}

TEST_F(MovieTest, PlayerEndsAfterTheLastFrameAndKeepsIt) {
    AddFile("DATA/CLIP.MPG", Movie(160, 128, 10));
    CVideoPlayer* player = gpMainWindow->GetVideoPlayer();
    ASSERT_TRUE(player->Play("CLIP.MPG", false));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(gpMainWindow->IsMovieShown());
    int moves = 0;
    while (!player->IsEnded() && moves < 100) {
        player->Move(30);
        ++moves;
    }
    EXPECT_TRUE(player->IsEnded());
    EXPECT_EQ(moves, 14) << "ten 40 ms frames end at 400 ms";
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(FrameNumber(*player->GetFrameImage()), 9);
    player->Cleanup();
    EXPECT_FALSE(player->IsSetup());
}

// The frame loop (Move, then Draw) puts each frame into the window once:
// 30 ms passes over 40 ms frames show three frames in four passes. A Draw
// without a Move is a paint of the window and always shows the frame.
TEST_F(MovieTest, PlayerShowsEachFrameOnceAndEveryPaint) {
    AddFile("DATA/CLIP.MPG", Movie(160, 128, 50));
    CVideoPlayer* player = gpMainWindow->GetVideoPlayer();
    const uint64_t start = plat::PresentCount();
    ASSERT_TRUE(player->Play("CLIP.MPG", false));
    player->Draw();  // a paint before the first pass
    EXPECT_EQ(plat::PresentCount() - start, 1u);
    for (int pass = 0; pass < 12; ++pass) {
        player->Move(30);
        player->Draw();
    }
    // Frames 1 to 9 were taken in the twelve passes (360 ms).
    EXPECT_EQ(FrameNumber(*player->GetFrameImage()), 9);
    EXPECT_EQ(plat::PresentCount() - start, 1u + 9u);
    player->SetPause(true);
    player->Move(30);
    player->Draw();
    EXPECT_EQ(plat::PresentCount() - start, 10u) << "a paused movie is not shown again each pass";
    player->Draw();
    player->Draw();
    EXPECT_EQ(plat::PresentCount() - start, 12u) << "paints always show it";
    player->Cleanup();
}

TEST_F(MovieTest, PlayerPauseNestsAndStopsTheClock) {
    AddFile("DATA/CLIP.MPG", Movie(160, 128, 50));
    CVideoPlayer* player = gpMainWindow->GetVideoPlayer();
    ASSERT_TRUE(player->Play("CLIP.MPG", false));
    player->Move(90);
    player->SetPause(true);
    player->SetPause(true);
    player->SetPause(false);
    EXPECT_TRUE(player->IsPause());
    player->Move(300);
    EXPECT_EQ(FrameNumber(*player->GetFrameImage()), 2);
    player->SetPause(false);
    player->Move(30);
    EXPECT_EQ(FrameNumber(*player->GetFrameImage()), 3);
    // The game's pause (deactivation, the closing question) pauses it too.
    gpMainWindow->PauseGame(true);
    EXPECT_TRUE(player->IsPause());
    gpMainWindow->PauseGame(false);
    EXPECT_FALSE(player->IsPause());
}

// Input that is no playable movie: opening fails, or the movie ends early;
// never a crash or a hang.
TEST_F(MovieTest, BadInputFailsCleanlyOrEndsEarly) {
    const std::vector<uint8_t>& good = Movie(160, 128, 10);
    std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));
    std::vector<uint8_t> huge = good;
    // The first sequence header's size fields: 4095 × 4095.
    for (size_t i = 0; i + 7 < huge.size(); ++i)
        if (huge[i] == 0 && huge[i + 1] == 0 && huge[i + 2] == 1 && huge[i + 3] == 0xB3) {
            huge[i + 4] = 0xFF;
            huge[i + 5] = 0xFF;
            huge[i + 6] = 0xFF;
            break;
        }
    std::vector<uint8_t> noise(5000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7919 >> 3);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool opens;
    };
    const Case cases[] = {
        {"NOISE.MPG", noise, false},
        {"EMPTY.MPG", {}, false},
        {"SOUND.MPG", Movie(160, 128, 10, true, false), false},
        {"HUGE.MPG", huge, false},
        {"CUT.MPG", cut, true},
    };
    CVideoPlayer* player = gpMainWindow->GetVideoPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddFile(std::string("DATA/") + c.name, c.bytes);
        CDIBMovie* m = Picture(c.name);
        EXPECT_EQ(m != nullptr, c.opens);
        EXPECT_EQ(player->Play(c.name, false), c.opens);
        if (!c.opens) {
            EXPECT_FALSE(player->IsSetup());
            continue;
        }
        int moves = 0;
        while (!player->IsEnded() && moves < 100) player->Move(30), ++moves;
        EXPECT_TRUE(player->IsEnded()) << "a cut stream ends early as if completed";
        for (int i = 0; i < 30; ++i) Frame(m);
        player->Cleanup();
    }
    EXPECT_FALSE(player->Play("NOWHERE.MPG", false));
}

}  // namespace

// The movie screen: skip keys only when skippable, the end frame kept for
// the return, a movie that cannot be played returning at once, and the
// movie's sound at the music volume (silent with music off).

#include <gtest/gtest.h>

#include "game/Input.h"
#include "platform/Platform.h"
#include "save/SaveData.h"
#include "screens/MovieScreen.h"
#include "sound/VolumeTable.h"
#include "support/Engine.h"
#include "video/MovieTestUtil.h"
#include "video/VideoPlayer.h"

namespace {

class MovieScreenTest : public support::EngineFixture {
protected:
    MovieScreenTest() { mRun.audioOut = mDir / "out.wav"; }
    void SetUp() override {
        EngineFixture::SetUp();
        AddFile("DATA/CLIP.MPG", movietest::Movie(160, 128, 10, true));
        gpMainWindow->GetInput()->SetActive(true);
        plat::SetCursorPos(400, 300);  // clicks count inside the picture only
        plat::Sleep(1000);  // past the input's dead time after activation
    }
    std::unique_ptr<CDIBMovieScreen> Screen(const char* movie, bool skippable) {
        MovieRecord rec;
        rec.SetName(movie);
        rec.SetSkippable(skippable);
        rec.SetMusic("BGM01");
        auto s = std::make_unique<CDIBMovieScreen>(nullptr);
        EXPECT_TRUE(s->Initialize(rec));
        return s;
    }
    // One frame: input polled with `vk` held (0 none), players and screen moved.
    void Frame(CDIBMovieScreen& s, int vk = 0) {
        for (int k : {plat::VK_ESCAPE, plat::VK_RBUTTON}) plat::SetKeyState(k, k == vk);
        gpMainWindow->GetInput()->Poll();
        gpMainWindow->GetVideoPlayer()->Move(30);
        s.Move();
    }
};

TEST_F(MovieScreenTest, SkippableMovieEndsOnRightButtonAndEsc) {
    for (int key : {int(plat::VK_RBUTTON), int(plat::VK_ESCAPE)}) {
        SCOPED_TRACE(key);
        auto s = Screen("CLIP.MPG", true);
        Frame(*s);
        EXPECT_EQ(s->GetStep(), CDIBMovieScreen::kPlaying);
        Frame(*s);
        Frame(*s, key);
        EXPECT_EQ(s->GetStep(), CDIBMovieScreen::kStopping);
        Frame(*s, key);
        EXPECT_EQ(s->GetStep(), CDIBMovieScreen::kReturning);
        EXPECT_FALSE(gpMainWindow->GetVideoPlayer()->IsSetup());
        // The end frame stays for the return's fade.
        EXPECT_EQ(movietest::FrameNumber(*s->GetScreenImage()), 2) << "the frame on screen when it stopped";
    }
}

TEST_F(MovieScreenTest, NonSkippableMovieEndsOnlyAtItsEnd) {
    auto s = Screen("CLIP.MPG", false);
    int frames = 0;
    while (s->GetStep() < CDIBMovieScreen::kStopping && frames < 100) {
        Frame(*s, frames % 2 ? plat::VK_ESCAPE : plat::VK_RBUTTON);
        ++frames;
    }
    // Ten 40 ms frames: the end is seen in the move that passes 400 ms.
    EXPECT_EQ(frames, 15);
    Frame(*s);
    EXPECT_EQ(movietest::FrameNumber(*s->GetScreenImage()), 9);
}

TEST_F(MovieScreenTest, UnplayableMovieReturnsAtOnceFromBlack) {
    auto s = Screen("NOWHERE.MPG", true);
    Frame(*s);
    EXPECT_EQ(s->GetStep(), CDIBMovieScreen::kReturning);
    EXPECT_EQ(s->GetScreenImage()->GetBits()[400 * 800 + 300], 0u);
}

TEST_F(MovieScreenTest, SoundPlaysAtTheMusicVolumeAndNotWithMusicOff) {
    ASSERT_TRUE(gpMainWindow->HasSoundDevice());
    GameConfig& config = gpMainWindow->GetSaveData()->mConfig;
    struct Case {
        uint8_t on;
        int32_t volume;
        int32_t expected;
    };
    for (const Case& c : {Case {1, 128, 128}, Case {0, 200, 0}}) {
        config.bgmOn = c.on;
        config.bgmVolume = c.volume;
        auto s = Screen("CLIP.MPG", true);
        Frame(*s);
        CVideoPlayer* player = gpMainWindow->GetVideoPlayer();
        ASSERT_TRUE(player->GetSoundBuffer());
        EXPECT_EQ(player->GetVolume(), c.expected);
        EXPECT_EQ(player->GetSoundBuffer()->GetVolume(), gVolumeTable[size_t(c.expected)]);
        player->Cleanup();
    }
}

}  // namespace

// The extras screen over the demo after its good ending: the story is played
// to its end by the game (which unlocks a picture with two of its variants and
// a scene), then the extras screen is brought in over a plain screen in a
// headless run on the virtual clock and driven by scripted clicks: the gallery
// shows the picture unlocked, the viewer shows the seen variants one by one
// and comes back, and the scene replays and comes back to the scene mode.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"
#include "game/RootFlow.h"
#include "platform/Platform.h"
#include "resource/DIBSprite.h"
#include "save/SaveData.h"
#include "screens/OmakeScreen.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"
#include "shell/MessagePump.h"

using testutil::Quote;

namespace {

std::string Click(uint32_t frame, int x, int y) {
    return std::to_string(frame - 3) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame) + " key LBUTTON down\n" + std::to_string(frame + 2) + " key LBUTTON up\n";
}

// One pass of the message loop; false once the quit message arrives.
bool Pass() { return PumpOnce(); }

// Runs passes until frame `frame` has run.
void RunTo(uint32_t frame) {
    for (int i = 0; i < 100000 && gpMainWindow->GetFrameCount() < frame; ++i)
        if (!Pass()) return;
}

}  // namespace

TEST(OmakeRunTest, EndingUnlocksAPictureAndASceneThatTheExtrasShowAndReplay) {
    testutil::TempDir dir;
    const std::string game = e2e::CopyDemoGame(dir);
    // The story to its good ending, as the story run plays it.
    std::string story = "100 move 210 370\n";
    for (int f = 120; f < 1400; f += 20) {
        if (f == 440) story += "440 move 210 310\n";
        story += std::to_string(f) + " key LBUTTON down\n" + std::to_string(f + 2) + " key LBUTTON up\n";
    }
    testutil::WriteFile(dir / "story.txt", story);
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                 " --headless --fixed-step --frames 1400 --start-scenario START --input " +
                                 Quote(dir / "story.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    plat::Options o;
    o.headless = true;
    o.fixedStep = true;
    ASSERT_TRUE(plat::Startup(o));
    {
        support::MainWindowScope window;
        RunOptions run;
        run.startScenario = "START";  // replaced below by a plain screen
        ASSERT_TRUE(window.Create(game, run));
        CSaveData* save = gpMainWindow->GetSaveData();
        ASSERT_NE(save->mCGFlags[CSaveData::CGIndex(0, 0, 0)], 0) << "the ending unlocked CG_TOWER";
        ASSERT_NE(save->mSceneFlags[CSaveData::SceneIndex(0, 0)], 0) << "the ending unlocked SCENE01";
        RunTo(3);

        // A plain screen stands where the title would, the extras over it.
        CRootFlow* flow = gpMainWindow->GetRootFlow();
        EffectParam cut;
        cut.SetKind(1);
        cut.SetValue(1);
        auto below = std::make_unique<CDIBBaseScreen>(nullptr);
        ASSERT_TRUE(below->Initialize());
        CDIBBaseScreen* parent = below.get();
        ASSERT_TRUE(flow->ChangeScreen(&cut, nullptr, nullptr, below.release(), false));
        RunTo(gpMainWindow->GetFrameCount() + 3);
        auto omake = std::make_unique<CDIBOmakeScreen>(parent);
        ASSERT_TRUE(omake->Initialize("BGM01"));
        CDIBOmakeScreen* extras = omake.get();
        ASSERT_TRUE(flow->ChangeScreen(&cut, nullptr, nullptr, omake.release(), true));
        const uint32_t t = gpMainWindow->GetFrameCount();

        std::string script;
        script += Click(t + 25, 284, 226);   // gallery item 0 of 灯
        script += Click(t + 70, 400, 300);   // the viewer's next picture
        script += Click(t + 100, 400, 300);  // past the last: back to the extras
        script += Click(t + 200, 100, 508);  // scene mode
        script += Click(t + 220, 284, 226);  // scene 0 of 灯
        for (uint32_t f = t + 340; f <= t + 520; f += 25) script += Click(f, 400, 300);
        std::string error;
        ASSERT_TRUE(plat::ParseInputScript(script, error)) << error;

        struct Shot {
            uint32_t at;
            const char* ref;
        };
        const Shot shots[] = {{20, "omake_gallery"}, {60, "omake_view0"},   {90, "omake_view1"},
                              {190, "omake_back"},   {215, "omake_scenes"}, {400, "omake_replay"},
                              {700, "omake_after_replay"}};
        for (const Shot& s : shots) {
            RunTo(t + s.at);
            ASSERT_TRUE(gpMainWindow->SaveScreenshot(dir / (std::string(s.ref) + ".png")));
            if (s.at == 60) {
                EXPECT_EQ(save->mValues[0], 2) << "variants 0 and 2 were seen";
                ASSERT_NE(save->GetImage(1), nullptr);
                EXPECT_STREQ(save->GetImage(1)->GetName(), "CG_TOWER_C");
            }
            if (s.at == 190) EXPECT_EQ(flow->GetCurrentScreen(), extras) << "the viewer came back";
        }
        EXPECT_EQ(flow->GetCurrentScreen(), extras) << "the replay came back";
        EXPECT_EQ(extras->GetScreenMode(), 1);
        for (const Shot& s : shots) EXPECT_TRUE(e2e::MatchesReference(dir / (std::string(s.ref) + ".png"), s.ref));
    }
    std::string error;
    plat::ParseInputScript("", error);
    plat::Shutdown();
}

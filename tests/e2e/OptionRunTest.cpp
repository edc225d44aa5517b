// The option screen in whole runs of the demo, opened from the message
// window's SYSTEM button: the text speed and the music volume are set with
// clicks on their bars and confirmed with OK; the next line then types in
// fewer frames than in a run that kept the speed, and "CONFIG.SAV" holds both
// settings after the run. Both pages are compared with their references.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"
#include "resource/Png.h"
#include "save/SaveData.h"

using testutil::Quote;

namespace {

constexpr int kAdvance = 200;  // the click that starts the next line
constexpr int kShots = 70;     // frames watched from there

std::string Click(int frame, int x, int y) {
    return std::to_string(frame - 3) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame) + " key LBUTTON down\n" + std::to_string(frame + 2) + " key LBUTTON up\n";
}

// The text area of the message window (left of the wait icon), as RGBA bytes.
std::vector<uint8_t> TextArea(const std::string& path) {
    const std::string bytes = testutil::ReadFile(path);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba, out;
    if (bytes.empty() || !pngio::DecodeRGBA({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, w, h, rgba))
        return out;
    for (int y = 477; y < 586; ++y)
        out.insert(out.end(), rgba.begin() + (y * w + 23) * 4, rgba.begin() + (y * w + 600) * 4);
    return out;
}

struct RunResult {
    int typingFrames = -1;  // frames after the advancing click in which the text changed last
    std::string dir;
};

// Plays the demo with `optionClicks` in the option screen (opened at frame 90).
RunResult Play(testutil::TempDir& dir, const std::string& optionClicks, const std::string& extraShots) {
    std::string script = Click(90, 754, 484);  // SYSTEM ("CONFIG") in the message window
    script += optionClicks;
    script += Click(kAdvance, 400, 300);
    testutil::WriteFile(dir / "in.txt", script);
    const std::string game = e2e::CopyDemoGame(dir);
    std::string shots = extraShots;
    for (int f = kAdvance; f < kAdvance + kShots; ++f)
        shots += " --screenshot " + std::to_string(f) + ":" + Quote(dir / ("t" + std::to_string(f) + ".png"));
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                 " --headless --fixed-step --frames 300 --start-scenario START --input " +
                                 Quote(dir / "in.txt") + shots);
    RunResult out;
    out.dir = game;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
    std::vector<uint8_t> last = TextArea(dir / ("t" + std::to_string(kAdvance) + ".png"));
    EXPECT_FALSE(last.empty());
    for (int f = kAdvance + 1; f < kAdvance + kShots; ++f) {
        std::vector<uint8_t> now = TextArea(dir / ("t" + std::to_string(f) + ".png"));
        if (now != last) out.typingFrames = f - kAdvance;
        last = std::move(now);
    }
    return out;
}

}  // namespace

TEST(OptionRunTest, TextSpeedAndMusicVolumeSetInTheOptionScreenAct) {
    // Bars: text speed (54, 431) and music volume (468, 187), 280 wide with a
    // track from 4 px in and 273 px long: x 273 gives 200, x 541 gives 64.
    testutil::TempDir fastDir, keptDir;
    const RunResult fast = Play(fastDir,
                                Click(123, 273, 439) + Click(133, 541, 195) + Click(143, 587, 550),
                                " --screenshot 140:" + Quote(fastDir / "page0.png"));
    // The kept run looks at page 1 and leaves with its OK.
    const RunResult kept = Play(keptDir, Click(123, 447, 550) + Click(143, 587, 550),
                                " --screenshot 140:" + Quote(keptDir / "page1.png"));
    EXPECT_GT(fast.typingFrames, 0);
    EXPECT_GT(kept.typingFrames, 0);
    EXPECT_LT(fast.typingFrames, kept.typingFrames) << "frames to type the line: " << fast.typingFrames
                                                    << " at speed 200, " << kept.typingFrames << " at 128";

    CSaveData save;
    const std::string config = testutil::ReadFile(fast.dir + "SAVE/CONFIG.SAV");
    ASSERT_FALSE(config.empty());
    ASSERT_TRUE(save.LoadConfigImage({reinterpret_cast<const uint8_t*>(config.data()), config.size()}));
    EXPECT_EQ(save.mConfig.textSpeed, 200);
    EXPECT_EQ(save.mConfig.bgmVolume, 64);
    CSaveData keptSave;
    const std::string keptConfig = testutil::ReadFile(kept.dir + "SAVE/CONFIG.SAV");
    ASSERT_TRUE(keptSave.LoadConfigImage({reinterpret_cast<const uint8_t*>(keptConfig.data()), keptConfig.size()}));
    EXPECT_EQ(keptSave.mConfig.textSpeed, 128);

    EXPECT_TRUE(e2e::MatchesReference(fastDir / "page0.png", "option_page0"));
    EXPECT_TRUE(e2e::MatchesReference(keptDir / "page1.png", "option_page1"));
}

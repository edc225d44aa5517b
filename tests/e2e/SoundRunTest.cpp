// The demo game played with its sound written to a WAV file.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"
#include "sound/SoundTestUtil.h"

using testutil::Quote;

// The demo's opening with the music command and voiced lines, written to a
// WAV file: sound is heard, and two runs give the same bytes.
TEST(SoundCommandRunTest, DemoOpeningIsHeardAndRepeatable) {
    testutil::TempDir dir;
    const std::string game = e2e::CopyDemoGame(dir);
    std::string files[2];
    for (int run = 0; run < 2; ++run) {
        const std::string wav = dir / ("a" + std::to_string(run) + ".wav");
        const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                     " --headless --fixed-step --start-scenario START --frames 200 --audio-out " +
                                     Quote(wav));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
        files[run] = testutil::ReadFile(wav);
    }
    ASSERT_GT(files[0].size(), 44u);
    EXPECT_TRUE(files[0] == files[1]) << "two runs differ";
    // 16-bit samples after the 44-byte header: well above silence.
    const std::string& w = files[0];
    std::vector<int16_t> s((w.size() - 44) / 2);
    std::memcpy(s.data(), w.data() + 44, s.size() * 2);
    const size_t frames = s.size() / 2;
    EXPECT_GE(frames, size_t(44100 * 5)) << "200 frames of 30 ms";
    EXPECT_GT(soundtest::Rms(s, 0, frames), 300.0);
}

// Spoken lines written in the script's short form, compiled by novel-tool and
// played headless with the sound written to a WAV file: a voiced line is
// heard, an unvoiced one and one of a character whose voice the player
// switched off are silent.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "sound/SoundTestUtil.h"

using testutil::Quote;

namespace {

// The sound of a WAV file the sink wrote: 16-bit stereo samples after the
// 44-byte header.
std::vector<int16_t> Samples(const std::string& wav) {
    if (wav.size() <= 44) return {};
    std::vector<int16_t> s((wav.size() - 44) / 2);
    std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
    return s;
}

}  // namespace

TEST(VoiceRunTest, ShortFormLinesAreVoicedUnlessUnvoicedOrSwitchedOff) {
    struct Case {
        const char* scenario;
        const char* line;
        bool heard;
    };
    // The starter game's speakers: 葵 is character 1, 僕 character 2, whose
    // voice the settings below switch off.
    const Case cases[] = {
        {"VOICED", "【葵:v_aoi001】「こんにちは」", true},
        {"UNVOICED", "【葵】「こんにちは」", false},
        {"MUTED", "【僕:v_aoi001】「こんにちは」", false},
        {"NARRATED", "【:v_aoi001】風が吹いた。", true},
    };
    testutil::TempDir dir;
    const std::string tool = testutil::BinPath("novel-tool");
    auto r = testutil::Run(tool + " new " + Quote(dir / "src"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const Case& c : cases)
        testutil::WriteFile(dir / ("src/scenario/" + std::string(c.scenario) + ".txt"),
                            std::string("include \"common.txt\"\nMWO\n") + c.line + "\nEND\n");
    r = testutil::Run(tool + " build " + Quote(dir / "src") + " " + Quote(dir / "game"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string ini = testutil::ReadFile(dir / "game/Novel.ini");
    testutil::WriteFile(dir / "game/Novel.ini", ini + "\n[char002]\nvoice=0\n");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        const std::string wav = dir / (std::string(c.scenario) + ".wav");
        r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(dir / "game/") +
                          " --headless --fixed-step --frames 60 --start-scenario " + c.scenario +
                          " --audio-out " + Quote(wav));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
        const std::vector<int16_t> s = Samples(testutil::ReadFile(wav));
        ASSERT_GE(s.size() / 2, size_t(44100)) << "60 frames of 30 ms";
        const double rms = soundtest::Rms(s, 0, s.size() / 2);
        if (c.heard)
            EXPECT_GT(rms, 300.0);
        else
            EXPECT_EQ(rms, 0.0);
    }
}

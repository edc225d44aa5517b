/*
 * Builds the test sound folder once per process: seven 440 Hz tones at half amplitude are encoded
 * to Ogg in a work folder, a half-length copy of TONE and three invalid files are added, and every
 * file is copied into SE, BGM and VOICE. SoundFolder returns the folder's path; ReadSound returns
 * one SE file as bytes.
 */
#include "sound/SoundTestUtil.h"

#include <gtest/gtest.h>

#include "ogg/OggEncode.h"

namespace soundtest {

namespace {
struct Folder {
    testutil::TempDir dir;
    Folder() {
        const std::string work = dir / "work/";
        testutil::MakeDir(work);
        struct Tone {
            const char* name;
            int rate, channels;
            double seconds;
        };
        const Tone tones[] = {{"TONE", 44100, 2, 1.0},   {"SHORT", 44100, 2, 0.3}, {"LONG", 44100, 2, 10.0},
                              {"HALF", 44100, 2, 0.5},   {"MONO8K", 8000, 1, 1.0}, {"S48K", 48000, 2, 1.0},
                              {"SIX", 44100, 6, 1.0}};
        for (const Tone& t : tones) {
            genogg::Pcm pcm;
            EXPECT_TRUE(genogg::MakeTone(t.rate, t.channels, t.seconds, 440, 0.5, pcm)) << t.name;
            EXPECT_TRUE(genogg::EncodeOgg(pcm, work + t.name + ".OGG", 0.4f)) << t.name;
        }
        std::string tone = testutil::ReadFile(work + "TONE.OGG");
        testutil::WriteFile(work + "TRUNC.OGG", tone.substr(0, tone.size() / 2));
        std::string bad = "OggS";
        // The low byte of i * 7919 fills the file after an Ogg page signature.
        for (int i = 0; i < 3000; ++i) bad += char((i * 7919) & 0xFF);
        testutil::WriteFile(work + "BAD.OGG", bad);
        testutil::WriteFile(work + "EMPTY.OGG", std::string());
        testutil::WriteFile(work + "NOTOGG.OGG", std::string("this is not a sound\n"));
        for (const char* a : {"SE", "BGM", "VOICE"}) {
            testutil::MakeDir(dir / a);
            for (const char* f : {"TONE", "SHORT", "LONG", "HALF", "MONO8K", "S48K", "SIX", "TRUNC", "BAD", "EMPTY",
                                  "NOTOGG"}) {
                testutil::WriteFile(dir / (std::string(a) + "/" + f + ".OGG"),
                                    testutil::ReadFile(work + f + ".OGG"));
            }
        }
    }
};
}  // namespace

const std::string& SoundFolder() {
    // The function-local static builds the folder on the first call only and keeps its temporary
    // directory alive until the program exits.
    static Folder folder;
    return folder.dir.Path();
}

std::vector<uint8_t> ReadSound(const std::string& name) {
    const std::string s = testutil::ReadFile(SoundFolder() + "SE/" + name);
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace soundtest

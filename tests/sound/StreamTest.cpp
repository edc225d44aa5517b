// Streamed music and voice on the memory output: the pull waits for each
// refill, so these runs are exact.

#include <gtest/gtest.h>

#include "resource/FileJoin.h"
#include "sound/BGMBuffer.h"
#include "sound/DSound.h"
#include "sound/SoundTestUtil.h"
#include "sound/VoiceBuffer.h"
#include "sound/VolumeTable.h"

using soundtest::Rms;

namespace {

// Music and voice read through their own joins over the BGM and VOICE folders but mix into one
// memory output; each step pumps that output, then moves both players.
class StreamFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mBgmJoin.Initialize(soundtest::SoundFolder().c_str(), "BGM", ".OGG"));
        ASSERT_TRUE(mVoiceJoin.Initialize(soundtest::SoundFolder().c_str(), "VOICE", ".OGG"));
        ASSERT_TRUE(mSound.InitializeOutput(plat::SoundOutput::Memory, {}, nullptr, 44100, 2, 16));
        ASSERT_TRUE(mBgm.Initialize(&mSound, &mBgmJoin));
        ASSERT_TRUE(mVoice.Initialize(&mSound, &mVoiceJoin));
    }
    std::vector<int16_t> Frames(int count, uint32_t ms = 30) {
        std::vector<int16_t> all;
        for (int i = 0; i < count; ++i) {
            mSound.Pump(ms);
            std::vector<int16_t> s = mSound.GetDevice()->TakeSamples();
            all.insert(all.end(), s.begin(), s.end());
            mBgm.Move(ms);
            mVoice.Move(ms);
        }
        return all;
    }
    // The shortest run of near-silent frames inside [begin, end).
    static size_t LongestQuiet(const std::vector<int16_t>& s, size_t begin, size_t end) {
        size_t best = 0, run = 0;
        for (size_t i = begin; i < end && 2 * i < s.size(); ++i) {
            run = std::abs(s[2 * i]) < 50 ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    }

    CFileJoin mBgmJoin, mVoiceJoin;
    CDSound mSound;
    CBGMBuffer mBgm;
    CVoiceBuffer mVoice;
};

}  // namespace

TEST_F(StreamFixture, LoopingMusicRestartsWithoutGapAcrossManyRefills) {
    // Play fails until a piece has been read; Read then stores the name without its extension.
    ASSERT_FALSE(mBgm.Play(0, true)) << "nothing read";
    ASSERT_TRUE(mBgm.Read("TONE.OGG"));
    EXPECT_EQ(mBgm.mName, "TONE");
    // A quarter of 352800 bytes is two seconds of 16-bit stereo at 44100 Hz: 44100 * 4 * 2.
    EXPECT_EQ(mBgm.GetQuarterSize(), 352800u);
    ASSERT_TRUE(mBgm.Play(0, true));
    const std::vector<int16_t> s = Frames(600);  // 18 s: the 1-second piece 18 times, the ring twice round
    // A 440 Hz sine crosses zero every 50 samples; silence longer than a few
    // samples is a gap.
    EXPECT_LT(LongestQuiet(s, 100, 44100 * 18 - 100), 8u);
    EXPECT_TRUE(mBgm.mPlaying);
    // CheckPlaying ignores case and an added extension.
    EXPECT_TRUE(mBgm.CheckPlaying("tone"));
    EXPECT_TRUE(mBgm.CheckPlaying("TONE.OGG"));
    EXPECT_FALSE(mBgm.CheckPlaying("TONE2"));
}

TEST_F(StreamFixture, MusicPlayedOnceEndsAndFadesFollowFrameSpeed) {
    ASSERT_TRUE(mBgm.Read("SHORT"));
    ASSERT_TRUE(mBgm.Play(0, false));
    const std::vector<int16_t> s = Frames(40);
    // SHORT ends at frame 13230, 0.3 s: loud up to 13000, silent from 14000 to the end of 40
    // steps, 52920 frames.
    EXPECT_GT(Rms(s, 0, 13000), 1000.0);
    EXPECT_EQ(Rms(s, 14000, 40 * 1323), 0.0);
    Frames(400);  // the ring runs out at its end
    EXPECT_FALSE(mBgm.mPlaying);

    ASSERT_TRUE(mBgm.Read("LONG"));
    ASSERT_TRUE(mBgm.Play(1000, true));
    EXPECT_EQ(mBgm.GetBuffer()->GetVolume(), -10000) << "a fade-in starts silent";
    Frames(17);  // the volume set in a frame is for the count before its step: 480 ms
    EXPECT_EQ(mBgm.GetBuffer()->GetVolume(), gVolumeTable[480 * 255 / 1000]);
    mBgm.SetFrameSpeed(3);
    // The first step after the speed change still shows the fade running; it ends a step later.
    Frames(1);
    EXPECT_EQ(mBgm.mFadeMode, 1);
    Frames(1);
    EXPECT_EQ(mBgm.mFadeMode, 0) << "FrameSpeed 3 ends a fade at once";
    mBgm.SetFrameSpeed(1);
    mBgm.Stop(300);
    // Twelve steps, 360 ms, cover the 300 ms fade-out and the stop.
    Frames(12);
    EXPECT_FALSE(mBgm.mPlaying);
}

TEST_F(StreamFixture, SmallVolumeWhileVoicePlaysAndPauseNesting) {
    ASSERT_TRUE(mBgm.Read("LONG"));
    mBgm.SetSmallVolumeSetting(true);
    for (int volume : {200, 255}) {
        mBgm.SetVolume(volume);
        mBgm.Play(0, true);
        mBgm.mSmall = true;
        Frames(10);
        // With the setting on and mSmall set, the small volume is half the master, 200 giving 100
        // and 255 giving 128; clearing mSmall brings it back to the master.
        EXPECT_EQ(mBgm.GetSmallVolume(), volume == 200 ? 100 : 128);
        mBgm.mSmall = false;
        Frames(10);
        EXPECT_EQ(mBgm.GetSmallVolume(), volume);
    }
    mBgm.SetPause(true);
    mBgm.SetPause(true);
    // Two pauses and one release leave the music paused, so the next three steps are silent.
    mBgm.SetPause(false);
    std::vector<int16_t> s = Frames(3);
    EXPECT_EQ(Rms(s, 0, s.size() / 2), 0.0);
    mBgm.Stop(1000);  // while paused: at once
    EXPECT_FALSE(mBgm.mPlaying);
    mBgm.SetPause(false);
    mBgm.Play(0, true);  // Play restarts the pause count
    s = Frames(3);
    EXPECT_GT(Rms(s, 0, s.size() / 2), 1000.0);
}

TEST_F(StreamFixture, FormatChangeMakesNewBufferAndBadPiecesAreRefused) {
    ASSERT_TRUE(mBgm.Read("TONE"));
    plat::SoundBuffer* first = mBgm.GetBuffer();
    ASSERT_TRUE(mBgm.Read("LONG"));
    EXPECT_EQ(mBgm.GetBuffer(), first) << "same format: reused";
    // A different channel count and rate force a new buffer whose format follows the piece.
    ASSERT_TRUE(mBgm.Read("MONO8K"));
    plat::WaveFormat f;
    mBgm.GetBuffer()->GetFormat(f);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.samplesPerSec, 8000u);
    mBgm.Play(0, true);
    std::vector<int16_t> s = Frames(100);
    // 99 steps of 1323 frames at the mix rate: the 8 kHz mono piece also loops with no gap.
    EXPECT_LT(LongestQuiet(s, 100, 99 * 1323), 8u);
    for (const char* bad : {"BAD", "EMPTY", "NOTOGG", "MISSING"}) {
        // Each bad Read fails and leaves nothing playing, so Play fails too.
        EXPECT_FALSE(mBgm.Read(bad)) << bad;
        EXPECT_FALSE(mBgm.mPlaying);
        EXPECT_FALSE(mBgm.Play(0, true)) << bad;
    }
    // A truncated piece plays what it has, then stops or loops cleanly.
    if (mBgm.Read("TRUNC")) {
        mBgm.Play(0, true);
        Frames(300);
    }
    // Cache: the next Read of that name takes the image read ahead.
    ASSERT_TRUE(mBgm.Cache("S48K.OGG"));
    // Lower case with no extension still finds the piece cached as "S48K.OGG".
    ASSERT_TRUE(mBgm.Read("s48k"));
    mBgm.Play(0, false);
    s = Frames(10);
    EXPECT_GT(Rms(s, 0, s.size() / 2), 1000.0);
}

TEST_F(StreamFixture, VoiceLineStopsItselfAfterItEnds) {
    // Half a second: ends while the second quarter plays (two seconds).
    ASSERT_TRUE(mVoice.Read("HALF"));
    ASSERT_TRUE(mVoice.Play(0, false));
    int frames = 0;
    while (mVoice.mPlaying && frames < 200) Frames(1), ++frames;
    EXPECT_GE(frames * 30, 1900);
    EXPECT_LE(frames * 30, 2200);
    // Ten seconds: plays completely and stops within a quarter after its end.
    ASSERT_TRUE(mVoice.Read("LONG"));
    ASSERT_TRUE(mVoice.Play(0, false));
    std::vector<int16_t> s;
    frames = 0;
    // At most 600 steps, 18 s; every step's samples are kept so the whole ten seconds can be
    // checked for gaps.
    while (mVoice.mPlaying && frames < 600) {
        std::vector<int16_t> f = Frames(1);
        s.insert(s.end(), f.begin(), f.end());
        ++frames;
    }
    // Not before the 10 s end, and no more than 1.1 s after it.
    EXPECT_GE(frames * 30, 10000);
    EXPECT_LE(frames * 30, 11100);
    EXPECT_LT(LongestQuiet(s, 100, 44100 * 10 - 100), 8u);
    EXPECT_FALSE(mVoice.Read("MISSING"));
    EXPECT_FALSE(mVoice.mPlaying);
}

TEST_F(StreamFixture, VoiceFadeOutMuteAndPause) {
    ASSERT_TRUE(mVoice.Read("LONG"));
    mVoice.Play(0, false);
    Frames(2);
    mVoice.SetMute(true);
    // Mute forces -10000; unmuting returns to table entry 255.
    EXPECT_EQ(mVoice.GetBuffer()->GetVolume(), -10000);
    mVoice.SetMute(false);
    EXPECT_EQ(mVoice.GetBuffer()->GetVolume(), gVolumeTable[255]);
    mVoice.SetPause(true);
    std::vector<int16_t> s = Frames(3);
    EXPECT_EQ(Rms(s, 0, s.size() / 2), 0.0);
    mVoice.SetPause(false);
    s = Frames(3);
    EXPECT_GT(Rms(s, 0, s.size() / 2), 1000.0) << "resumes where it stopped";
    mVoice.Stop(500);
    // A 500 ms fade-out is still playing after 17 steps, 510 ms, and stopped after 18: the stop
    // lags one step as the fades do.
    Frames(17);
    EXPECT_TRUE(mVoice.mPlaying);
    Frames(1);
    EXPECT_FALSE(mVoice.mPlaying);
}

TEST_F(StreamFixture, ShutdownWithMusicAndVoicePlayingJoinsBothWorkers) {
    ASSERT_TRUE(mBgm.Read("LONG"));
    ASSERT_TRUE(mVoice.Read("LONG"));
    mBgm.Play(0, true);
    mVoice.Play(0, false);
    Frames(80);
    // Release comes while the voice is mid-line and the music loops; afterwards both report not
    // playing.
    mVoice.Release();
    mBgm.Release();
    EXPECT_FALSE(mBgm.mPlaying);
    EXPECT_FALSE(mVoice.mPlaying);
}

TEST(StreamNoDevice, ReadFailsAndNothingPlays) {
    CFileJoin join;
    ASSERT_TRUE(join.Initialize(soundtest::SoundFolder().c_str(), "BGM", ".OGG"));
    CBGMBuffer bgm;
    CVoiceBuffer voice;
    ASSERT_TRUE(bgm.Initialize(nullptr, &join));
    ASSERT_TRUE(voice.Initialize(nullptr, &join));
    EXPECT_FALSE(bgm.Read("TONE"));
    EXPECT_FALSE(bgm.Play(0, true));
    EXPECT_FALSE(voice.Read("TONE"));
    EXPECT_FALSE(voice.Play(0, false));
    bgm.Move(30);
    voice.Move(30);
    bgm.SetPause(true);
    voice.SetPause(true);
}

// A pulled output gives the same samples in every run, workers and all.
TEST(StreamDeterminism, PulledRunsRepeatExactly) {
    // Each run builds its own join, output and players, so the two runs share nothing but the
    // files.
    auto run = [] {
        CFileJoin bgmJoin, voiceJoin;
        EXPECT_TRUE(bgmJoin.Initialize(soundtest::SoundFolder().c_str(), "BGM", ".OGG"));
        EXPECT_TRUE(voiceJoin.Initialize(soundtest::SoundFolder().c_str(), "VOICE", ".OGG"));
        CDSound sound;
        EXPECT_TRUE(sound.InitializeOutput(plat::SoundOutput::Memory, {}, nullptr, 44100, 2, 16));
        CBGMBuffer bgm;
        CVoiceBuffer voice;
        bgm.Initialize(&sound, &bgmJoin);
        voice.Initialize(&sound, &voiceJoin);
        bgm.Read("LONG");
        bgm.Play(500, true);
        std::vector<int16_t> all;
        for (int i = 0; i < 400; ++i) {
            // The voice starts at step 20, 600 ms, and at step 200, 6 s, the music switches to the
            // 48 kHz piece, so a format change and worker refills fall inside the compared output.
            if (i == 20) voice.Read("MONO8K"), voice.Play(0, false);
            if (i == 200) bgm.Read("S48K"), bgm.Play(0, true);
            sound.Pump(30);
            std::vector<int16_t> s = sound.GetDevice()->TakeSamples();
            all.insert(all.end(), s.begin(), s.end());
            bgm.Move(30);
            voice.Move(30);
        }
        return all;
    };
    const std::vector<int16_t> a = run();
    const std::vector<int16_t> b = run();
    // 400 steps of 1323 stereo frames are 1,058,400 values.
    ASSERT_EQ(a.size(), 400u * 1323 * 2);
    EXPECT_TRUE(a == b);
}

// Damage in the middle of a piece or a line: the player ends it or skips the
// damaged part; nothing crashes, hangs or reads past the image.
TEST(StreamHostile, DamagedStreamsEndCleanly) {
    testutil::TempDir dir;
    testutil::MakeDir(dir / "BGM");
    const std::string tone = testutil::ReadFile(soundtest::SoundFolder() + "BGM/LONG.OGG");
    for (int k = 0; k < 6; ++k) {
        std::string bent = tone;
        // Each copy is damaged from a quarter of the way in plus k * 977 bytes, every 1500 + k *
        // 311 bytes, with mask 0x11 shifted by k % 4: 0x11, 0x22, 0x44 or 0x88.
        for (size_t i = bent.size() / 4 + size_t(k) * 977; i < bent.size(); i += 1500 + size_t(k) * 311)
            bent[i] = char(bent[i] ^ (0x11 << (k % 4)));
        testutil::WriteFile(dir / ("BGM/D" + std::to_string(k) + ".OGG"), bent);
    }
    CFileJoin join;
    ASSERT_TRUE(join.Initialize(dir.Path().c_str(), "BGM", ".OGG"));
    CDSound sound;
    ASSERT_TRUE(sound.InitializeOutput(plat::SoundOutput::Memory, {}, nullptr, 44100, 2, 16));
    CBGMBuffer bgm;
    CVoiceBuffer voice;
    ASSERT_TRUE(bgm.Initialize(&sound, &join));
    // The voice player reads from the same BGM join, so both players get every damaged file.
    ASSERT_TRUE(voice.Initialize(&sound, &join));
    for (int k = 0; k < 6; ++k) {
        const std::string name = "D" + std::to_string(k);
        // Even-numbered files loop as music; each file gets 150 steps, 4.5 s, whether or not the
        // Reads succeed.
        if (bgm.Read(name.c_str())) bgm.Play(0, k % 2 == 0);
        if (voice.Read(name.c_str())) voice.Play(0, false);
        for (int f = 0; f < 150; ++f) {
            sound.Pump(30);
            sound.GetDevice()->TakeSamples();
            bgm.Move(30);
            voice.Move(30);
        }
    }
    bgm.Release();
    voice.Release();
}

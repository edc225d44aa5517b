// Volume table, CDSound and the sound-effect player.

#include <gtest/gtest.h>

#include "platform/mixer/Mixer.h"
#include "resource/FileJoin.h"
#include "sound/DSound.h"
#include "sound/SEBuffer.h"
#include "sound/SoundTestUtil.h"
#include "sound/VolumeTable.h"

using soundtest::Rms;

// Each pair is an index into gVolumeTable and its stored attenuation: index 0 is -10000 and values
// rise to 0 at index 499, so the table holds at least 500 entries.
TEST(VolumeTable, FixedAndComputedEntries) {
    const std::pair<int, int32_t> cases[] = {{0, -10000}, {1, -6224}, {2, -5526}, {3, -5115}, {10, -3912},
                                             {128, -1362}, {250, -693}, {255, -673}, {498, -3},  {499, 0}};
    for (auto [i, v] : cases) EXPECT_EQ(gVolumeTable[size_t(i)], v) << i;
    // VolumeAttenuation(300) returns entry 255's value, so inputs above 255 are clamped rather
    // than read further up the table.
    EXPECT_EQ(VolumeAttenuation(300), -673) << "volumes are bytes: 255 is full";
}

namespace {

// The player is handed pointers to the join and the output, so SetUp initialises it last; declared
// in this order, the members are destroyed player first.
class SEFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mJoin.Initialize(soundtest::SoundFolder().c_str(), "SE", ".OGG"));
        ASSERT_TRUE(mSound.InitializeOutput(plat::SoundOutput::Memory, {}, nullptr, 44100, 2, 16));
        ASSERT_TRUE(mSE.Initialize(&mSound, &mJoin));
    }
    // Mixes `ms` of sound and moves the player by it, as a frame does.
    std::vector<int16_t> Frames(int count, uint32_t ms = 30) {
        // At 44100 Hz a 30 ms step is 1323 stereo frames; samples are taken before Move, so they
        // carry the state left by the previous Move.
        std::vector<int16_t> all;
        for (int i = 0; i < count; ++i) {
            mSound.Pump(ms);
            std::vector<int16_t> s = mSound.GetDevice()->TakeSamples();
            all.insert(all.end(), s.begin(), s.end());
            mSE.Move(ms);
        }
        return all;
    }
    // This is the platform buffer's attenuation, a table value, not the slot's volume field, which
    // the tests see run from 0 to 255.
    int32_t BufferVolume(int32_t h) { return mSE.GetSlot(h)->pBuffer->GetVolume(); }

    CFileJoin mJoin;
    CDSound mSound;
    CSEBuffer mSE;
};

}  // namespace

TEST_F(SEFixture, SameNameSharesOneDecodedBufferAndPlaysTwiceAtOnce) {
    const int32_t a = mSE.Read("TONE");
    const int32_t b = mSE.Read("tone");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    // Names match without regard to case, so both handles use one cache entry with two references,
    // and their mix buffers share sample memory.
    EXPECT_EQ(mSE.GetSlot(a)->source, mSE.GetSlot(b)->source);
    EXPECT_EQ(mSE.GetCacheEntry(mSE.GetSlot(a)->source).refCount, 2);
    auto* ma = dynamic_cast<plat::mixer::MixBuffer*>(mSE.GetSlot(a)->pBuffer.get());
    auto* mb = dynamic_cast<plat::mixer::MixBuffer*>(mSE.GetSlot(b)->pBuffer.get());
    EXPECT_EQ(ma->SampleMemory(), mb->SampleMemory());
    // With the extension the name is another cache entry.
    const int32_t c = mSE.Read("TONE.OGG");
    ASSERT_NE(c, 0);
    EXPECT_NE(mSE.GetSlot(c)->source, mSE.GetSlot(a)->source);

    ASSERT_TRUE(mSE.Play(a, 0, false));
    const double one = Rms(Frames(5), 441, 4410);
    mSE.Stop(a, 0);
    Frames(1);
    ASSERT_TRUE(mSE.Play(a, 0, false));
    ASSERT_TRUE(mSE.Play(b, 0, false));
    const double two = Rms(Frames(5), 441, 4410);
    // The level is taken over frames 441 to 4410, 10 to 100 ms in; two copies started in one step
    // add in phase, doubling the RMS.
    EXPECT_NEAR(two / one, 2.0, 0.05);
    // Freeing one leaves the other playable.
    mSE.Free(b);
    EXPECT_EQ(mSE.GetCacheEntry(mSE.GetSlot(a)->source).refCount, 1);
    EXPECT_TRUE(mSE.Play(a, 0, false));
    EXPECT_FALSE(mSE.Play(b, 0, false));
}

TEST_F(SEFixture, AllSlotsInUseGivesZero) {
    // Each Read takes a new slot even for the same name; handles run 1 to 256, the 257th Read gets
    // 0, and a freed handle is handed out again.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(mSE.Read("SHORT"), i + 1);
    EXPECT_EQ(mSE.Read("SHORT"), 0);
    mSE.Free(17);
    EXPECT_EQ(mSE.Read("SHORT"), 17);
}

TEST_F(SEFixture, FadeInReachesFullVolumeAndFollowsTheMasterVolume) {
    mSE.SetVolume(128);
    const int32_t h = mSE.Read("LONG");
    ASSERT_TRUE(mSE.Play(h, 1000, false));
    EXPECT_EQ(BufferVolume(h), gVolumeTable[128]) << "a fade-in starts at the slot's full volume";
    Frames(1);
    EXPECT_EQ(mSE.GetSlot(h)->volume, 0);
    Frames(16);  // 510 ms of fade counted
    // The first Move leaves volume 0; after 17 steps, 510 ms counted, it is 480 * 255 / 1000 =
    // 122, one step behind the count.
    EXPECT_EQ(mSE.GetSlot(h)->volume, 480 * 255 / 1000);
    Frames(20);
    EXPECT_EQ(mSE.GetSlot(h)->volume, 255);
    EXPECT_EQ(mSE.GetFadeMode(h), 0);
    EXPECT_EQ(BufferVolume(h), gVolumeTable[128]);
    mSE.SetMute(true);
    EXPECT_EQ(BufferVolume(h), -10000);
    mSE.SetMute(false);
    EXPECT_EQ(BufferVolume(h), gVolumeTable[128]);
}

TEST_F(SEFixture, FadeOutStopsAndSkipFadeFinishesAtOnce) {
    const int32_t h = mSE.Read("LONG");
    mSE.Play(h, 0, true);
    mSE.Stop(h, 300);
    Frames(5);
    EXPECT_EQ(mSE.GetFadeMode(h), 2);
    EXPECT_TRUE(mSE.IsPlay(h));
    Frames(7);
    // After 12 steps, 360 ms, the 300 ms fade-out is done, yet the sound stops only in the next
    // step.
    EXPECT_EQ(mSE.GetFadeMode(h), 0);
    Frames(1);
    EXPECT_FALSE(mSE.IsPlay(h));
    // The wait command's skip ends a fade in the next Move.
    mSE.Play(h, 5000, false);
    mSE.SetSkipFade(h);
    Frames(1);
    // The 5000 ms fade-in is cut short: one Move after SetSkipFade the volume is already 255.
    EXPECT_EQ(mSE.GetSlot(h)->volume, 255);
}

TEST_F(SEFixture, SoundEndingDuringItsFadeOutSimplyEnds) {
    const int32_t h = mSE.Read("SHORT");
    mSE.Play(h, 0, false);
    mSE.Stop(h, 5000);
    // SHORT lasts 0.3 s, so after 15 steps, 450 ms, it has ended by itself long before the 5000 ms
    // fade could finish.
    Frames(15);
    EXPECT_FALSE(mSE.IsPlay(h));
    EXPECT_EQ(mSE.GetFadeMode(h), 2) << "the fade is left as it was";
    const std::vector<int16_t> later = Frames(5);
    EXPECT_EQ(Rms(later, 0, later.size() / 2), 0.0) << "not played again";
}

TEST_F(SEFixture, AutoFreeSlotIsFreeAfterTheSoundEnds) {
    const int32_t h = mSE.PlayAutoFree("SHORT", 0);
    ASSERT_NE(h, 0);
    const std::vector<int16_t> s = Frames(5);
    EXPECT_GT(Rms(s, 0, 441 * 2), 1000.0);
    EXPECT_TRUE(mSE.IsPlay(h));
    Frames(10);
    EXPECT_FALSE(mSE.IsPlay(h));
    EXPECT_EQ(mSE.GetSlot(h)->pBuffer, nullptr);
}

TEST_F(SEFixture, LoopGoesOnThroughPauseAndSoundsStartedWhilePausedStaySilent) {
    const int32_t loop = mSE.Read("SHORT");
    mSE.Play(loop, 0, true);
    Frames(20);  // 600 ms: twice round
    EXPECT_TRUE(mSE.IsPlay(loop));
    // Pause nests: after two SetPause(true) one SetPause(false) leaves output silent, and a sound
    // started in between is never heard even once the pause ends.
    mSE.SetPause(true);
    mSE.SetPause(true);
    const int32_t quiet = mSE.Read("TONE");
    mSE.Play(quiet, 0, false);
    mSE.SetPause(false);  // still paused: nested
    std::vector<int16_t> paused = Frames(3);
    EXPECT_EQ(Rms(paused, 0, paused.size() / 2), 0.0);
    mSE.SetPause(false);
    Frames(1);
    EXPECT_TRUE(mSE.IsPlay(loop));
    EXPECT_FALSE(mSE.IsPlay(quiet));
    mSE.Stop(loop, 0);
    std::vector<int16_t> after = Frames(3);
    EXPECT_EQ(Rms(after, 0, after.size() / 2), 0.0) << "the one started while paused never sounds";
}

TEST_F(SEFixture, SweepDropsUnusedDecodedSounds) {
    const int32_t h = mSE.Read("SHORT");
    const int entry = mSE.GetSlot(h)->source;
    mSE.Free(h);
    EXPECT_NE(mSE.GetCacheEntry(entry).pBuffer, nullptr);
    // Only Move drives the sweep: 340 steps of 30 ms, 10.2 s with no mixing, drop the freed
    // entry's decoded buffer, which is still held just after Free.
    for (int i = 0; i < 340; ++i) mSE.Move(30);  // 10.2 s
    EXPECT_EQ(mSE.GetCacheEntry(entry).pBuffer, nullptr);
}

TEST_F(SEFixture, UnusualFormatsPlayAndBadFilesAreNotLoaded) {
    for (const char* name : {"MONO8K", "S48K", "SIX"}) {
        const int32_t h = mSE.Read(name);
        ASSERT_NE(h, 0) << name;
        mSE.Play(h, 0, false);
        const std::vector<int16_t> s = Frames(3);
        EXPECT_GT(Rms(s, 0, s.size() / 2), 1000.0) << name;
        mSE.Free(h);
    }
    for (const char* name : {"BAD", "EMPTY", "NOTOGG", "MISSING", "A_NAME_OF_THIRTY_TWO_CHARACTERS_"})
        EXPECT_EQ(mSE.Read(name), 0) << name;
    EXPECT_EQ(mSE.PlayAutoFree("BAD", 0), 0);
}

TEST_F(SEFixture, TruncatedAndCorruptedStreamsNeverCrash) {
    const std::vector<uint8_t> tone = soundtest::ReadSound("TONE.OGG");
    for (size_t cut = 0; cut < tone.size(); cut += 97) {
        auto b = mSE.OggDecode(std::span(tone.data(), cut));
        if (b) EXPECT_GT(b->GetSize(), 0u);
    }
    std::vector<uint8_t> bent = tone;
    // The copy is never restored, so damage accumulates: each pass flips one more byte, every 131
    // bytes from offset 200, and decodes the whole stream again.
    for (size_t i = 200; i < bent.size(); i += 131) {
        bent[i] ^= 0x5A;
        auto b = mSE.OggDecode(bent);
        if (b) EXPECT_GT(b->GetSize(), 0u);
    }
}

TEST(SEBufferNoDevice, EverythingIsHarmless) {
    CFileJoin join;
    ASSERT_TRUE(join.Initialize(soundtest::SoundFolder().c_str(), "SE", ".OGG"));
    CDSound sound;
    // The None output fails to initialise and the player gets no output at all; every call must
    // then return 0 or false, or do nothing.
    EXPECT_FALSE(sound.InitializeOutput(plat::SoundOutput::None, {}, nullptr, 44100, 2, 16));
    CSEBuffer se;
    ASSERT_TRUE(se.Initialize(nullptr, &join));
    EXPECT_EQ(se.Read("TONE"), 0);
    EXPECT_EQ(se.PlayAutoFree("TONE", 0), 0);
    EXPECT_FALSE(se.Play(1, 0, false));
    EXPECT_FALSE(se.IsPlay(1));
    EXPECT_EQ(se.GetFadeMode(0), 0);
    se.Stop(1, 100);
    se.Free(1);
    se.SetPause(true);
    se.Move(30);
}

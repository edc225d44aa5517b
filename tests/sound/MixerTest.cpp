// The portable mixer: volume, resampling, loops, duplicates, lock regions,
// notifications, and the pulled outputs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "TestUtil.h"
#include "platform/SoundDevice.h"
#include "platform/mixer/Mixer.h"

using namespace plat;

namespace {

// Each test builds its own running core, and Pull calls Mix directly on the test thread, so output
// depends only on the calls the test makes.
struct Fixture {
    std::shared_ptr<mixer::Core> core = std::make_shared<mixer::Core>(44100, 2, 512);
    Fixture() { core->SetRunning(true); }

    std::unique_ptr<mixer::MixBuffer> Make(uint32_t rate, uint16_t channels, const std::vector<int16_t>& samples,
                                           uint32_t flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY) {
        const WaveFormat f = MakePcm16Format(rate, channels);
        // The size is the sample count times two bytes, so the buffer holds exactly the given
        // 16-bit samples.
        auto b = std::make_unique<mixer::MixBuffer>(core, f, uint32_t(samples.size() * 2), flags, false);
        Fill(*b, samples);
        return b;
    }
    static void Fill(SoundBuffer& b, const std::vector<int16_t>& samples) {
        void* p1 = nullptr;
        uint32_t n1 = 0;
        // DSBLOCK_ENTIREBUFFER yields one region of the buffer's full size, which the copy then
        // fills; samples must match that size.
        ASSERT_TRUE(b.Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER));
        std::memcpy(p1, samples.data(), n1);
        ASSERT_TRUE(b.Unlock(p1, n1, nullptr, 0));
    }
    std::vector<int16_t> Pull(uint32_t frames, std::vector<mixer::FiredEvent>* fired = nullptr) {
        // frames × 2 because the core mixes to stereo.
        std::vector<int16_t> out(size_t(frames) * 2);
        core->Mix(out.data(), frames, fired);
        return out;
    }
};

std::vector<int16_t> Constant(size_t frames, int16_t l, int16_t r) {
    std::vector<int16_t> s;
    for (size_t i = 0; i < frames; ++i) s.push_back(l), s.push_back(r);
    return s;
}

}  // namespace

TEST(Mixer, VolumeIsTenToTheVolumeOverTwoThousand) {
    struct Case {
        int32_t volume;
        double gain;
    };
    // Gain is 10^(volume / 2000): -600 gives 10^-0.3 ≈ 0.50119, -2000 gives 0.1, and -10000 is
    // expected to give 0.
    const Case cases[] = {{0, 1.0}, {-600, 0.50119}, {-2000, 0.1}, {-673, 0.46081}, {-10000, 0.0}};
    for (const Case& c : cases) {
        Fixture fx;
        auto b = fx.Make(44100, 2, Constant(1000, 20000, -20000));
        ASSERT_TRUE(b->SetVolume(c.volume));
        ASSERT_TRUE(b->Play(0));
        const std::vector<int16_t> out = fx.Pull(100);
        // Index 10 is frame 5's left sample, index 11 its right.
        EXPECT_NEAR(out[10], 20000 * c.gain, 1.0) << c.volume;
        EXPECT_NEAR(out[11], -20000 * c.gain, 1.0) << c.volume;
    }
    Fixture fx;
    auto b = fx.Make(44100, 2, Constant(10, 1, 1));
    // Volumes above 0 or below -10000 are refused.
    EXPECT_FALSE(b->SetVolume(1));
    EXPECT_FALSE(b->SetVolume(-10001));
}

TEST(Mixer, FadeStepsGlideSampleBySampleAndLargeChangesCut) {
    Fixture fx;
    auto b = fx.Make(44100, 2, Constant(44100, 20000, 20000));
    ASSERT_TRUE(b->Play(DSBPLAY_LOOPING));
    fx.Pull(100);
    // A fade's step (0 to -200: gain 1 to 0.794) glides over 30 ms (1323
    // frames) in even steps instead of one jump.
    ASSERT_TRUE(b->SetVolume(-200));
    EXPECT_EQ(b->GetVolume(), -200);
    const std::vector<int16_t> glide = fx.Pull(1400);
    // end is 20000 × 10^-0.1 ≈ 15887, so frame 661 should sit near 17943, and each frame moves by
    // about 3.1, hence the limit of 4 between neighbours.
    const double end = 20000 * std::pow(10.0, -200 / 2000.0);
    EXPECT_GT(glide[0], 19990);
    EXPECT_NEAR(glide[2 * 661], (20000 + end) / 2, 4.0);
    EXPECT_NEAR(glide[2 * 1322], end, 1.0);
    EXPECT_NEAR(glide[2 * 1399], end, 1.0);
    for (size_t i = 2; i < glide.size(); i += 2) ASSERT_LE(std::abs(glide[i] - glide[i - 2]), 4) << i / 2;
    // Muting is a cut, at once.
    ASSERT_TRUE(b->SetVolume(-10000));
    // -10000 skips the glide, so the very next frame is already 0.
    EXPECT_EQ(fx.Pull(1)[0], 0);
}

TEST(Mixer, SameRatePlaysBitExactOnceThenStopsAndRewinds) {
    Fixture fx;
    std::vector<int16_t> ramp;
    for (int i = 0; i < 300; ++i) ramp.push_back(int16_t(i * 10)), ramp.push_back(int16_t(-i * 10));
    auto b = fx.Make(44100, 2, ramp);
    // Without looping, output after the 300 source frames is silence, PLAYING clears and the play
    // position returns to 0.
    b->Play(0);
    const std::vector<int16_t> out = fx.Pull(400);
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), out.begin()));
    for (size_t i = ramp.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(b->GetStatus() & DSBSTATUS_PLAYING, 0u);
    uint32_t play = 1;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
}

TEST(Mixer, ResamplesByLinearInterpolationAndMapsChannels) {
    // 22050 Hz mono: every source frame becomes two, the second halfway.
    Fixture fx;
    // At 22050 Hz each output frame advances half a source frame; past the last sample the
    // interpolation runs toward 0, giving 150 and then 0.
    auto b = fx.Make(22050, 1, {0, 100, 200, 300});
    b->Play(0);
    const std::vector<int16_t> out = fx.Pull(10);
    const int16_t want[] = {0, 0, 50, 50, 100, 100, 150, 150, 200, 200, 250, 250, 300, 300, 150, 150, 0, 0};
    for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(out[i], want[i]) << i;
    // 48 kHz plays faster: 4800 frames last 4410 output frames.
    Fixture fx2;
    // 48000 / 44100 ≈ 1.088 source frames per output frame, so 4800 frames last 4800 × 44100 /
    // 48000 = 4410 output frames: frame 4408 still sounds and 4411 is silent.
    auto c = fx2.Make(48000, 2, Constant(4800, 1000, 1000));
    c->Play(0);
    const std::vector<int16_t> o2 = fx2.Pull(5000);
    EXPECT_EQ(o2[2 * 4408], 1000);
    EXPECT_EQ(o2[2 * 4411], 0);
    // Six channels: even channels to the left, odd to the right.
    Fixture fx3;
    // One six-channel frame: 300, 600 and 900 average to 600 on the left, and 30, 60 and 90 to 60
    // on the right.
    auto d = fx3.Make(44100, 6, {300, 30, 600, 60, 900, 90});
    d->Play(0);
    const std::vector<int16_t> o3 = fx3.Pull(1);
    EXPECT_EQ(o3[0], 600);
    EXPECT_EQ(o3[1], 60);
}

TEST(Mixer, LoopRepeatsWithoutGapAndStopEnds) {
    Fixture fx;
    std::vector<int16_t> s;
    for (int i = 0; i < 100; ++i) s.push_back(int16_t(i + 1)), s.push_back(int16_t(i + 1));
    auto b = fx.Make(44100, 2, s);
    b->Play(DSBPLAY_LOOPING);
    EXPECT_EQ(b->GetStatus(), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    const std::vector<int16_t> out = fx.Pull(350);
    // The 100 frames hold 1..100, so output frame i must equal i % 100 + 1 across the wraps at
    // 100, 200 and 300.
    for (size_t i = 0; i < 350; ++i) ASSERT_EQ(out[2 * i], int16_t(i % 100 + 1)) << i;
    b->Stop();
    const std::vector<int16_t> after = fx.Pull(10);
    EXPECT_EQ(after[0], 0);
    // Stop keeps the position: playing on continues where it was.
    b->Play(0);
    // 350 looped frames leave the position at frame 50 (350 mod 100), whose value is 51.
    EXPECT_EQ(fx.Pull(1)[0], 51);
}

TEST(Mixer, DuplicatesShareSamplesWithOwnPositionAndVolume) {
    Fixture fx;
    auto a = fx.Make(44100, 2, Constant(1000, 1000, 1000));
    // Copying a buffer duplicates it: the copy shares the sample memory but keeps its own position
    // and volume.
    mixer::MixBuffer dup(*a);
    EXPECT_EQ(dup.SampleMemory(), a->SampleMemory());
    a->Play(0);
    dup.Play(0);
    // Both copies play 1000 at once, so the sums reach 2000.
    EXPECT_EQ(fx.Pull(10)[0], 2000);  // the same sound twice at once
    dup.SetVolume(-10000);
    EXPECT_EQ(fx.Pull(10)[0], 1000);
    // A change of the shared samples reaches both.
    Fixture::Fill(*a, Constant(1000, 7, 7));
    // After the refill both copies read 7, and unmuting the duplicate brings the sum to 14.
    dup.SetVolume(0);
    EXPECT_EQ(fx.Pull(1)[0], 14);
    // Releasing the original leaves the duplicate playing.
    a.reset();
    // With the original released, the duplicate alone gives 7.
    EXPECT_EQ(fx.Pull(1)[0], 7);
}

TEST(Mixer, LockGivesTwoRegionsWhenTheRangeWraps) {
    Fixture fx;
    auto b = fx.Make(44100, 2, Constant(100, 0, 0));  // 400 bytes
    void *p1, *p2;
    uint32_t n1, n2;
    // Offset 300 plus 200 bytes runs past the 400-byte end, so the lock splits into bytes 300..399
    // and 0..99.
    ASSERT_TRUE(b->Lock(300, 200, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 100u);
    EXPECT_FALSE(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0)) << "one lock at a time";
    std::memset(p1, 0x11, n1);
    std::memset(p2, 0x22, n2);
    ASSERT_TRUE(b->Unlock(p1, n1, p2, n2));
    b->Play(0);
    const std::vector<int16_t> out = fx.Pull(100);
    // Bytes 0..99 are frames 0..24 (4 bytes per frame) and hold 0x22 in every byte, so every
    // sample there is 0x2222; bytes 300..399 are frames 75..99, filled with 0x11.
    EXPECT_EQ(out[0], 0x2222);
    EXPECT_EQ(out[2 * 24 + 1], 0x2222);
    EXPECT_EQ(out[2 * 25], 0);
    EXPECT_EQ(out[2 * 75], 0x1111);
    // Out-of-range requests are refused.
    EXPECT_FALSE(b->Lock(400, 4, &p1, &n1, &p2, &n2, 0));
    // Offset 400 is refused as it equals the size, and so is a length of 401 bytes, which exceeds
    // it.
    EXPECT_FALSE(b->Lock(0, 401, &p1, &n1, &p2, &n2, 0));
    EXPECT_FALSE(b->SetCurrentPosition(401));
}

TEST(Mixer, NotificationsFireWhenThePositionReachesThem) {
    Fixture fx;
    auto b = fx.Make(44100, 2, Constant(400, 1, 1));  // 1600 bytes, quarters of 100 frames
    auto events = std::make_shared<EventGroup>(4);
    PositionNotify n[4];
    // Offsets 396, 796, 1196 and 1596 are the last frame of each 400-byte quarter (frames 99, 199,
    // 299, 399), each carrying event index i.
    for (int i = 0; i < 4; ++i) n[i] = {uint32_t(400 * (i + 1) - 4), events, i};
    ASSERT_TRUE(b->SetNotificationPositions(n));
    b->Play(DSBPLAY_LOOPING);
    std::vector<mixer::FiredEvent> fired;
    fx.Pull(99, &fired);
    EXPECT_TRUE(fired.empty());
    // The 100th pulled frame is frame 99, which holds offset 396.
    fx.Pull(1, &fired);  // frame 99 is reached
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].index, 0);
    EXPECT_TRUE(events->IsSet(0));
    fired.clear();
    fx.Pull(300, &fired);  // through frames 100..399, the last at the buffer's end
    ASSERT_EQ(fired.size(), 3u);
    // Event 0 is still set from the first quarter, so WaitAny reports it ahead of 1, 2 and 3.
    EXPECT_EQ(events->WaitAny(0), 0) << "the lowest set event comes first";
    events->Reset(0);
    EXPECT_EQ(events->WaitAny(0), 1);
    // Wrapping past the end reaches the first quarter's again.
    for (int i = 0; i < 4; ++i) events->Reset(i);
    fired.clear();
    // The loop has wrapped to frame 0, and 150 more frames cross frame 99 once more, firing only
    // event 0.
    fx.Pull(150, &fired);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].index, 0);
    // A buffer without the capability, or offsets outside it, refuse notifications.
    auto plain = fx.Make(44100, 2, Constant(10, 0, 0), DSBCAPS_CTRLVOLUME);
    EXPECT_FALSE(plain->SetNotificationPositions(n));
    b->Stop();
    PositionNotify outside {1600, events, 0};
    // Offset 1600 equals the buffer size, so it lies outside the buffer.
    EXPECT_FALSE(b->SetNotificationPositions({&outside, 1}));
}

TEST(Mixer, EventGroupWaitsAcrossThreads) {
    EventGroup g(4);
    // No event is set, so the 10 ms wait times out with -1.
    EXPECT_EQ(g.WaitAny(10), -1);
    std::thread t([&] { g.Set(2); });
    EXPECT_EQ(g.WaitAny(5000), 2);
    t.join();
    std::thread r([&] { g.Reset(2); });
    // WaitReset returns true once the other thread clears index 2.
    EXPECT_TRUE(g.WaitReset(2, 5000));
    r.join();
    // The group has four events, so index 9 is outside it.
    g.Set(9);  // out of range: nothing
    EXPECT_EQ(g.WaitAny(0), -1);
}

TEST(Mixer, PulledOutputCountsMillisecondsExactlyAndWritesWav) {
    auto dev = OpenSoundDevice(SoundOutput::Memory);
    ASSERT_TRUE(dev);
    auto primary = dev->CreateSoundBuffer({DSBCAPS_PRIMARYBUFFER, 0, nullptr});
    ASSERT_TRUE(primary);
    primary->Play(DSBPLAY_LOOPING);
    // 21 ms at 44100 Hz is 926.1 frames; only 926 whole frames come out, and the next check shows
    // the fraction is carried, not lost.
    for (int i = 0; i < 3; ++i) dev->Pump(7);  // 21 ms = 926.1 frames
    EXPECT_EQ(dev->TakeSamples().size(), 926u * 2);
    for (int i = 0; i < 100; ++i) dev->Pump(30);
    // 3021 ms in all is 133226.1 frames; taking away the 926 already taken leaves 132300, so no
    // fraction is dropped across the 103 pumps.
    EXPECT_EQ(dev->TakeSamples().size(), 132300u * 2);  // 3021 ms = 133226 frames in all

    testutil::TempDir dir;
    const std::string path = dir / "out.wav";
    {
        // The device is destroyed at the end of this block, before the file is read back.
        auto wav = OpenSoundDevice(SoundOutput::WavFile, path);
        ASSERT_TRUE(wav);
        auto p = wav->CreateSoundBuffer({DSBCAPS_PRIMARYBUFFER, 0, nullptr});
        p->Play(DSBPLAY_LOOPING);
        const WaveFormat f = MakePcm16Format(44100, 2);
        auto b = wav->CreateSoundBuffer({DSBCAPS_CTRLVOLUME, 4000, &f});
        ASSERT_TRUE(b);
        Fixture::Fill(*b, Constant(1000, 1234, -1234));
        b->Play(0);
        wav->Pump(1000);
    }
    const std::string data = testutil::ReadFile(path);
    // One second at 44100 Hz in 16-bit stereo is 44100 × 4 bytes after the 44-byte header,
    // although the buffer holds only 1000 frames.
    ASSERT_EQ(data.size(), 44u + 44100u * 4);
    EXPECT_EQ(data.substr(0, 4), "RIFF");
    EXPECT_EQ(data.substr(36, 4), "data");
    uint32_t dataSize;
    // Bytes 40..43 hold the data chunk's size.
    std::memcpy(&dataSize, data.data() + 40, 4);
    EXPECT_EQ(dataSize, 44100u * 4);
    int16_t first;
    std::memcpy(&first, data.data() + 44, 2);
    EXPECT_EQ(first, 1234);

    // No output at all and an unwritable path both give no device.
    EXPECT_FALSE(OpenSoundDevice(SoundOutput::None));
    EXPECT_FALSE(OpenSoundDevice(SoundOutput::WavFile, "/nonexistent/dir/x.wav"));
}

#pragma once
// Internal to the platform layer: the portable software mixer behind
// plat::SoundDevice. One Core per device mixes every registered buffer into
// the output; outputs (card, WAV file, memory) only pull from it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/SoundDevice.h"

namespace plat::mixer {

class MixBuffer;

// An event a pull has set; pulled outputs wait until its worker resets it.
struct FiredEvent {
    std::shared_ptr<EventGroup> events;
    int index = 0;
};

class Core {
public:
    Core(uint32_t rate, uint32_t channels, uint32_t periodFrames);
    // Mixes `frames` frames into `out` (interleaved, Channels() per frame).
    // Notifications reached are set and, when `fired` is given, listed there.
    void Mix(int16_t* out, uint32_t frames, std::vector<FiredEvent>* fired);
    uint32_t Rate() const { return mRate; }
    uint32_t Channels() const { return mChannels; }
    uint32_t PeriodFrames() const { return mPeriodFrames; }
    double MixSeconds() const;

    // Called by buffers.
    void Register(MixBuffer* buffer);
    void Unregister(MixBuffer* buffer);
    std::mutex& Mutex() { return mMutex; }
    // Primary buffer: output format (pulled outputs only) and running state.
    bool SetOutputFormat(uint32_t rate, uint32_t channels, bool fixedRate);
    void SetRunning(bool running);
    bool IsRunning() const { return mRunning; }

private:
    mutable std::mutex mMutex;
    std::vector<MixBuffer*> mBuffers;
    std::vector<float> mAcc;
    uint32_t mRate;
    uint32_t mChannels;
    uint32_t mPeriodFrames;
    bool mRunning = false;
    double mMixSeconds = 0;
};

class MixBuffer final : public SoundBuffer {
public:
    // A new secondary buffer of `bytes` bytes of silence, or the primary
    // buffer when `primary`.
    MixBuffer(std::shared_ptr<Core> core, const WaveFormat& format, uint32_t bytes, uint32_t flags,
              bool primary);
    // A duplicate sharing `original`'s samples.
    explicit MixBuffer(const MixBuffer& original);
    ~MixBuffer() override;

    bool GetFormat(WaveFormat& format) const override;
    bool SetFormat(const WaveFormat& format) override;
    uint32_t GetSize() const override { return mBytes; }
    bool Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2,
              uint32_t flags) override;
    bool Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2) override;
    bool Play(uint32_t flags) override;
    bool Stop() override;
    uint32_t GetStatus() const override;
    bool SetVolume(int32_t volume) override;
    int32_t GetVolume() const override;
    bool SetCurrentPosition(uint32_t bytes) override;
    bool GetCurrentPosition(uint32_t* play, uint32_t* write) const override;
    bool Restore() override { return true; }
    bool SetNotificationPositions(std::span<const PositionNotify> positions) override;

    bool IsPrimary() const { return mPrimary; }
    const std::shared_ptr<Core>& GetCore() const { return mCore; }
    // Under the core's lock: adds this buffer's next `frames` output frames
    // (stereo) into `acc`.
    void MixInto(float* acc, uint32_t frames, uint32_t outRate, std::vector<FiredEvent>* fired);
    // Whether two buffers share sample memory (tests).
    const void* SampleMemory() const { return mData.get(); }

private:
    void Notify(uint64_t startFrame, uint64_t endFrame, std::vector<FiredEvent>* fired);

    std::shared_ptr<Core> mCore;
    std::shared_ptr<std::vector<int16_t>> mData;  // shared by duplicates
    WaveFormat mFormat {};
    uint32_t mBytes = 0;
    uint32_t mFrames = 0;  // whole sample frames in the buffer
    uint32_t mFlags = 0;
    bool mPrimary = false;

    uint64_t mPos = 0;  // play position in source frames, 32.32 fixed point
    bool mPlaying = false;
    bool mLooping = false;
    int32_t mVolume = 0;
    float mGain = 1.0f;  // the volume's gain, reached at the end of a glide
    // A small change while playing (a fade's step) glides to mGain over the
    // next 30 ms, sample by sample, instead of stepping: no zipper ticks.
    float mAppliedGain = 1.0f;  // the gain of the last mixed frame
    float mGlideFrom = 1.0f;
    uint32_t mGlideDone = 0, mGlideFrames = 0;
    bool mGlidePending = false;  // set by SetVolume, sized by the next mix
    std::vector<PositionNotify> mNotify;

    std::vector<uint8_t> mStaging;  // the locked regions until Unlock
    bool mLocked = false;
    uint32_t mLockOffset = 0, mLockN1 = 0, mLockN2 = 0;
};

}  // namespace plat::mixer

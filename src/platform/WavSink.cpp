// Pulled outputs: a WAV file for --audio-out, or memory for tests. The engine
// pulls them by its own clock (SoundDevice::Pump with the frame's move time),
// so a --fixed-step run writes the same file every time.

#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/mixer/Mixer.h"
#include "platform/mixer/Outputs.h"

namespace plat::mixer {

namespace {

static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");

// How long a pull waits for a worker to finish the refill it started.
constexpr int32_t kRefillWaitMs = 5000;

void PutLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void PutLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

class PulledDevice final : public DeviceBase {
public:
    PulledDevice(std::shared_ptr<Core> core, std::FILE* file)
        : DeviceBase(std::move(core), false), mFile(file) {
        if (mFile) WriteHeader();
    }
    ~PulledDevice() override {
        if (mFile) {
            WriteHeader();
            std::fclose(mFile);
        }
    }

    SoundOutput Output() const override { return mFile ? SoundOutput::WavFile : SoundOutput::Memory; }

    void Pump(uint32_t ms) override {
        mPumpedMs += ms;
        const uint64_t target = mPumpedMs * mCore->Rate() / 1000;
        if (target > mPumpedFrames) PumpFrames(uint32_t(target - mPumpedFrames));
    }

    void PumpFrames(uint32_t frames) override {
        mPumpedFrames += frames;
        const uint32_t channels = mCore->Channels();
        while (frames > 0) {
            const uint32_t n = std::min(frames, kPeriodFrames);
            mChunk.resize(size_t(n) * channels);
            mFired.clear();
            mCore->Mix(mChunk.data(), n, &mFired);
            // Refills started by this chunk finish before the next one is
            // mixed: streaming then lands at the same place in every run.
            for (const FiredEvent& e : mFired) e.events->WaitReset(e.index, kRefillWaitMs);
            mFired.clear();
            if (mFile) {
                std::fwrite(mChunk.data(), sizeof(int16_t), mChunk.size(), mFile);
                mDataBytes += uint64_t(mChunk.size()) * 2;
                // Keep the header current about once a second so that an
                // interrupted run still leaves a readable file.
                mSinceHeader += n;
                if (mSinceHeader >= mCore->Rate()) {
                    mSinceHeader = 0;
                    WriteHeader();
                }
            } else {
                mMemory.insert(mMemory.end(), mChunk.begin(), mChunk.end());
            }
            frames -= n;
        }
    }

    std::vector<int16_t> TakeSamples() override {
        std::vector<int16_t> out;
        out.swap(mMemory);
        return out;
    }

private:
    void WriteHeader() {
        uint8_t h[44];
        const uint32_t channels = mCore->Channels();
        const uint32_t rate = mCore->Rate();
        const uint32_t data = mDataBytes > 0xFFFFFFD0u ? 0xFFFFFFD0u : uint32_t(mDataBytes);
        std::memcpy(h, "RIFF", 4);
        PutLE32(h + 4, 36 + data);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        PutLE32(h + 16, 16);
        PutLE16(h + 20, 1);
        PutLE16(h + 22, uint16_t(channels));
        PutLE32(h + 24, rate);
        PutLE32(h + 28, rate * channels * 2);
        PutLE16(h + 32, uint16_t(channels * 2));
        PutLE16(h + 34, 16);
        std::memcpy(h + 36, "data", 4);
        PutLE32(h + 40, data);
        const long here = std::ftell(mFile);
        std::fseek(mFile, 0, SEEK_SET);
        std::fwrite(h, 1, sizeof h, mFile);
        if (here > 44) std::fseek(mFile, here, SEEK_SET);
        std::fflush(mFile);
    }

    std::FILE* mFile;
    uint64_t mPumpedMs = 0;
    uint64_t mPumpedFrames = 0;
    uint64_t mDataBytes = 0;
    uint32_t mSinceHeader = 0;
    std::vector<int16_t> mChunk;
    std::vector<int16_t> mMemory;
    std::vector<FiredEvent> mFired;
};

}  // namespace

std::unique_ptr<SoundDevice> MakePulledDevice(const std::string& wavPath) {
    std::FILE* file = nullptr;
    if (!wavPath.empty()) {
        file = std::fopen(wavPath.c_str(), "wb");
        if (!file) return nullptr;
    }
    return std::make_unique<PulledDevice>(std::make_shared<Core>(44100, 2, kPeriodFrames), file);
}

}  // namespace plat::mixer

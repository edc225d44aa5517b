// The sound card on the web: a mixing thread of ours keeps a ring of 16-bit
// stereo frames filled a little ahead of the page's player (an audio worklet
// reading the ring straight from memory, library.js), as SDL's callback does
// on the desktop: the mixer's notifications fire as the ring fills, and the
// streaming workers refill behind them.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/mixer/Mixer.h"
#include "platform/mixer/Outputs.h"
#include "platform/web/WebPage.h"

namespace plat::mixer {

namespace {

constexpr uint32_t kRate = 44100;
// The ring holds about a third of a second (a power of two, so positions
// wrap through it evenly); the mixer keeps about 60 ms ready.
constexpr uint32_t kRingFrames = 16384;
constexpr uint32_t kAheadFrames = kPeriodFrames * 5;

class WebCardDevice final : public DeviceBase {
public:
    explicit WebCardDevice(std::shared_ptr<Core> core) : DeviceBase(std::move(core), true) {
        mRing.assign(size_t(kRingFrames) * 2, 0);
    }
    ~WebCardDevice() override {
        mQuit = true;
        if (mThread.joinable()) mThread.join();
        novel_web_audio_stop();
    }

    bool Start() {
        mPositions[0] = 0;
        mPositions[1] = 0;
        if (!novel_web_audio_start(mRing.data(), int(kRingFrames), mPositions, int(kRate))) return false;
        try {
            mThread = std::thread([this] { Run(); });
        } catch (...) {
            novel_web_audio_stop();
            return false;
        }
        return true;
    }

    SoundOutput Output() const override { return SoundOutput::Card; }
    void Pump(uint32_t) override {}
    void PumpFrames(uint32_t) override {}
    std::vector<int16_t> TakeSamples() override { return {}; }

private:
    // positions[0]: frames written (ours); positions[1]: frames played (the
    // page's). Both count up from 0 and wrap at 2^32.
    uint32_t Written() const { return uint32_t(__atomic_load_n(&mPositions[0], __ATOMIC_ACQUIRE)); }
    uint32_t Played() const { return uint32_t(__atomic_load_n(&mPositions[1], __ATOMIC_ACQUIRE)); }

    void Run() {
        std::vector<int16_t> chunk(size_t(kPeriodFrames) * 2);
        while (!mQuit) {
            const uint32_t written = Written();
            if (written - Played() + kPeriodFrames > kAheadFrames) {
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
                continue;
            }
            mCore->Mix(chunk.data(), kPeriodFrames, nullptr);
            for (uint32_t i = 0; i < kPeriodFrames; ++i) {
                const size_t at = size_t((written + i) % kRingFrames) * 2;
                mRing[at] = chunk[size_t(i) * 2];
                mRing[at + 1] = chunk[size_t(i) * 2 + 1];
            }
            __atomic_store_n(&mPositions[0], int32_t(written + kPeriodFrames), __ATOMIC_RELEASE);
        }
    }

    std::vector<int16_t> mRing;
    int32_t mPositions[2] = {0, 0};
    std::atomic<bool> mQuit {false};
    std::thread mThread;
};

}  // namespace

std::unique_ptr<SoundDevice> MakeCardDevice() {
    auto device = std::make_unique<WebCardDevice>(std::make_shared<Core>(kRate, 2, kPeriodFrames));
    if (!device->Start()) return nullptr;
    return device;
}

}  // namespace plat::mixer

#pragma once
// Internal to the platform layer: the outputs that pull from the mixer.

#include <memory>
#include <string>

#include "platform/SoundDevice.h"

namespace plat::mixer {

// Samples per pull of the card, and the chunk size of pulled outputs, so that
// notifications fire at the same granularity everywhere.
constexpr uint32_t kPeriodFrames = 512;

// WAV file (path not empty) or memory (path empty) output, pulled by Pump.
std::unique_ptr<SoundDevice> MakePulledDevice(const std::string& wavPath);
// The sound card through SDL2; null when no card can be opened.
std::unique_ptr<SoundDevice> MakeCardDevice();

}  // namespace plat::mixer

namespace plat::mixer {

class Core;

// What every output shares: buffers on one mixer core.
class DeviceBase : public SoundDevice {
public:
    explicit DeviceBase(std::shared_ptr<Core> core, bool fixedRate);
    bool SetCooperativeLevel(void* window, uint32_t level) override;
    std::unique_ptr<SoundBuffer> CreateSoundBuffer(const BufferDesc& desc) override;
    std::unique_ptr<SoundBuffer> DuplicateSoundBuffer(SoundBuffer& original) override;
    uint32_t Rate() const override;
    uint32_t Channels() const override;
    uint32_t PeriodFrames() const override;
    double MixSeconds() const override;

protected:
    std::shared_ptr<Core> mCore;
    bool mFixedRate;
};

}  // namespace plat::mixer

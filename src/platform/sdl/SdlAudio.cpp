// The sound card: SDL2 pulls one mixing period at a time from the mixer in
// its audio callback.

#include <SDL.h>

#include "platform/mixer/Mixer.h"
#include "platform/mixer/Outputs.h"

namespace plat::mixer {

namespace {

// What the callback reaches; filled once the card's format is known (the
// device opens paused, so the callback cannot run before).
struct CallbackTarget {
    std::shared_ptr<Core> core;
};

class CardDevice final : public DeviceBase {
public:
    CardDevice(std::unique_ptr<CallbackTarget> target, SDL_AudioDeviceID id)
        : DeviceBase(target->core, true), mTarget(std::move(target)), mId(id) {}
    ~CardDevice() override {
        SDL_CloseAudioDevice(mId);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SoundOutput Output() const override { return SoundOutput::Card; }
    void Pump(uint32_t) override {}
    void PumpFrames(uint32_t) override {}
    std::vector<int16_t> TakeSamples() override { return {}; }

private:
    std::unique_ptr<CallbackTarget> mTarget;
    SDL_AudioDeviceID mId;
};

void Callback(void* user, Uint8* stream, int len) {
    Core* core = static_cast<CallbackTarget*>(user)->core.get();
    if (!core) {
        SDL_memset(stream, 0, size_t(len));
        return;
    }
    core->Mix(reinterpret_cast<int16_t*>(stream), uint32_t(len) / (2 * core->Channels()), nullptr);
}

}  // namespace

std::unique_ptr<SoundDevice> MakeCardDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto target = std::make_unique<CallbackTarget>();
    SDL_AudioSpec want {};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = uint16_t(kPeriodFrames);
    want.callback = &Callback;
    want.userdata = target.get();
    SDL_AudioSpec have {};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (have.format != AUDIO_S16SYS || have.channels != 2 || have.freq < 8000) {
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    target->core = std::make_shared<Core>(uint32_t(have.freq), 2, uint32_t(have.samples));
    auto device = std::make_unique<CardDevice>(std::move(target), id);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

}  // namespace plat::mixer

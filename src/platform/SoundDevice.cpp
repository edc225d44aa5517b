/*
 * Chooses an output kind for a run and opens the mixer device for it. The WAV and memory outputs
 * both use the pulled device, and the memory case passes it an empty path.
 */
#include "platform/SoundDevice.h"

#include "platform/Platform.h"
#include "platform/mixer/Outputs.h"

namespace plat {

std::unique_ptr<SoundDevice> OpenSoundDevice(SoundOutput output, const std::string& wavPath) {
    switch (output) {
        case SoundOutput::None: return nullptr;
        case SoundOutput::Card: return mixer::MakeCardDevice();
        // An empty path is what the memory case passes, so a WAV output without a path opens
        // nothing.
        case SoundOutput::WavFile: return wavPath.empty() ? nullptr : mixer::MakePulledDevice(wavPath);
        case SoundOutput::Memory: return mixer::MakePulledDevice({});
    }
    // Reached only for a value outside the enumeration.
    return nullptr;
}

SoundOutput ChooseSoundOutput(const std::string& wavPath) {
    if (!wavPath.empty()) return SoundOutput::WavFile;
    if (GetOptions().headless) return SoundOutput::None;
    return SoundOutput::Card;
}

}  // namespace plat

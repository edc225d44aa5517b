/*
 * Provides the device calls common to all outputs: it creates and duplicates buffers against the
 * device's one Core and forwards format and timing queries to it. Each buffer it returns holds a
 * shared pointer to that Core, so the mixer lives as long as the device or any of its buffers.
 */
#include "platform/mixer/Mixer.h"
#include "platform/mixer/Outputs.h"

namespace plat::mixer {

DeviceBase::DeviceBase(std::shared_ptr<Core> core, bool fixedRate) : mCore(std::move(core)), mFixedRate(fixedRate) {}

bool DeviceBase::SetCooperativeLevel(void* window, uint32_t level) {
    return level == DSSCL_PRIORITY || level == DSSCL_NORMAL;
}

std::unique_ptr<SoundBuffer> DeviceBase::CreateSoundBuffer(const BufferDesc& desc) {
    if (desc.flags & DSBCAPS_PRIMARYBUFFER) {
        // The primary buffer has no storage or format of its own. The format it reports is the
        // core's output format.
        if (desc.bytes != 0 || desc.format) return nullptr;
        return std::make_unique<MixBuffer>(mCore, MakePcm16Format(mCore->Rate(), uint16_t(mCore->Channels())), 0,
                                           desc.flags, true);
    }
    const WaveFormat* f = desc.format;
    if (!f || f->formatTag != 1 || f->bitsPerSample != 16 || f->channels < 1 || f->channels > 8 ||
        f->blockAlign != f->channels * 2 || f->samplesPerSec < 1 || f->samplesPerSec > 384000)
        return nullptr;
    // Between one block and 1 GiB, like the classic mixer's limits.
    if (desc.bytes < f->blockAlign || desc.bytes > 0x40000000u) return nullptr;
    return std::make_unique<MixBuffer>(mCore, *f, desc.bytes, desc.flags, false);
}

std::unique_ptr<SoundBuffer> DeviceBase::DuplicateSoundBuffer(SoundBuffer& original) {
    auto* mb = dynamic_cast<MixBuffer*>(&original);
    // Only a secondary buffer of this same core can be duplicated. The copy shares the original's
    // sample memory.
    if (!mb || mb->IsPrimary() || mb->GetCore() != mCore) return nullptr;
    return std::make_unique<MixBuffer>(*mb);
}

uint32_t DeviceBase::Rate() const { return mCore->Rate(); }
uint32_t DeviceBase::Channels() const { return mCore->Channels(); }
uint32_t DeviceBase::PeriodFrames() const { return mCore->PeriodFrames(); }
double DeviceBase::MixSeconds() const { return mCore->MixSeconds(); }

}  // namespace plat::mixer

/*
 * Opens one sound output, sets it up and makes buffers on it for the players. Initialization
 * checks the format, opens the device, takes the priority cooperative level or falls back to
 * normal, and starts a primary buffer and a zeroed one-second buffer, both looping. Any failed
 * step calls Release, so no half-open device is left behind. Buffers are made or duplicated only
 * while the device is open.
 */
#include "sound/DSound.h"

#include <cstring>

#include "base/Trace.h"

CDSound::CDSound() = default;

CDSound::~CDSound() {
    Trace("CDSound::~CDSound");
    // Running Release here closes the device even if the owner never calls it.
    Release();
}

// `wavPath`: write the mix to this WAV file instead of the sound card.
bool CDSound::Initialize(void* hWnd, int rate, int channels, int bits, const std::string& wavPath) {
    Trace("CDSound::Initialize");
    return InitializeOutput(plat::ChooseSoundOutput(wavPath), wavPath, hWnd, rate, channels, bits);
}

bool CDSound::InitializeOutput(plat::SoundOutput output, const std::string& wavPath, void* hWnd, int rate,
                               int channels, int bits) {
    Trace("CDSound::InitializeOutput");
    // A second call first drops the device of the earlier one.
    Release();
    // Only 16-bit mono or stereo at a positive rate is taken; e.g. 44100 Hz, 2 channels, 16 bits
    // passes, while 8 bits or 6 channels fails.
    if (rate <= 0 || channels < 1 || channels > 2 || bits != 16) return false;
    mpDS = plat::OpenSoundDevice(output, wavPath);
    if (!mpDS) return false;
    uint32_t level = plat::DSSCL_PRIORITY;
    if (!mpDS->SetCooperativeLevel(hWnd, level)) {
        level = plat::DSSCL_NORMAL;
        if (!mpDS->SetCooperativeLevel(hWnd, level)) {
            Release();
            return false;
        }
    }
    plat::BufferDesc primary;
    primary.flags = plat::DSBCAPS_PRIMARYBUFFER;
    mpPrimary = mpDS->CreateSoundBuffer(primary);
    if (!mpPrimary) {
        Release();
        return false;
    }
    const plat::WaveFormat format = plat::MakePcm16Format(uint32_t(rate), uint16_t(channels));
    // The primary format is set only at priority level; at normal level the device keeps its own
    // format, and that is not an error.
    if (level == plat::DSSCL_PRIORITY && !mpPrimary->SetFormat(format)) {
        Release();
        return false;
    }
    plat::BufferDesc silent;
    silent.flags = plat::DSBCAPS_LOCSOFTWARE;
    // One second of audio, e.g. 176400 bytes for 44100 Hz 16-bit stereo.
    silent.bytes = format.avgBytesPerSec * 1000 / 1000;
    silent.format = &format;
    mpSilent = mpDS->CreateSoundBuffer(silent);
    if (!mpSilent || !mpSilent->SetCurrentPosition(0) || SoundBufferFillZero(mpSilent.get()) != 0) {
        Release();
        return false;
    }
    if (!mpPrimary->Play(plat::DSBPLAY_LOOPING) || !mpSilent->Play(plat::DSBPLAY_LOOPING)) {
        Release();
        return false;
    }
    // The window is recorded only after every step has succeeded.
    mhWnd = hWnd;
    return true;
}

bool CDSound::MakeSoundBuffer(std::unique_ptr<plat::SoundBuffer>& out, const plat::WaveFormat& format,
                              uint32_t size) {
    Trace("CDSound::MakeSoundBuffer");
    return MakeBuffer(out, format, size,
                      plat::DSBCAPS_LOCSOFTWARE | plat::DSBCAPS_CTRLVOLUME | plat::DSBCAPS_CTRLPAN |
                          plat::DSBCAPS_STICKYFOCUS | plat::DSBCAPS_GETCURRENTPOSITION2);
}

bool CDSound::MakeBuffer(std::unique_ptr<plat::SoundBuffer>& out, const plat::WaveFormat& format, uint32_t size,
                         uint32_t flags) {
    Trace("CDSound::MakeBuffer");
    // The out pointer is emptied first, so on any failure the caller holds no buffer.
    out.reset();
    if (!mpDS) return false;
    plat::BufferDesc desc;
    desc.flags = flags;
    desc.bytes = size;
    desc.format = &format;
    out = mpDS->CreateSoundBuffer(desc);
    return out != nullptr;
}

bool CDSound::DuplicateBuffer(plat::SoundBuffer& original, std::unique_ptr<plat::SoundBuffer>& out) {
    Trace("CDSound::DuplicateBuffer");
    out.reset();
    if (!mpDS) return false;
    out = mpDS->DuplicateSoundBuffer(original);
    return out != nullptr;
}

int32_t CDSound::SoundBufferFillZero(plat::SoundBuffer* buffer) {
    Trace("CDSound::SoundBufferFillZero");
    if (!buffer) return -1;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // Locking the entire buffer may return two parts; the second is cleared only when it is
    // present.
    if (!buffer->Lock(0, 0, &p1, &n1, &p2, &n2, plat::DSBLOCK_ENTIREBUFFER)) return -1;
    std::memset(p1, 0, n1);
    if (p2) std::memset(p2, 0, n2);
    return buffer->Unlock(p1, n1, p2, n2) ? 0 : -1;
}

void CDSound::Pump(uint32_t ms) {
    Trace("CDSound::Pump");
    if (mpDS) mpDS->Pump(ms);
}

void CDSound::Release() {
    Trace("CDSound::Release");
    // The buffers are released before the device that made them.
    mpSilent.reset();
    mpPrimary.reset();
    mpDS.reset();
    mhWnd = nullptr;
}

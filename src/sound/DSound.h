#pragma once
// The sound device of the game: opened once at start-up; every sound player
// makes its buffers on it. A looping second of silence keeps the mixer busy
// between sounds.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/SoundDevice.h"

class CDSound {
public:
    CDSound();
    ~CDSound();
    CDSound(const CDSound&) = delete;
    CDSound& operator=(const CDSound&) = delete;

    // Opens the output of this run: the WAV file of --audio-out when given,
    // none in headless runs (false), else the sound card.
    bool Initialize(void* hWnd, int rate, int channels, int bits, const std::string& wavPath = {});
    // Same on a chosen output (tests use SoundOutput::Memory).
    bool InitializeOutput(plat::SoundOutput output, const std::string& wavPath, void* hWnd, int rate, int channels,
                          int bits);
    // A secondary buffer for a sound effect.
    bool MakeSoundBuffer(std::unique_ptr<plat::SoundBuffer>& out, const plat::WaveFormat& format, uint32_t size);
    // A buffer with the given capabilities (the streaming players add
    // position notifications).
    bool MakeBuffer(std::unique_ptr<plat::SoundBuffer>& out, const plat::WaveFormat& format, uint32_t size,
                    uint32_t flags);
    bool DuplicateBuffer(plat::SoundBuffer& original, std::unique_ptr<plat::SoundBuffer>& out);
    // 0 on success.
    int32_t SoundBufferFillZero(plat::SoundBuffer* buffer);
    // Pulled outputs (WAV file): mixes the frame's move time of sound. The
    // main window calls it once a frame, before the players move.
    void Pump(uint32_t ms);
    void Release();

    plat::SoundDevice* GetDevice() const { return mpDS.get(); }

private:
    void* mhWnd = nullptr;
    std::unique_ptr<plat::SoundDevice> mpDS;
    std::unique_ptr<plat::SoundBuffer> mpPrimary;
    std::unique_ptr<plat::SoundBuffer> mpSilent;
};

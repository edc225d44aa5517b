#pragma once
// Sound effects: short Ogg Vorbis files from the "SE" archive, decoded whole
// once into a cache of 256 entries and played through 256 slots, each a
// duplicate of its cache entry's buffer with its own position, volume, fade,
// loop flag and automatic release. Handles are 1..256 (slot h − 1).

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/SoundDevice.h"

class CDSound;
class CFileJoin;

struct SECacheEntry {
    char name[32] {};
    int32_t refCount = 0;
    std::unique_ptr<plat::SoundBuffer> pBuffer;
};

struct SESlot {
    std::unique_ptr<plat::SoundBuffer> pBuffer;
    int32_t source = 0;
    bool autoFree = false;
    int32_t volume = 0;
    bool playing = false;
    bool loop = false;
    int32_t fadeMode = 0;
    uint32_t fadeTime = 0;
    uint32_t fadeCount = 0;
    uint32_t savedStatus = 0;
    bool skipFade = false;
};

class CSEBuffer {
public:
    static constexpr int kCount = 256;

    CSEBuffer();
    ~CSEBuffer();
    CSEBuffer(const CSEBuffer&) = delete;
    CSEBuffer& operator=(const CSEBuffer&) = delete;

    bool Initialize(CDSound* pDSound, CFileJoin* pFileJoin);
    int32_t Read(const char* name);
    bool Play(int32_t handle, int32_t fade, bool loop);
    int32_t PlayAutoFree(const char* name, int32_t fade);
    void Stop(int32_t handle, int32_t fade);
    void Free(int32_t handle);
    bool IsPlay(int32_t handle) const;
    int32_t GetFadeMode(int32_t handle) const;
    void SetVolume(int32_t volume);
    void SetMute(bool mute);
    void UpdateVolume();
    void SetPause(bool pause);
    void Move(uint32_t ms);
    void Release();

    // Decodes a whole file image into a new buffer; null when it is not a
    // complete, decodable Ogg Vorbis stream.
    std::unique_ptr<plat::SoundBuffer> OggDecode(std::span<const uint8_t> image);
    bool OggDecodeForLost(std::span<const uint8_t> image, std::unique_ptr<plat::SoundBuffer>& buffer);

    // The scenario's wait command finishes a slot's fade with this.
    void SetSkipFade(int32_t handle);

    // State, for tests and the option screen.
    const SESlot* GetSlot(int32_t handle) const;
    const SECacheEntry& GetCacheEntry(int index) const { return mCache[size_t(index)]; }
    bool IsMute() const { return mMute; }
    int32_t GetVolume() const { return mVolume; }

private:
    SESlot* SlotOf(int32_t handle);
    void ApplyVolume(SESlot& slot);
    void StartSlot(SESlot& slot, int32_t fade, bool loop, bool autoFree);
    bool DecodeInto(std::span<const uint8_t> image, plat::SoundBuffer* existing,
                    std::unique_ptr<plat::SoundBuffer>* created);

    CDSound* mpDSound = nullptr;
    CFileJoin* mpFileJoin = nullptr;
    std::array<SECacheEntry, kCount> mCache;
    std::array<SESlot, kCount> mSlot;
    bool mMute = false;
    int32_t mVolume = 255;
    uint32_t mSweepTime = 0;
    bool mPause = false;
    int32_t mPauseCount = 0;
};

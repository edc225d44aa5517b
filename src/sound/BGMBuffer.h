#pragma once
// Background music: one piece at a time from the "BGM" archive. The Ogg
// Vorbis file is held whole in memory and decoded into an eight-second ring
// by a worker thread of its own, a quarter (two seconds) at a time when the
// play position crosses a quarter. Loops from the start or ends; fades; pause;
// half volume while a voice line plays; read-ahead with Cache.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "platform/SoundDevice.h"
#include "sound/OggMemorySource.h"
#include "sound/StreamRing.h"

class CDSound;
class CFileJoin;

class CBGMBuffer {
public:
    static constexpr uint32_t kBufferMs = 8000;

    CBGMBuffer();
    ~CBGMBuffer();
    CBGMBuffer(const CBGMBuffer&) = delete;
    CBGMBuffer& operator=(const CBGMBuffer&) = delete;

    bool Initialize(CDSound* pDSound, CFileJoin* pFileJoin);
    bool Read(const char* name);
    bool Play(int32_t fade, bool loop);
    void Stop(int32_t fade);
    bool CheckPlaying(const char* name) const;
    static bool CmpFName(const char* a, const char* b);
    bool Cache(const char* name);
    void SetVolume(int32_t volume);
    void SetMute(bool mute);
    void UpdateVolume();
    int32_t GetPureVolume() const;
    void SetPause(bool pause);
    void Move(uint32_t ms);
    void StreamClose();
    void Release();
    bool OggDecode(uint8_t* dest, uint32_t count);

    // The configuration's "FrameSpeed" and "BGMSmallVolume" settings; the
    // main window passes them on every frame before Move. Turning the small
    // volume off while the music is lowered brings it back at once.
    void SetFrameSpeed(int32_t frameSpeed) { mFrameSpeed = frameSpeed; }
    void SetSmallVolumeSetting(bool on);
    int32_t GetFrameSpeed() const { return mFrameSpeed; }
    bool GetSmallVolumeSetting() const { return mSmallVolumeOn; }

    static size_t OggCallbackRead(void* dest, size_t size, size_t count, void* source);
    static int OggCallbackSeek(void* source, ogg_int64_t offset, int origin);
    static int OggCallbackClose(void* source);
    static long OggCallbackFell(void* source);

    // Read by others: the piece (saved with a game), whether it plays and
    // loops, the fade in progress. Set by others: mSkipFade, mSmall.
    std::string mName;
    std::atomic<bool> mPlaying {false};
    std::atomic<bool> mLoop {true};
    int32_t mFadeMode = 0;
    bool mSkipFade = false;
    bool mSmall = false;

    // State, for tests.
    int32_t GetVolume() const { return mVolume; }
    bool IsMute() const { return mMute; }
    int32_t GetSmallVolume() const { return mSmallVolume; }
    bool IsEnded() const { return mEnded; }
    plat::SoundBuffer* GetBuffer() const { return mpBuffer.get(); }
    uint32_t GetQuarterSize() const { return mRing.GetQuarterSize(); }

private:
    // The worker's refill of one quarter.
    void Refill(uint32_t quarter);
    bool OpenReader();
    void CloseReader();
    // Makes sure no refill runs or starts: clears mPlaying and waits for the worker.
    void WaitWorkerIdle(int32_t timeoutMs);

    CDSound* mpDSound = nullptr;
    CFileJoin* mpFileJoin = nullptr;
    std::unique_ptr<plat::SoundBuffer> mpBuffer;
    plat::WaveFormat mFormat {};
    std::vector<uint8_t> mImage;  // the file image mSource reads
    OggMemorySource mSource;
    OggVorbis_File mVorbisFile {};
    bool mVorbisOpen = false;
    bool mDataSinceSeek = false;
    int mChannels = 0;
    long mRate = 0;
    CStreamRing mRing {mPlaying};  // the eight-second ring and its worker
    std::mutex mDecodeLock;  // the reader, between worker and engine thread
    bool mMute = false;
    int32_t mVolume = 255;
    std::atomic<bool> mEnded {false};
    bool mPause = false;
    uint32_t mSavedStatus = 0;
    int32_t mPauseCount = 0;
    uint32_t mFadeTime = 0;
    uint32_t mFadeCount = 0;
    std::vector<uint8_t> mpCacheData;
    uint32_t mCacheSize = 0;
    std::string mCacheName;
    int32_t mSmallLevel = 0;
    int32_t mSmallVolume = 255;
    int32_t mFrameSpeed = 1;
    bool mSmallVolumeOn = false;
};

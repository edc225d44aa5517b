#pragma once
// Voice: one spoken line at a time from the "VOICE" archive, streamed like
// the music into a four-second ring decoded a second at a time by a worker
// thread. The worker stops the buffer shortly after the line has ended;
// Move then clears mPlaying, which the message window and the scenario's
// voice commands wait for.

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

class CVoiceBuffer {
public:
    static constexpr uint32_t kBufferMs = 4000;

    CVoiceBuffer();
    ~CVoiceBuffer();
    CVoiceBuffer(const CVoiceBuffer&) = delete;
    CVoiceBuffer& operator=(const CVoiceBuffer&) = delete;

    bool Initialize(CDSound* pDSound, CFileJoin* pFileJoin);
    bool Read(const char* name);
    bool Play(int32_t fade, bool loop);
    void Stop(int32_t fade);
    void SetVolume(int32_t volume);
    void SetMute(bool mute);
    void ChangeVoiceVol();
    int32_t GetPureVol() const;
    void SetPause(bool pause);
    void Move(uint32_t ms);
    void StreamClose();
    void Release();
    bool OggDecode(uint8_t* dest, uint32_t count);

    static size_t OggCallbackRead(void* dest, size_t size, size_t count, void* source);
    static int OggCallbackSeek(void* source, ogg_int64_t offset, int origin);
    static int OggCallbackClose(void* source);
    static long OggCallbackFell(void* source);

    // Read by others: the line is still sounding.
    std::atomic<bool> mPlaying {false};

    // State, for tests.
    const std::string& GetName() const { return mName; }
    int32_t GetVolume() const { return mVolume; }
    bool IsMute() const { return mMute; }
    int32_t GetFadeMode() const { return mFadeMode; }
    plat::SoundBuffer* GetBuffer() const { return mpBuffer.get(); }

private:
    // The worker's refill of one quarter, with the stop rule at the line's end.
    void Refill(uint32_t quarter);
    void DecodeCleared(uint32_t offset, uint32_t bytes);
    bool OpenReader();
    void CloseReader();

    CDSound* mpDSound = nullptr;
    CFileJoin* mpFileJoin = nullptr;
    std::unique_ptr<plat::SoundBuffer> mpBuffer;
    plat::WaveFormat mFormat {};
    std::vector<uint8_t> mImage;
    OggMemorySource mSource;
    OggVorbis_File mVorbisFile {};
    bool mVorbisOpen = false;
    bool mDataSinceSeek = false;
    int mChannels = 0;
    long mRate = 0;
    std::string mName;
    CStreamRing mRing {mPlaying};  // the four-second ring and its worker
    bool mMute = false;
    int32_t mVolume = 255;
    std::atomic<bool> mLoop {false};
    std::atomic<bool> mEnded {false};
    bool mPause = false;
    uint32_t mSavedStatus = 0;
    int32_t mPauseCount = 0;
    int32_t mFadeMode = 0;
    uint32_t mFadeTime = 0;
    uint32_t mFadeCount = 0;
    int32_t mEndCount = 0;
    std::mutex mRefillLock;  // held by the worker for each refill
    std::mutex mDecodeLock;  // held for each OggDecode, whichever thread
};

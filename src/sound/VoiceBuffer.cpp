#include "sound/VoiceBuffer.h"

#include <algorithm>
#include <cstring>

#include "resource/FileJoin.h"
#include "base/Trace.h"
#include "sound/DSound.h"
#include "sound/VolumeTable.h"

CVoiceBuffer::CVoiceBuffer() = default;

CVoiceBuffer::~CVoiceBuffer() {
    Trace("CVoiceBuffer::~CVoiceBuffer");
    Release();
}

size_t CVoiceBuffer::OggCallbackRead(void* dest, size_t size, size_t count, void* source) {
    Trace("CVoiceBuffer::OggCallbackRead");
    return OggMemoryRead(dest, size, count, source);
}
int CVoiceBuffer::OggCallbackSeek(void* source, ogg_int64_t offset, int origin) {
    Trace("CVoiceBuffer::OggCallbackSeek");
    return OggMemorySeek(source, offset, origin);
}
int CVoiceBuffer::OggCallbackClose(void* source) {
    Trace("CVoiceBuffer::OggCallbackClose");
    return OggMemoryClose(source);
}
long CVoiceBuffer::OggCallbackFell(void* source) {
    Trace("CVoiceBuffer::OggCallbackFell");
    return OggMemoryTell(source);
}

bool CVoiceBuffer::Initialize(CDSound* pDSound, CFileJoin* pFileJoin) {
    Trace("CVoiceBuffer::Initialize");
    Release();
    mpDSound = pDSound;
    mpFileJoin = pFileJoin;
    mMute = false;
    mVolume = 255;
    mPause = false;
    mPauseCount = 0;
    mFadeMode = 0;
    mFadeTime = 0;
    mFadeCount = 0;
    mLoop = true;
    mEnded = false;
    mPlaying = false;
    mQuit = false;
    mhEvent = std::make_shared<plat::EventGroup>(4);
    mhReady = std::make_shared<plat::EventGroup>(1);
    try {
        mhThread = std::thread([this] { StreamThread(); });
    } catch (...) {
        return false;
    }
    mSource.Clear();
    return true;
}

bool CVoiceBuffer::OpenReader() {
    Trace("CVoiceBuffer::OpenReader");
    if (mVorbisOpen) return true;
    mSource.current = mSource.begin;
    if (!mSource.HasOggSignature()) return false;
    ov_callbacks cb;
    cb.read_func = &OggCallbackRead;
    cb.seek_func = &OggCallbackSeek;
    cb.close_func = &OggCallbackClose;
    cb.tell_func = &OggCallbackFell;
    if (ov_open_callbacks(&mSource, &mVorbisFile, nullptr, 0, cb) != 0) return false;
    mVorbisOpen = true;
    if (!OggStreamUsable(mVorbisFile, mChannels, mRate)) {
        CloseReader();
        return false;
    }
    return true;
}

void CVoiceBuffer::CloseReader() {
    Trace("CVoiceBuffer::CloseReader");
    if (mVorbisOpen) ov_clear(&mVorbisFile);
    mVorbisOpen = false;
}

bool CVoiceBuffer::Read(const char* name) {
    Trace("CVoiceBuffer::Read");
    if (!mpDSound || !name) return false;
    if (mpBuffer) Stop(0);
    StreamClose();
    mName.clear();
    if (!mpFileJoin || !mpFileJoin->ReadWhole(name, mImage)) {
        mImage.clear();
        return false;
    }
    mSource.Set(mImage.data(), mImage.size());
    {
        std::lock_guard decode(mDecodeLock);
        if (!OpenReader()) {
            mSource.Clear();
            mImage.clear();
            return false;
        }
    }
    const plat::WaveFormat format = plat::MakePcm16Format(uint32_t(mRate), uint16_t(mChannels));
    if (mpBuffer && (format.samplesPerSec != mFormat.samplesPerSec || format.channels != mFormat.channels ||
                     format.bitsPerSample != mFormat.bitsPerSample)) {
        mpBuffer.reset();
    }
    if (!mpBuffer) {
        const uint64_t size = uint64_t(format.avgBytesPerSec) * (kBufferMs / 1000);
        mQuarterSize = uint32_t(size / 4 / format.blockAlign * format.blockAlign);
        const uint32_t flags = plat::DSBCAPS_LOCSOFTWARE | plat::DSBCAPS_CTRLVOLUME |
                               plat::DSBCAPS_CTRLPOSITIONNOTIFY | plat::DSBCAPS_STICKYFOCUS |
                               plat::DSBCAPS_GETCURRENTPOSITION2;
        plat::PositionNotify n[4];
        for (int i = 0; i < 4; ++i) {
            n[i].offset = mQuarterSize * uint32_t(i + 1) - format.blockAlign;
            n[i].events = mhEvent;
            n[i].index = i;
        }
        if (mQuarterSize == 0 || !mpDSound->MakeBuffer(mpBuffer, format, mQuarterSize * 4, flags) ||
            !mpBuffer->SetNotificationPositions(n)) {
            mpBuffer.reset();
            return false;
        }
        mFormat = format;
    }
    mName = name;
    return true;
}

bool CVoiceBuffer::Play(int32_t fade, bool loop) {
    Trace("CVoiceBuffer::Play");
    if (!mpBuffer || mImage.empty()) return false;
    mpBuffer->Stop();
    mpBuffer->SetCurrentPosition(0);
    mLoop = loop;
    mEnded = false;
    mPause = false;
    mPauseCount = 0;
    {
        std::lock_guard refill(mRefillLock);
        mEndCount = 0;
    }
    {
        std::lock_guard decode(mDecodeLock);
        if (!mVorbisOpen && !OpenReader()) return false;
        mSource.current = mSource.begin;
        ov_raw_seek(&mVorbisFile, 0);
        mDataSinceSeek = false;
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (mpBuffer->Lock(0, mQuarterSize * 2, &p1, &n1, &p2, &n2, 0)) {
        std::memset(p1, 0, n1);
        OggDecode(static_cast<uint8_t*>(p1), n1);
        mpBuffer->Unlock(p1, n1, p2, n2);
    }
    mFadeCount = 0;
    int32_t start = mVolume;
    if (fade > 0) {
        mFadeMode = 1;
        mFadeTime = uint32_t(fade);
        start = 0;
    } else {
        mFadeMode = 0;
        mFadeTime = 0;
    }
    mpBuffer->SetVolume(VolumeAttenuation(mMute ? 0 : start));
    {
        std::lock_guard lock(mStateLock);
        mPlaying = true;
    }
    // A line that fitted the first half plays once to the buffer's end.
    mpBuffer->Play(mEnded ? 0u : uint32_t(plat::DSBPLAY_LOOPING));
    return true;
}

bool CVoiceBuffer::OggDecode(uint8_t* dest, uint32_t count) {
    Trace("CVoiceBuffer::OggDecode");
    std::lock_guard decode(mDecodeLock);
    uint32_t done = 0;
    while (done < count) {
        if (!mVorbisOpen) return false;
        const long got = OggReadPcm(mVorbisFile, dest + done, count - done, mChannels, mRate);
        if (got == 0 && mLoop && mDataSinceSeek && ov_raw_seek(&mVorbisFile, 0) == 0) {
            mDataSinceSeek = false;
            continue;
        }
        if (got == 0) {
            std::memset(dest + done, 0, count - done);
            mEnded = true;
            return false;
        }
        if (got < 0) return false;  // the rest of this refill stays as cleared
        mDataSinceSeek = true;
        done += uint32_t(got);
    }
    return true;
}

void CVoiceBuffer::StreamThread() {
    Trace("CVoiceBuffer::StreamThread");
    {
        std::lock_guard refill(mRefillLock);
        mEndCount = 0;
    }
    for (;;) {
        mhReady->Set(0);
        const int i = mhEvent->WaitAny(-1);
        if (mQuit || i < 0) return;
        {
            std::lock_guard lock(mStateLock);
            if (!mPlaying) {
                mhEvent->Reset(i);
                continue;
            }
            mhReady->Reset(0);
        }
        const uint32_t quarter = uint32_t(i + 2) % 4;
        {
            std::lock_guard refill(mRefillLock);
            if (mEnded) {
                if (mEndCount > 0) {
                    mpBuffer->Stop();
                    mEndCount = 0;
                } else {
                    ++mEndCount;
                }
            }
            void* p1 = nullptr;
            void* p2 = nullptr;
            uint32_t n1 = 0, n2 = 0;
            if (mpBuffer->Lock(quarter * mQuarterSize, mQuarterSize, &p1, &n1, &p2, &n2, 0)) {
                std::memset(p1, 0, n1);
                OggDecode(static_cast<uint8_t*>(p1), n1);
                if (p2) {
                    std::memset(p2, 0, n2);
                    OggDecode(static_cast<uint8_t*>(p2), n2);
                }
                mpBuffer->Unlock(p1, n1, p2, n2);
            }
            mhEvent->Reset(i);
        }
    }
}

void CVoiceBuffer::Stop(int32_t fade) {
    Trace("CVoiceBuffer::Stop");
    if (!mpBuffer) return;
    if (fade > 0) {
        mFadeMode = 2;
        mFadeTime = uint32_t(fade);
        mFadeCount = 0;
        return;
    }
    mpBuffer->Stop();
    {
        std::lock_guard lock(mStateLock);
        mPlaying = false;
    }
    mhReady->WaitSet(0, -1);
    mEndCount = 0;
    {
        std::lock_guard decode(mDecodeLock);
        CloseReader();
    }
    mPause = false;
    mPauseCount = 0;
}

void CVoiceBuffer::SetVolume(int32_t volume) {
    Trace("CVoiceBuffer::SetVolume");
    mVolume = std::clamp(volume, 0, 255);
    ChangeVoiceVol();
}

void CVoiceBuffer::SetMute(bool mute) {
    Trace("CVoiceBuffer::SetMute");
    mMute = mute;
    ChangeVoiceVol();
}

void CVoiceBuffer::ChangeVoiceVol() {
    Trace("CVoiceBuffer::ChangeVoiceVol");
    if (mpBuffer && mPlaying) mpBuffer->SetVolume(GetPureVol());
}

int32_t CVoiceBuffer::GetPureVol() const {
    Trace("CVoiceBuffer::GetPureVol");
    uint32_t b = uint32_t(mVolume);
    if (mFadeMode == 1 && mFadeTime) b = uint32_t(mVolume) * mFadeCount / mFadeTime;
    else if (mFadeMode == 2 && mFadeTime) b = uint32_t(mVolume) - uint32_t(mVolume) * mFadeCount / mFadeTime;
    return VolumeAttenuation(mMute ? 0 : int(b));
}

void CVoiceBuffer::SetPause(bool pause) {
    Trace("CVoiceBuffer::SetPause");
    if (!mpBuffer) return;
    if (pause) {
        if (++mPauseCount > 1) return;
    } else {
        if (--mPauseCount > 0) return;
    }
    if (mPause == pause) return;
    mPause = pause;
    if (pause) {
        mSavedStatus = mpBuffer->GetStatus();
        mpBuffer->Stop();
        return;
    }
    // Our mixer never loses memory: the line goes on where it stopped, with
    // the looping flag it had. A lost buffer would be refilled first.
    if (mpBuffer->GetStatus() & plat::DSBSTATUS_BUFFERLOST) {
        mpBuffer->Restore();
        if (!(mSavedStatus & plat::DSBSTATUS_PLAYING)) return;
        mpBuffer->SetCurrentPosition(0);
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        if (mpBuffer->Lock(0, mQuarterSize * 2, &p1, &n1, &p2, &n2, 0)) {
            std::memset(p1, 0, n1);
            OggDecode(static_cast<uint8_t*>(p1), n1);
            mpBuffer->Unlock(p1, n1, p2, n2);
        }
    }
    if ((mSavedStatus & plat::DSBSTATUS_PLAYING) && mPlaying)
        mpBuffer->Play((mSavedStatus & plat::DSBSTATUS_LOOPING) ? uint32_t(plat::DSBPLAY_LOOPING) : 0u);
}

void CVoiceBuffer::Move(uint32_t ms) {
    Trace("CVoiceBuffer::Move");
    if (!mPlaying || mPause) return;
    if (!(mpBuffer->GetStatus() & plat::DSBSTATUS_PLAYING)) {
        std::lock_guard lock(mStateLock);
        mPlaying = false;
    }
    if (mFadeMode == 1) {
        mpBuffer->SetVolume(GetPureVol());
        if (mFadeCount >= mFadeTime) mFadeMode = 0;
        else mFadeCount = std::min(mFadeCount + ms, mFadeTime);
    } else if (mFadeMode == 2) {
        mpBuffer->SetVolume(GetPureVol());
        if (mFadeCount >= mFadeTime) {
            Stop(0);
            mFadeMode = 0;
        } else {
            mFadeCount = std::min(mFadeCount + ms, mFadeTime);
        }
    }
}

void CVoiceBuffer::StreamClose() {
    Trace("CVoiceBuffer::StreamClose");
    {
        std::lock_guard decode(mDecodeLock);
        CloseReader();
        mSource.Clear();
    }
    mImage.clear();
    mImage.shrink_to_fit();
}

void CVoiceBuffer::Release() {
    Trace("CVoiceBuffer::Release");
    if (mpBuffer) Stop(0);
    if (mhThread.joinable()) {
        {
            std::lock_guard lock(mStateLock);
            mPlaying = false;
        }
        mhReady->WaitSet(0, 5000);
        StreamClose();
        mQuit = true;
        for (int i = 0; i < 4; ++i) mhEvent->Set(i);
        mhThread.join();
    } else {
        StreamClose();
    }
    mpBuffer.reset();
    mhEvent.reset();
    mhReady.reset();
    mName.clear();
}

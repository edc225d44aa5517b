/*
 * Streams one Ogg Vorbis voice line from memory through a CStreamRing. Read loads the whole file
 * image, opens a vorbisfile reader over it and makes a ring buffer, or keeps the old one when the
 * format matches. Play rewinds, decodes the first half itself and starts the buffer, and the
 * ring's worker then calls Refill for each later quarter. mDecodeLock keeps the reader consistent
 * between the caller's thread and the worker, and mRefillLock guards the end count. Move, called
 * each frame, steps fades and clears the playing flag once the buffer has stopped on its own.
 */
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

// The four callbacks pass vorbisfile's reads, seeks, closes and position queries to the memory
// source given as `source`.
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
    mEndCount = 0;
    // The ring is started here, before any Read, because MakeBuffer needs its events; a failed
    // start fails Initialize.
    if (!mRing.Start([this](uint32_t quarter) { Refill(quarter); })) return false;
    mSource.Clear();
    return true;
}

bool CVoiceBuffer::OpenReader() {
    Trace("CVoiceBuffer::OpenReader");
    if (mVorbisOpen) return true;
    mSource.current = mSource.begin;
    // Each open rewinds the memory source, and an image without the Ogg signature is refused
    // before vorbisfile sees it.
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
    // The old line is stopped and its reader and image freed before the new file is read, so a
    // failed Read leaves nothing to play.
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
    // The buffer is kept for the next line only when rate, channels and sample size all match;
    // otherwise a new one is made.
    if (mpBuffer && (format.samplesPerSec != mFormat.samplesPerSec || format.channels != mFormat.channels ||
                     format.bitsPerSample != mFormat.bitsPerSample)) {
        mpBuffer.reset();
    }
    if (!mpBuffer) {
        // kBufferMs / 1000 is integer division, so the ring holds four seconds: 22050 Hz mono
        // 16-bit gives 44100 × 4 = 176400 bytes, in quarters of one second.
        const uint64_t size = uint64_t(format.avgBytesPerSec) * (kBufferMs / 1000);
        if (!mRing.MakeBuffer(mpDSound, format, size, mpBuffer)) return false;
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
        // The end count is reset under the worker's lock so that a refill in progress cannot work
        // from a stale count.
        mEndCount = 0;
    }
    {
        std::lock_guard decode(mDecodeLock);
        if (!mVorbisOpen && !OpenReader()) return false;
        mSource.current = mSource.begin;
        ov_raw_seek(&mVorbisFile, 0);
        // Clearing mDataSinceSeek means a looping line rewinds only after this pass has produced
        // data.
        mDataSinceSeek = false;
    }
    // The first two quarters are filled before playing; the worker refills quarter 2 when quarter
    // 0 ends.
    DecodeCleared(0, mRing.GetQuarterSize() * 2);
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
    mRing.SetPlaying(true);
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
        // At the stream's end a looping line rewinds, but only if data came since the last seek,
        // so an empty stream cannot spin here forever.
        if (got == 0 && mLoop && mDataSinceSeek && ov_raw_seek(&mVorbisFile, 0) == 0) {
            mDataSinceSeek = false;
            continue;
        }
        // A line that does not loop pads the rest with silence and marks the end for Refill and
        // Play.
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

void CVoiceBuffer::DecodeCleared(uint32_t offset, uint32_t bytes) {
    Trace("CVoiceBuffer::DecodeCleared");
    CStreamRing::Fill(*mpBuffer, offset, bytes, true, [this](uint8_t* p, uint32_t n) { OggDecode(p, n); });
}

void CVoiceBuffer::Refill(uint32_t quarter) {
    Trace("CVoiceBuffer::Refill");
    std::lock_guard refill(mRefillLock);
    // The line has ended: stop one refill later, once its last quarter played.
    if (mEnded) {
        // The first refill after the end still decodes, which gives silence, and the next one
        // stops the buffer.
        if (mEndCount > 0) {
            mpBuffer->Stop();
            mEndCount = 0;
        } else {
            ++mEndCount;
        }
    }
    DecodeCleared(quarter * mRing.GetQuarterSize(), mRing.GetQuarterSize());
}

void CVoiceBuffer::Stop(int32_t fade) {
    Trace("CVoiceBuffer::Stop");
    if (!mpBuffer) return;
    // A fade only arms the fade-out and returns; Move stops the line once the fade completes.
    if (fade > 0) {
        mFadeMode = 2;
        mFadeTime = uint32_t(fade);
        mFadeCount = 0;
        return;
    }
    mpBuffer->Stop();
    // The wait has no limit and also clears the playing flag, so the reader is closed only after
    // any refill in progress has finished.
    mRing.WaitIdle(-1);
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
    // Example: volume 200, fade time 1000 ms, count 250: the fade-in gives 200 × 250 / 1000 = 50
    // and the fade-out 200 − 50 = 150.
    if (mFadeMode == 1 && mFadeTime) b = uint32_t(mVolume) * mFadeCount / mFadeTime;
    else if (mFadeMode == 2 && mFadeTime) b = uint32_t(mVolume) - uint32_t(mVolume) * mFadeCount / mFadeTime;
    return VolumeAttenuation(mMute ? 0 : int(b));
}

void CVoiceBuffer::SetPause(bool pause) {
    Trace("CVoiceBuffer::SetPause");
    if (!mpBuffer) return;
    if (pause) {
        // Pauses nest: only the first pause and the matching last resume act.
        if (++mPauseCount > 1) return;
    } else {
        if (--mPauseCount > 0) return;
    }
    if (mPause == pause) return;
    mPause = pause;
    if (pause) {
        // The status is saved so that the resume knows whether the line was playing and looping.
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
        DecodeCleared(0, mRing.GetQuarterSize() * 2);
    }
    if ((mSavedStatus & plat::DSBSTATUS_PLAYING) && mPlaying)
        mpBuffer->Play((mSavedStatus & plat::DSBSTATUS_LOOPING) ? uint32_t(plat::DSBPLAY_LOOPING) : 0u);
}

void CVoiceBuffer::Move(uint32_t ms) {
    Trace("CVoiceBuffer::Move");
    if (!mPlaying || mPause) return;
    // The worker stops the buffer after the line ends; seeing it stopped, Move clears the playing
    // flag under the ring's lock.
    if (!(mpBuffer->GetStatus() & plat::DSBSTATUS_PLAYING)) mRing.SetPlaying(false);
    if (mFadeMode == 1) {
        // The volume is set before the count advances, so the fade's last step takes effect on the
        // tick after the count reaches the fade time.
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
    if (mRing.IsRunning()) {
        // The idle wait is limited to five seconds, and the stream is closed before the worker is
        // joined.
        mRing.WaitIdle(5000);
        StreamClose();
        mRing.Quit();
    } else {
        StreamClose();
    }
    mpBuffer.reset();
    mName.clear();
}

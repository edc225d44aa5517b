/*
 * Streams background music. A whole Ogg Vorbis file is held in memory, either read from the
 * archive or taken from the one-entry cache that Cache fills. libvorbisfile decodes it through
 * memory callbacks into a looping sound buffer, one quarter at a time. The ring worker started in
 * Initialize calls Refill for each quarter, while mDecodeLock keeps its decoding apart from the
 * frame thread's open, seek and close. Read must come before Play. Move advances fades and the
 * small-volume level by elapsed milliseconds, and GetPureVolume combines volume, fade, small level
 * and mute.
 */
#include "sound/BGMBuffer.h"

#include <algorithm>
#include <cstring>

#include "resource/FileJoin.h"
#include "base/Trace.h"
#include "sound/DSound.h"
#include "sound/VolumeTable.h"

namespace {
// Longest wait, in milliseconds, for the ring worker to go idle before a stream is closed or the
// ring quits.
constexpr int32_t kStopWaitMs = 5000;

// The name up to its first '.'.
std::string_view CutName(const char* name) {
    // A null name counts as empty, so it matches only another empty or null name.
    std::string_view s(name ? name : "");
    return s.substr(0, s.find('.'));
}
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

CBGMBuffer::CBGMBuffer() = default;

CBGMBuffer::~CBGMBuffer() {
    Trace("CBGMBuffer::~CBGMBuffer");
    Release();
}

// These four static functions are the ov_callbacks that OpenReader hands to libvorbisfile. Their
// source is &mSource, so reads and seeks move through the in-memory file image.
size_t CBGMBuffer::OggCallbackRead(void* dest, size_t size, size_t count, void* source) {
    Trace("CBGMBuffer::OggCallbackRead");
    return OggMemoryRead(dest, size, count, source);
}
int CBGMBuffer::OggCallbackSeek(void* source, ogg_int64_t offset, int origin) {
    Trace("CBGMBuffer::OggCallbackSeek");
    return OggMemorySeek(source, offset, origin);
}
int CBGMBuffer::OggCallbackClose(void* source) {
    Trace("CBGMBuffer::OggCallbackClose");
    return OggMemoryClose(source);
}
long CBGMBuffer::OggCallbackFell(void* source) {
    Trace("CBGMBuffer::OggCallbackFell");
    return OggMemoryTell(source);
}

bool CBGMBuffer::Initialize(CDSound* pDSound, CFileJoin* pFileJoin) {
    Trace("CBGMBuffer::Initialize");
    // Release stops any earlier piece and quits a running worker, so Initialize may be called
    // again on the same object.
    Release();
    mpDSound = pDSound;
    mpFileJoin = pFileJoin;
    mPlaying = false;
    mLoop = true;
    mEnded = false;
    mMute = false;
    mVolume = 255;
    mPause = false;
    mPauseCount = 0;
    mSmallVolume = 255;
    mSmallLevel = 0;
    mFadeMode = 0;
    mFadeTime = 0;
    mFadeCount = 0;
    if (!mRing.Start([this](uint32_t quarter) { Refill(quarter); })) return false;
    mSource.Clear();
    return true;
}

// Compares names up to their first '.', ignoring ASCII case. "Bgm01.ogg" and "bgm01" match, but
// "bgm01" and "bgm010" differ in length and do not.
bool CBGMBuffer::CmpFName(const char* a, const char* b) {
    Trace("CBGMBuffer::CmpFName");
    const std::string_view x = CutName(a), y = CutName(b);
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (Lower(x[i]) != Lower(y[i])) return false;
    return true;
}

bool CBGMBuffer::OpenReader() {
    Trace("CBGMBuffer::OpenReader");
    if (mVorbisOpen) return true;
    mSource.current = mSource.begin;
    ov_callbacks cb;
    cb.read_func = &OggCallbackRead;
    cb.seek_func = &OggCallbackSeek;
    cb.close_func = &OggCallbackClose;
    cb.tell_func = &OggCallbackFell;
    // Data without the Ogg signature is rejected before libvorbisfile sees it.
    if (!mSource.HasOggSignature()) return false;
    if (ov_open_callbacks(&mSource, &mVorbisFile, nullptr, 0, cb) != 0) return false;
    // The reader is marked open before the format check, so CloseReader releases the vorbis state
    // when OggStreamUsable rejects the channels or rate.
    mVorbisOpen = true;
    if (!OggStreamUsable(mVorbisFile, mChannels, mRate)) {
        CloseReader();
        return false;
    }
    return true;
}

void CBGMBuffer::CloseReader() {
    Trace("CBGMBuffer::CloseReader");
    if (mVorbisOpen) ov_clear(&mVorbisFile);
    mVorbisOpen = false;
}

void CBGMBuffer::WaitWorkerIdle(int32_t timeoutMs) {
    Trace("CBGMBuffer::WaitWorkerIdle");
    mRing.WaitIdle(timeoutMs);
}

bool CBGMBuffer::Read(const char* name) {
    Trace("CBGMBuffer::Read");
    if (!mpDSound || !name) return false;
    const bool wasPlaying = mPlaying;
    Stop(0);
    // The worker may still finish a refill of a piece that ran out by itself.
    WaitWorkerIdle(wasPlaying ? 100 : kStopWaitMs);
    StreamClose();
    // A cached image of the same name is taken over by swap instead of reading the archive again,
    // and the cache is then emptied.
    if (!mpCacheData.empty() && CmpFName(name, mCacheName.c_str())) {
        mImage.swap(mpCacheData);
        mpCacheData.clear();
        mCacheSize = 0;
        mCacheName.clear();
    } else if (!mpFileJoin || !mpFileJoin->ReadWhole(name, mImage)) {
        mImage.clear();
        return false;
    }
    mSource.Set(mImage.data(), mImage.size());
    if (!OpenReader()) {
        StreamClose();
        return false;
    }
    const plat::WaveFormat format = plat::MakePcm16Format(uint32_t(mRate), uint16_t(mChannels));
    // The existing buffer is kept only when rate, channels and bit depth match the new piece;
    // otherwise a new one holding kBufferMs of audio is made, sized in 64 bits so the product
    // cannot overflow.
    if (mpBuffer && (format.samplesPerSec != mFormat.samplesPerSec || format.channels != mFormat.channels ||
                     format.bitsPerSample != mFormat.bitsPerSample)) {
        mpBuffer.reset();
    }
    if (!mpBuffer) {
        const uint64_t size = uint64_t(format.avgBytesPerSec) * kBufferMs / 1000;
        if (!mRing.MakeBuffer(mpDSound, format, size, mpBuffer)) {
            StreamClose();
            return false;
        }
        mFormat = format;
    }
    // Silences the whole buffer, so none of the previous piece is heard.
    mpDSound->SoundBufferFillZero(mpBuffer.get());
    // mName keeps the name cut at its first '.', which is what CheckPlaying compares.
    mName = std::string(CutName(name));
    mpCacheData.clear();
    mCacheSize = 0;
    mCacheName.clear();
    return true;
}

bool CBGMBuffer::Play(int32_t fade, bool loop) {
    Trace("CBGMBuffer::Play");
    if (!mpBuffer || mImage.empty()) return false;
    mpBuffer->Stop();
    mpBuffer->SetCurrentPosition(0);
    mLoop = loop;
    mEnded = false;
    {
        // The worker may be decoding, so opening and seeking happen under the decode lock.
        std::lock_guard decode(mDecodeLock);
        // A piece stopped before was closed; open it again from the start.
        if (!mVorbisOpen && !OpenReader()) return false;
        mSource.current = mSource.begin;
        // Both the memory position and the vorbis position return to 0. mDataSinceSeek false
        // records that nothing has been decoded since this seek.
        ov_raw_seek(&mVorbisFile, 0);
        mDataSinceSeek = false;
    }
    // Primes the first two quarters before playback starts; the worker fills the rest through
    // Refill.
    CStreamRing::Fill(*mpBuffer, 0, GetQuarterSize() * 2, false, [this](uint8_t* p, uint32_t n) { OggDecode(p, n); });
    mFadeCount = 0;
    // A positive fade starts a fade-in (mode 1) lasting fade milliseconds of Move time; Stop uses
    // mode 2 for a fade-out.
    if (fade > 0) {
        mFadeMode = 1;
        mFadeTime = uint32_t(fade);
    } else {
        mFadeMode = 0;
        mFadeTime = 0;
    }
    mRing.SetPlaying(true);
    mPause = false;
    mPauseCount = 0;
    UpdateVolume();
    // The buffer always plays looping; Refill switches it to a single play once the piece has
    // ended.
    mpBuffer->Play(plat::DSBPLAY_LOOPING);
    return true;
}

bool CBGMBuffer::OggDecode(uint8_t* dest, uint32_t count) {
    Trace("CBGMBuffer::OggDecode");
    std::lock_guard decode(mDecodeLock);
    uint32_t done = 0;
    while (done < count) {
        // Each call fills count bytes, looping or padding with silence, and returns false once the
        // piece has ended or decoding failed.
        const long got = mVorbisOpen ? OggReadPcm(mVorbisFile, dest + done, count - done, mChannels, mRate) : -1;
        // Loop from the start; a stream that gives nothing after a seek ends
        // instead of spinning.
        if (got == 0 && mLoop && mDataSinceSeek && ov_raw_seek(&mVorbisFile, 0) == 0) {
            mDataSinceSeek = false;
            continue;
        }
        // This covers a non-looping piece at its end, a failed seek back, or a stream that gave
        // nothing since the last seek: the rest of the block becomes silence.
        if (got == 0) {
            std::memset(dest + done, 0, count - done);
            mEnded = true;
            return false;
        }
        // A decode error, or a closed reader read as -1, closes the reader so later calls go
        // straight to silence.
        if (got < 0) {
            std::memset(dest + done, 0, count - done);
            CloseReader();
            mEnded = true;
            return false;
        }
        mDataSinceSeek = true;
        done += uint32_t(got);
    }
    return true;
}

void CBGMBuffer::Refill(uint32_t quarter) {
    Trace("CBGMBuffer::Refill");
    // The piece has ended: let the buffer run out at its end.
    if (quarter == 0 && mEnded && (mpBuffer->GetStatus() & plat::DSBSTATUS_LOOPING)) mpBuffer->Play(0);
    CStreamRing::Fill(*mpBuffer, quarter * GetQuarterSize(), GetQuarterSize(), false,
                      [this](uint8_t* p, uint32_t n) { OggDecode(p, n); });
}

void CBGMBuffer::Stop(int32_t fade) {
    Trace("CBGMBuffer::Stop");
    if (!mpBuffer || !mPlaying) return;
    // A fade-out starts only while not paused. Move then raises mFadeCount and calls Stop(0) when
    // it reaches mFadeTime.
    if (!mPause && fade > 0) {
        mFadeMode = 2;
        mFadeTime = uint32_t(fade);
        mFadeCount = 0;
        return;
    }
    mpBuffer->Stop();
    // Waits for any refill in progress before closing the reader under the decode lock.
    WaitWorkerIdle(kStopWaitMs);
    std::lock_guard decode(mDecodeLock);
    CloseReader();
}

bool CBGMBuffer::CheckPlaying(const char* name) const {
    Trace("CBGMBuffer::CheckPlaying");
    return mPlaying && CmpFName(name, mName.c_str());
}

bool CBGMBuffer::Cache(const char* name) {
    Trace("CBGMBuffer::Cache");
    // Any earlier cached file is discarded, even when this read fails. The stored name is cut to
    // 255 characters.
    mpCacheData.clear();
    mCacheSize = 0;
    mCacheName.clear();
    if (!mpFileJoin || !name || !mpFileJoin->ReadWhole(name, mpCacheData)) {
        mpCacheData.clear();
        return false;
    }
    mCacheSize = uint32_t(mpCacheData.size());
    mCacheName = std::string(name).substr(0, 255);
    return true;
}

void CBGMBuffer::SetVolume(int32_t volume) {
    Trace("CBGMBuffer::SetVolume");
    // For example, 300 becomes 255 and -5 becomes 0.
    mVolume = std::clamp(volume, 0, 255);
    UpdateVolume();
}

void CBGMBuffer::SetMute(bool mute) {
    Trace("CBGMBuffer::SetMute");
    mMute = mute;
    UpdateVolume();
}

void CBGMBuffer::SetSmallVolumeSetting(bool on) {
    Trace("CBGMBuffer::SetSmallVolumeSetting");
    if (on == mSmallVolumeOn) return;
    mSmallVolumeOn = on;
    UpdateVolume();
}

void CBGMBuffer::UpdateVolume() {
    Trace("CBGMBuffer::UpdateVolume");
    // The buffer's volume is set only while mPlaying is true.
    if (mpBuffer && mPlaying) mpBuffer->SetVolume(GetPureVolume());
}

int32_t CBGMBuffer::GetPureVolume() const {
    Trace("CBGMBuffer::GetPureVolume");
    uint32_t v = uint32_t(mSmallVolumeOn ? mSmallVolume : mVolume);
    // Multiplying before dividing keeps precision. With mVolume 200 and mFadeCount 250 of
    // mFadeTime 1000, a fade-in gives 250 × 200 / 1000 = 50 and a fade-out gives 200 − 50 = 150.
    if (mFadeMode == 1 && mFadeTime) v = mFadeCount * v / mFadeTime;
    else if (mFadeMode == 2 && mFadeTime) v = v - mFadeCount * v / mFadeTime;
    if (mMute) v = 0;
    return VolumeAttenuation(int(v));
}

void CBGMBuffer::SetPause(bool pause) {
    Trace("CBGMBuffer::SetPause");
    if (!mpBuffer) return;
    // Pauses nest: only the first pause and the resume that brings the count back to zero act, so
    // two pauses need two resumes.
    if (pause) {
        if (++mPauseCount > 1) return;
    } else {
        if (--mPauseCount > 0) return;
    }
    if (mPause == pause) return;
    mPause = pause;
    if (pause) {
        // The status is saved so that resuming plays again only if the buffer was playing, with
        // its looping flag.
        mSavedStatus = mpBuffer->GetStatus();
        mpBuffer->Stop();
        return;
    }
    // Our mixer never loses memory, so the piece goes on where it stopped;
    // a lost buffer would be restored and refilled from the decoder first.
    if (mpBuffer->GetStatus() & plat::DSBSTATUS_BUFFERLOST) {
        mpBuffer->Restore();
        if (!(mSavedStatus & plat::DSBSTATUS_PLAYING)) return;
        mpBuffer->SetCurrentPosition(0);
        CStreamRing::Fill(*mpBuffer, 0, GetQuarterSize() * 2, false,
                          [this](uint8_t* p, uint32_t n) { OggDecode(p, n); });
    }
    if ((mSavedStatus & plat::DSBSTATUS_PLAYING) && mPlaying)
        mpBuffer->Play((mSavedStatus & plat::DSBSTATUS_LOOPING) ? uint32_t(plat::DSBPLAY_LOOPING) : 0u);
}

void CBGMBuffer::Move(uint32_t ms) {
    Trace("CBGMBuffer::Move");
    if (!mPlaying) {
        mFadeMode = 0;
        return;
    }
    if (mPause) return;
    const int32_t f = mFrameSpeed;
    // mFrameSpeed scales time. 0 or less halves it, 1 or 2 multiply it, and larger values advance
    // 100000 ms at once; for example, 16 ms at speed 2 advances 32.
    const uint32_t s = f <= 0 ? ms / 2 : f <= 2 ? uint32_t(f) * ms : 100000u;
    if (!(mpBuffer->GetStatus() & plat::DSBSTATUS_PLAYING)) WaitWorkerIdle(0);
    if (mSmallVolumeOn) {
        // The small level moves by s toward 100 while mSmall is set and back toward 0 otherwise.
        // With mVolume 200, level 100 gives 200 − 100 × 100 / 100 = 100, and level 50 gives 150.
        mSmallLevel = mSmall ? std::min(mSmallLevel + int32_t(s), 100) : std::max(mSmallLevel - int32_t(s), 0);
        const int32_t small = mVolume - (mVolume / 2) * mSmallLevel / 100;
        if (small != mSmallVolume) {
            mSmallVolume = small;
            UpdateVolume();
        }
    }
    // Jumps a running fade to its end, so the final volume, or the stop for a fade-out, follows
    // without further waiting.
    if (mSkipFade) {
        mFadeCount = mFadeTime;
        mSkipFade = false;
    }
    if (mFadeMode == 1) {
        // The volume is applied before the count advances, so the full level lands on the call
        // after mFadeCount reaches mFadeTime, and that call ends the fade.
        UpdateVolume();
        if (mFadeCount >= mFadeTime) mFadeMode = 0;
        else mFadeCount = std::min(mFadeCount + s, mFadeTime);
    } else if (mFadeMode == 2) {
        UpdateVolume();
        if (mFadeCount >= mFadeTime) {
            // Called with no fade and not paused, Stop stops the buffer at once and closes the
            // reader.
            Stop(0);
            mFadeMode = 0;
        } else {
            mFadeCount = std::min(mFadeCount + s, mFadeTime);
        }
    }
}

void CBGMBuffer::StreamClose() {
    Trace("CBGMBuffer::StreamClose");
    {
        std::lock_guard decode(mDecodeLock);
        CloseReader();
        mSource.Clear();
    }
    mImage.clear();
    // shrink_to_fit asks for the image's memory back instead of only emptying it.
    mImage.shrink_to_fit();
    mName.clear();
}

void CBGMBuffer::Release() {
    Trace("CBGMBuffer::Release");
    Stop(0);
    // With the worker running, it must go idle before the stream closes and the ring quits;
    // without it, the stream is closed at once.
    if (mRing.IsRunning()) {
        WaitWorkerIdle(kStopWaitMs);
        StreamClose();
        mRing.Quit();
    } else {
        StreamClose();
    }
    mpBuffer.reset();
    mpCacheData.clear();
    mCacheSize = 0;
    mCacheName.clear();
}

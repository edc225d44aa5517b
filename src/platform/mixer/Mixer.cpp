/*
 * Mixes the registered buffers into one interleaved 16-bit output. Core holds raw pointers to the
 * live MixBuffers and a single mutex. Each buffer guards its own state with that same mutex, and
 * Core::Mix holds it while it calls MixInto on every buffer, so buffer calls that take the lock do
 * not overlap a mix. A buffer's play position is a 32.32 fixed-point frame count, advanced by the
 * ratio of its rate to the output rate, with linear interpolation between frames. Writes pass
 * through a staging copy between Lock and Unlock, while notifications and volume glides are
 * settled inside MixInto.
 */
#include "platform/mixer/Mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace plat {

WaveFormat MakePcm16Format(uint32_t rate, uint16_t channels) {
    WaveFormat f;
    f.formatTag = 1;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = 16;
    f.blockAlign = uint16_t(channels * 2);
    // Example: 44100 Hz stereo gives a blockAlign of 4 and 176400 bytes per second.
    f.avgBytesPerSec = f.blockAlign * rate;
    return f;
}

float VolumeToGain(int32_t volume) {
    // Volume is in hundredths of a decibel, so -600 gives 10^-0.3, about 0.5. Any volume at or
    // below the minimum is silent.
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    if (volume >= 0) return 1.0f;
    return float(std::pow(10.0, double(volume) / 2000.0));
}

}  // namespace plat

namespace plat::mixer {

namespace {
// Accepted formats: 16-bit PCM, 1..8 channels, 1 Hz..384 kHz.
bool ValidFormat(const WaveFormat& f) {
    return f.formatTag == 1 && f.bitsPerSample == 16 && f.channels >= 1 && f.channels <= 8 &&
           f.samplesPerSec >= 1 && f.samplesPerSec <= 384000 && f.blockAlign == f.channels * 2;
}
constexpr uint32_t kMaxBytes = 0x40000000u;  // 1 GiB per buffer
}  // namespace

// ---- Core ------------------------------------------------------------------------

Core::Core(uint32_t rate, uint32_t channels, uint32_t periodFrames)
    : mRate(rate), mChannels(channels), mPeriodFrames(periodFrames) {}

double Core::MixSeconds() const {
    std::lock_guard lock(mMutex);
    return mMixSeconds;
}

void Core::Register(MixBuffer* buffer) {
    std::lock_guard lock(mMutex);
    mBuffers.push_back(buffer);
}

void Core::Unregister(MixBuffer* buffer) {
    std::lock_guard lock(mMutex);
    std::erase(mBuffers, buffer);
}

bool Core::SetOutputFormat(uint32_t rate, uint32_t channels, bool fixedRate) {
    // Output is limited to mono or stereo because Mix writes only those two layouts.
    if (channels < 1 || channels > 2 || rate < 8000 || rate > 192000) return false;
    std::lock_guard lock(mMutex);
    if (fixedRate) return true;  // the card keeps the format it was opened with
    mRate = rate;
    mChannels = channels;
    return true;
}

void Core::SetRunning(bool running) {
    std::lock_guard lock(mMutex);
    mRunning = running;
}

void Core::Mix(int16_t* out, uint32_t frames, std::vector<FiredEvent>* fired) {
    const auto t0 = std::chrono::steady_clock::now();
    std::lock_guard lock(mMutex);
    // While the core is stopped the output is silence and no buffer advances, so positions and
    // notifications stay frozen.
    if (!mRunning) {
        std::memset(out, 0, size_t(frames) * mChannels * sizeof(int16_t));
        return;
    }
    // The accumulator is always stereo float. Sums beyond the 16-bit range are clipped only when
    // converted to output.
    mAcc.assign(size_t(frames) * 2, 0.0f);
    for (MixBuffer* b : mBuffers) b->MixInto(mAcc.data(), frames, mRate, fired);
    auto clip = [](float v) -> int16_t {
        const long s = std::lrintf(v);
        return int16_t(std::clamp(s, -32768L, 32767L));
    };
    if (mChannels == 2) {
        for (size_t i = 0; i < size_t(frames) * 2; ++i) out[i] = clip(mAcc[i]);
    } else {
        for (size_t i = 0; i < frames; ++i) out[i] = clip((mAcc[2 * i] + mAcc[2 * i + 1]) * 0.5f);
    }
    mMixSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---- MixBuffer -------------------------------------------------------------------

MixBuffer::MixBuffer(std::shared_ptr<Core> core, const WaveFormat& format, uint32_t bytes, uint32_t flags,
                     bool primary)
    : mCore(std::move(core)), mFormat(format), mBytes(primary ? 0 : bytes), mFlags(flags), mPrimary(primary) {
    if (!mPrimary) {
        // Allocating (bytes + 1) / 2 samples lets an odd byte count fit. mFrames drops any
        // trailing partial frame, so 10 bytes of stereo give 2 frames.
        mData = std::make_shared<std::vector<int16_t>>((size_t(mBytes) + 1) / 2, int16_t(0));
        mFrames = mBytes / mFormat.blockAlign;
    }
    mCore->Register(this);
}

MixBuffer::MixBuffer(const MixBuffer& original)
    : SoundBuffer(), mCore(original.mCore) {
    {
        // Copied under the core lock so the original cannot change mid-copy. Position, play state,
        // lock state and notifications are not copied, so the duplicate starts stopped at frame 0.
        std::lock_guard lock(mCore->Mutex());
        mData = original.mData;
        mFormat = original.mFormat;
        mBytes = original.mBytes;
        mFrames = original.mFrames;
        mFlags = original.mFlags;
        mVolume = original.mVolume;
        mGain = original.mGain;
        mAppliedGain = original.mGain;
    }
    mCore->Register(this);
}

MixBuffer::~MixBuffer() {
    // Unregister takes the core lock, so once it returns no Mix is still reading this buffer.
    mCore->Unregister(this);
}

bool MixBuffer::GetFormat(WaveFormat& format) const {
    if (mPrimary) {
        format = MakePcm16Format(mCore->Rate(), uint16_t(mCore->Channels()));
    } else {
        format = mFormat;
    }
    return true;
}

bool MixBuffer::SetFormat(const WaveFormat& format) {
    if (!mPrimary || !ValidFormat(format)) return false;
    // fixedRate is passed as false, so the core takes the new rate and channels whenever they pass
    // its own range check.
    return mCore->SetOutputFormat(format.samplesPerSec, format.channels, false);
}

bool MixBuffer::Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2,
                     uint32_t flags) {
    if (mPrimary || !p1 || !n1) return false;
    std::lock_guard lock(mCore->Mutex());
    if (mLocked || mBytes == 0) return false;
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = mBytes;
    } else if (flags & DSBLOCK_FROMWRITECURSOR) {
        offset = uint32_t((mPos >> 32) % std::max<uint32_t>(mFrames, 1)) * mFormat.blockAlign;
    }
    if (offset >= mBytes || bytes == 0 || bytes > mBytes) return false;
    // Example: a 1000-byte buffer locked at offset 800 for 400 bytes gives 200 bytes at the end
    // and 200 from the start. A request longer than the buffer fails.
    const uint32_t first = std::min(bytes, mBytes - offset);
    const uint32_t second = bytes - first;
    if (second > 0 && (!p2 || !n2)) return false;
    // The staging area starts as a copy of the current bytes, so the caller reads what is already
    // there and unwritten bytes go back unchanged.
    mStaging.resize(bytes);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(mData->data());
    std::memcpy(mStaging.data(), data + offset, first);
    if (second) std::memcpy(mStaging.data() + first, data, second);
    *p1 = mStaging.data();
    *n1 = first;
    if (p2) *p2 = second ? mStaging.data() + first : nullptr;
    if (n2) *n2 = second;
    mLocked = true;
    mLockOffset = offset;
    mLockN1 = first;
    mLockN2 = second;
    return true;
}

bool MixBuffer::Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2) {
    std::lock_guard lock(mCore->Mutex());
    if (!mLocked || p1 != mStaging.data()) return false;
    // Only what the caller says it wrote is copied back, within the lock.
    n1 = std::min(n1, mLockN1);
    n2 = p2 ? std::min(n2, mLockN2) : 0;
    uint8_t* data = reinterpret_cast<uint8_t*>(mData->data());
    std::memcpy(data + mLockOffset, mStaging.data(), n1);
    // In staging the second region follows the full first region, so it is read at mLockN1 rather
    // than at the clamped n1. Duplicates share mData and hear the write.
    if (n2) std::memcpy(data, mStaging.data() + mLockN1, n2);
    mLocked = false;
    return true;
}

bool MixBuffer::Play(uint32_t flags) {
    if (mPrimary) {
        mCore->SetRunning(true);
        return true;
    }
    std::lock_guard lock(mCore->Mutex());
    // Play neither rewinds nor clears the fraction, so Play after Stop resumes where the buffer
    // left off.
    mPlaying = true;
    mLooping = (flags & DSBPLAY_LOOPING) != 0;
    return true;
}

bool MixBuffer::Stop() {
    if (mPrimary) {
        mCore->SetRunning(false);
        return true;
    }
    std::lock_guard lock(mCore->Mutex());
    mPlaying = false;
    return true;
}

uint32_t MixBuffer::GetStatus() const {
    if (mPrimary) return mCore->IsRunning() ? (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) : 0;
    std::lock_guard lock(mCore->Mutex());
    uint32_t status = 0;
    if (mPlaying) status |= DSBSTATUS_PLAYING;
    if (mPlaying && mLooping) status |= DSBSTATUS_LOOPING;
    return status;
}

bool MixBuffer::SetVolume(int32_t volume) {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return false;
    if (!mPrimary && !(mFlags & DSBCAPS_CTRLVOLUME)) return false;
    std::lock_guard lock(mCore->Mutex());
    mVolume = volume;
    mGain = VolumeToGain(volume);
    // Fade steps are small; a large change (mute, a new start) is meant as a cut.
    constexpr float kGlideLimit = 0.25f;
    // Example: from gain 1.0, volume -200 (about 0.79) glides, while -600 (about 0.5) cuts. A
    // buffer that is not playing always cuts, so it starts at the new gain.
    if (mPlaying && std::fabs(mGain - mAppliedGain) < kGlideLimit) {
        // Gliding from the last mixed gain rather than the old target lets a new step interrupt a
        // running glide without a jump.
        mGlideFrom = mAppliedGain;
        mGlidePending = true;
    } else {
        mAppliedGain = mGain;
        mGlidePending = false;
        mGlideDone = mGlideFrames = 0;
    }
    return true;
}

int32_t MixBuffer::GetVolume() const {
    std::lock_guard lock(mCore->Mutex());
    return mVolume;
}

bool MixBuffer::SetCurrentPosition(uint32_t bytes) {
    if (mPrimary) return false;
    std::lock_guard lock(mCore->Mutex());
    if (bytes > mBytes) return false;
    // The byte count is rounded down to whole frames and the fraction is cleared, so 10 bytes at
    // blockAlign 4 give frame 2. A count equal to the size lands past the last frame and becomes
    // 0.
    mPos = uint64_t(bytes / mFormat.blockAlign) << 32;
    if ((mPos >> 32) >= mFrames) mPos = 0;
    return true;
}

bool MixBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
    if (mPrimary) return false;
    std::lock_guard lock(mCore->Mutex());
    const uint64_t frames = std::max<uint32_t>(mFrames, 1);
    const uint64_t p = (mPos >> 32) % frames;
    if (play) *play = uint32_t(p * mFormat.blockAlign);
    // Example: a 1024-frame period, 44100 Hz output and a 22050 Hz buffer put the write cursor 513
    // frames past play, wrapping at the buffer's end.
    if (write) {
        // The write cursor runs one mixing period (in this buffer's rate) ahead.
        const uint64_t ahead = uint64_t(mCore->PeriodFrames()) * mFormat.samplesPerSec / mCore->Rate() + 1;
        *write = uint32_t(((p + ahead) % frames) * mFormat.blockAlign);
    }
    return true;
}

bool MixBuffer::SetNotificationPositions(std::span<const PositionNotify> positions) {
    if (mPrimary || !(mFlags & DSBCAPS_CTRLPOSITIONNOTIFY)) return false;
    // Every entry is checked before anything changes, so one bad offset or index leaves the old
    // list in place.
    for (const PositionNotify& n : positions)
        if (n.offset >= mBytes || !n.events || n.index < 0 || n.index >= n.events->Count()) return false;
    std::lock_guard lock(mCore->Mutex());
    // The list cannot change while the buffer plays. An empty span clears it.
    if (mPlaying) return false;
    mNotify.assign(positions.begin(), positions.end());
    return true;
}

// Sets each notification whose frame lies in the traversed range
// [startFrame, endFrame) of the endless (looped) position.
void MixBuffer::Notify(uint64_t startFrame, uint64_t endFrame, std::vector<FiredEvent>* fired) {
    // Both bounds are absolute frames that count loops. Start 250 and end 320 in a 100-frame
    // buffer cover frames 50..99 and then 0..19.
    if (mNotify.empty() || endFrame <= startFrame || mFrames == 0) return;
    const uint64_t frames = mFrames;
    for (const PositionNotify& n : mNotify) {
        const uint64_t f = n.offset / mFormat.blockAlign;
        // d is how far forward the notify frame lies from the start's place in the buffer. Frame
        // 10 with start 250 gives d = (10 + 100 - 50) % 100 = 60, and 310 < 320 fires. Frame 40
        // gives d = 90 and 340, which does not fire.
        const uint64_t d = (f + frames - startFrame % frames) % frames;
        // A range of one full loop or more fires every notification, and each fires once per call
        // however many loops the range spans.
        if (endFrame - startFrame >= frames || startFrame + d < endFrame) {
            n.events->Set(n.index);
            if (fired) fired->push_back({n.events, n.index});
        }
    }
}

namespace {

// Reads frame `index` as left/right. Mono goes to both sides; with more than
// two channels the even channels are averaged to the left, the odd to the right.
inline void ReadFrame(const int16_t* s, uint32_t channels, uint32_t index, float& l, float& r) {
    const int16_t* f = s + size_t(index) * channels;
    if (channels == 2) {
        l = f[0];
        r = f[1];
    } else if (channels == 1) {
        l = r = f[0];
    } else {
        float sl = 0, sr = 0;
        for (uint32_t c = 0; c < channels; ++c) (c & 1 ? sr : sl) += f[c];
        // The divisors are the counts of even and odd channels. With 3 channels, left is (c0 + c2)
        // / 2 and right is c1.
        l = sl / float((channels + 1) / 2);
        r = sr / float(channels / 2);
    }
}

}  // namespace

void MixBuffer::MixInto(float* acc, uint32_t frames, uint32_t outRate, std::vector<FiredEvent>* fired) {
    if (mPrimary || !mPlaying) return;
    if (mFrames == 0) {
        mPlaying = false;
        return;
    }
    // Source frames per output frame in 32.32: a 22050 Hz buffer mixed at 44100 Hz steps half a
    // frame.
    const uint64_t step = (uint64_t(mFormat.samplesPerSec) << 32) / outRate;
    const uint64_t end = uint64_t(mFrames) << 32;
    const uint64_t startFrame = mPos >> 32;
    uint64_t wraps = 0;
    bool ended = false;
    const int16_t* s = mData->data();
    const uint32_t ch = mFormat.channels;
    if (mGlidePending) {
        // The glide length depends on the output rate, so it is fixed here: 30 ms at 44100 Hz is
        // 1323 frames.
        mGlideFrames = std::max<uint32_t>(1, outRate * 30 / 1000);
        mGlideDone = 0;
        mGlidePending = false;
    }
    const float target = mGain;
    // A fully faded-out buffer skips reading samples but still advances its position and fires its
    // notifications.
    const bool silent = target == 0.0f && mGlideDone >= mGlideFrames;
    float gain = mAppliedGain;
    uint32_t i = 0;
    for (; i < frames; ++i) {
        if (mPos >= end) {
            if (mLooping) {
                // Subtracting the length keeps the fractional part. wraps counts how many loop
                // lengths the absolute end frame must add.
                mPos -= end;
                ++wraps;
            } else {
                ended = true;
                break;
            }
        }
        if (mGlideDone < mGlideFrames) {
            ++mGlideDone;
            gain = mGlideFrom + (target - mGlideFrom) * float(mGlideDone) / float(mGlideFrames);
        } else {
            gain = target;
        }
        if (!silent) {
            const uint32_t idx = uint32_t(mPos >> 32);
            const uint32_t frac = uint32_t(mPos);
            float l, r;
            ReadFrame(s, ch, idx, l, r);
            if (frac != 0) {
                // Linear interpolation towards the next frame: the buffer's
                // first frame when looping, silence at the end otherwise.
                float l1 = 0, r1 = 0;
                if (idx + 1 < mFrames) {
                    ReadFrame(s, ch, idx + 1, l1, r1);
                } else if (mLooping) {
                    ReadFrame(s, ch, 0, l1, r1);
                }
                // frac is the position between two frames, so 2^31 gives t = 0.5, their midpoint.
                const float t = float(frac) * (1.0f / 4294967296.0f);
                l += (l1 - l) * t;
                r += (r1 - r) * t;
            }
            acc[2 * i] += l * gain;
            acc[2 * i + 1] += r * gain;
        }
        mPos += step;
    }
    mAppliedGain = gain;
    uint64_t endFrame = (mPos >> 32) + wraps * mFrames;
    // The end is set to the exact buffer length because the position may have stepped past it.
    // Notifications up to the last frame still fire.
    if (ended) {
        // A buffer played once stops at its end and rewinds, as the classic
        // mixer did.
        endFrame = mFrames + wraps * mFrames;
        mPlaying = false;
        mPos = 0;
    }
    Notify(startFrame, endFrame, fired);
}

}  // namespace plat::mixer

/*
 * Plays sound effects through kCount slots, addressed by handles 1 to kCount, and keeps kCount
 * cache entries of decoded buffers keyed by name. Read takes a free slot, finds the name in the
 * cache (ignoring case) or decodes the file into a new entry, gives the slot a duplicate of that
 * buffer, and counts the reference. Play and PlayAutoFree start a slot, and Move runs once a
 * frame: it advances fades, frees auto-free slots whose buffer has stopped, and about every ten
 * seconds drops cache entries no slot references. Pauses nest, and only the outermost pause and
 * resume act.
 */
#include "sound/SEBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "resource/FileJoin.h"
#include "base/Trace.h"
#include "sound/DSound.h"
#include "sound/OggMemorySource.h"
#include "sound/VolumeTable.h"

namespace {
// A decoded effect larger than this is refused (six minutes of 44.1 kHz stereo).
constexpr uint64_t kMaxEffectBytes = 64u << 20;

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Same length and equal ignoring ASCII letter case.
bool SameNameNoCase(const char* a, const char* b) {
    // The loop stops at the first terminator, and the final compare then requires both names to
    // end there: "Hit.ogg" and "hit.OGG" match, but "hit" and "hits" do not.
    for (; *a && *b; ++a, ++b)
        if (AsciiLower(*a) != AsciiLower(*b)) return false;
    return *a == *b;
}
}  // namespace

CSEBuffer::CSEBuffer() = default;

CSEBuffer::~CSEBuffer() {
    Trace("CSEBuffer::~CSEBuffer");
    Release();
}

bool CSEBuffer::Initialize(CDSound* pDSound, CFileJoin* pFileJoin) {
    Trace("CSEBuffer::Initialize");
    // Initialize always succeeds; it drops every slot and cache entry and resets the volume, mute
    // and pause state.
    Release();
    mpDSound = pDSound;
    mpFileJoin = pFileJoin;
    for (SECacheEntry& e : mCache) e = SECacheEntry();
    for (SESlot& s : mSlot) s = SESlot();
    mMute = false;
    mVolume = 255;
    mSweepTime = 0;
    mPause = false;
    mPauseCount = 0;
    return true;
}

SESlot* CSEBuffer::SlotOf(int32_t handle) {
    Trace("CSEBuffer::SlotOf");
    // Handles are 1-based, so 0, which Read returns on failure, never names a slot.
    if (handle < 1 || handle > kCount) return nullptr;
    return &mSlot[size_t(handle - 1)];
}

const SESlot* CSEBuffer::GetSlot(int32_t handle) const {
    Trace("CSEBuffer::GetSlot");
    if (handle < 1 || handle > kCount) return nullptr;
    return &mSlot[size_t(handle - 1)];
}

int32_t CSEBuffer::Read(const char* name) {
    Trace("CSEBuffer::Read");
    if (!mpDSound || !name) return 0;
    // Names that do not fit a cache entry are refused.
    if (std::strlen(name) >= sizeof(SECacheEntry::name) || name[0] == '\0') return 0;
    int slot = -1;
    for (int i = 0; i < kCount; ++i) {
        if (!mSlot[size_t(i)].pBuffer) {
            slot = i;
            break;
        }
    }
    // A free slot is found before any file is decoded, so a full slot table costs no decoding.
    if (slot < 0) return 0;
    int entry = -1;
    for (int i = 0; i < kCount; ++i) {
        if (mCache[size_t(i)].pBuffer && SameNameNoCase(mCache[size_t(i)].name, name)) {
            entry = i;
            break;
        }
    }
    if (entry < 0) {
        for (int i = 0; i < kCount; ++i) {
            if (!mCache[size_t(i)].pBuffer) {
                entry = i;
                break;
            }
        }
        // When every cache entry is taken, the read fails until Move's sweep frees unreferenced
        // entries.
        if (entry < 0 || !mpFileJoin) return 0;
        std::vector<uint8_t> image;
        if (!mpFileJoin->ReadWhole(name, image)) return 0;
        std::unique_ptr<plat::SoundBuffer> buffer = OggDecode(image);
        if (!buffer) return 0;
        SECacheEntry& e = mCache[size_t(entry)];
        e.pBuffer = std::move(buffer);
        std::memset(e.name, 0, sizeof e.name);
        std::memcpy(e.name, name, std::strlen(name));
        e.refCount = 0;
    }
    SESlot& s = mSlot[size_t(slot)];
    // If the duplicate fails, a newly decoded entry stays in the cache with refCount 0 and is
    // dropped by a later sweep.
    if (!mpDSound->DuplicateBuffer(*mCache[size_t(entry)].pBuffer, s.pBuffer)) return 0;
    ++mCache[size_t(entry)].refCount;
    s.source = entry;
    s.autoFree = false;
    s.playing = false;
    s.loop = false;
    s.skipFade = false;
    s.fadeMode = 0;
    s.fadeTime = 0;
    s.fadeCount = 0;
    return slot + 1;
}

void CSEBuffer::StartSlot(SESlot& slot, int32_t fade, bool loop, bool autoFree) {
    Trace("CSEBuffer::StartSlot");
    // A positive fade starts a fade-in (mode 1), which Move raises from 0 to full over `fade`
    // milliseconds.
    if (fade > 0) {
        slot.fadeMode = 1;
        slot.fadeTime = uint32_t(fade);
    } else {
        slot.fadeMode = 0;
        slot.fadeTime = 0;
    }
    slot.fadeCount = 0;
    slot.playing = true;
    slot.autoFree = autoFree;
    slot.volume = 255;
    slot.loop = loop;
    slot.pBuffer->SetVolume(VolumeAttenuation(mMute ? 0 : mVolume));
    slot.pBuffer->SetCurrentPosition(0);
    // While paused, the buffer is not started; its status is recorded instead, for SetPause to
    // read on resume.
    if (mPause) {
        slot.savedStatus = slot.pBuffer->GetStatus();
    } else {
        slot.pBuffer->Play(loop ? uint32_t(plat::DSBPLAY_LOOPING) : 0u);
    }
}

bool CSEBuffer::Play(int32_t handle, int32_t fade, bool loop) {
    Trace("CSEBuffer::Play");
    SESlot* slot = SlotOf(handle);
    if (!mpDSound || !slot || !slot->pBuffer) return false;
    // Stopping first makes a slot that is already playing restart from position 0.
    slot->pBuffer->Stop();
    StartSlot(*slot, fade, loop, false);
    return true;
}

int32_t CSEBuffer::PlayAutoFree(const char* name, int32_t fade) {
    Trace("CSEBuffer::PlayAutoFree");
    const int32_t handle = Read(name);
    if (handle == 0) return 0;
    // A handle just returned by Read is valid, so SlotOf cannot give null here.
    StartSlot(*SlotOf(handle), fade, false, true);
    return handle;
}

void CSEBuffer::Stop(int32_t handle, int32_t fade) {
    Trace("CSEBuffer::Stop");
    SESlot* slot = SlotOf(handle);
    if (!mpDSound || !slot || !slot->pBuffer) return;
    // A positive fade only marks a fade-out (mode 2); Move lowers the volume and stops the buffer
    // when it ends.
    if (fade > 0) {
        slot->fadeMode = 2;
        slot->fadeTime = uint32_t(fade);
        slot->fadeCount = 0;
    } else {
        slot->fadeMode = 0;
        slot->fadeTime = 0;
        slot->fadeCount = 0;
        slot->pBuffer->Stop();
    }
}

void CSEBuffer::Free(int32_t handle) {
    Trace("CSEBuffer::Free");
    SESlot* slot = SlotOf(handle);
    if (!mpDSound || !slot || !slot->pBuffer) return;
    slot->pBuffer->Stop();
    slot->pBuffer.reset();
    // The cache entry stays after its count reaches zero; Move's periodic sweep removes it.
    if (slot->source >= 0 && slot->source < kCount) --mCache[size_t(slot->source)].refCount;
    *slot = SESlot();
}

bool CSEBuffer::IsPlay(int32_t handle) const {
    Trace("CSEBuffer::IsPlay");
    const SESlot* slot = GetSlot(handle);
    if (!mpDSound || !slot) return false;
    // The flag is cleared by Move when it finds the buffer stopped, so a sound that has just ended
    // reads as playing until the next Move.
    return slot->playing;
}

int32_t CSEBuffer::GetFadeMode(int32_t handle) const {
    Trace("CSEBuffer::GetFadeMode");
    const SESlot* slot = GetSlot(handle);
    if (!slot) return 0;
    return slot->fadeMode;
}

void CSEBuffer::SetSkipFade(int32_t handle) {
    Trace("CSEBuffer::SetSkipFade");
    SESlot* slot = SlotOf(handle);
    if (slot && slot->pBuffer) slot->skipFade = true;
}

void CSEBuffer::ApplyVolume(SESlot& slot) {
    Trace("CSEBuffer::ApplyVolume");
    // The master volume is scaled by the slot's fade volume, e.g. master 200 and slot 128 give 200
    // * 128 / 255 = 100; mute gives 0.
    const int32_t v = (mMute ? 0 : mVolume) * slot.volume / 255;
    slot.pBuffer->SetVolume(VolumeAttenuation(v));
}

void CSEBuffer::SetVolume(int32_t volume) {
    Trace("CSEBuffer::SetVolume");
    // Values are clamped to 0..255 and applied to every loaded slot at once.
    mVolume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
    UpdateVolume();
}

void CSEBuffer::SetMute(bool mute) {
    Trace("CSEBuffer::SetMute");
    mMute = mute;
    UpdateVolume();
}

void CSEBuffer::UpdateVolume() {
    Trace("CSEBuffer::UpdateVolume");
    for (SESlot& s : mSlot)
        if (s.pBuffer) ApplyVolume(s);
}

void CSEBuffer::SetPause(bool pause) {
    Trace("CSEBuffer::SetPause");
    if (pause) {
        // Pauses nest: pause, pause, resume leaves the player paused, and only the first pause and
        // the last resume go on.
        if (++mPauseCount > 1) return;
    } else {
        if (--mPauseCount > 0) return;
    }
    // This also covers a resume with no pause before it, which leaves mPause unchanged.
    if (mPause == pause) return;
    mPause = pause;
    if (pause) {
        for (SESlot& s : mSlot) {
            if (!s.pBuffer) continue;
            s.savedStatus = s.pBuffer->GetStatus();
            s.pBuffer->Stop();
        }
        return;
    }
    // Our mixer never takes memory away; the refill path stays for buffers
    // that report a loss.
    for (SECacheEntry& e : mCache) {
        // A lost cache buffer is restored and decoded again from its file; if decoding fails,
        // OggDecodeForLost empties the entry.
        if (!e.pBuffer || !(e.pBuffer->GetStatus() & plat::DSBSTATUS_BUFFERLOST)) continue;
        e.pBuffer->Restore();
        std::vector<uint8_t> image;
        if (mpFileJoin && mpFileJoin->ReadWhole(e.name, image)) OggDecodeForLost(image, e.pBuffer);
    }
    for (SESlot& s : mSlot) {
        if (!s.pBuffer) continue;
        if (s.pBuffer->GetStatus() & plat::DSBSTATUS_BUFFERLOST) s.pBuffer->Restore();
        // Only slots that were playing when paused and are still flagged as playing resume, with
        // the volume set again because it may have changed meanwhile.
        if ((s.savedStatus & plat::DSBSTATUS_PLAYING) && s.playing) {
            ApplyVolume(s);
            s.pBuffer->Play(s.loop ? uint32_t(plat::DSBPLAY_LOOPING) : 0u);
        }
    }
}

void CSEBuffer::Move(uint32_t ms) {
    Trace("CSEBuffer::Move");
    // While paused, fades, auto-free and the sweep timer all stand still.
    if (!mpDSound || mPause) return;
    bool changed = false;
    for (int i = 0; i < kCount; ++i) {
        SESlot& s = mSlot[size_t(i)];
        if (!s.pBuffer) continue;
        if (!(s.pBuffer->GetStatus() & plat::DSBSTATUS_PLAYING)) {
            s.playing = false;
            // Free resets the slot, so an auto-free handle is invalid once its sound ends.
            if (s.autoFree) Free(i + 1);
            continue;
        }
        // A skipped fade jumps to its end, so this frame sets the final volume.
        if (s.skipFade) s.fadeCount = s.fadeTime;
        s.skipFade = false;
        if (s.fadeMode == 1) {
            // e.g. fadeTime 500 and fadeCount 250 give 250 * 255 / 500 = 127; the mode ends on the
            // frame after the count reaches fadeTime.
            s.volume = s.fadeTime ? int32_t(s.fadeCount * 255u / s.fadeTime) : 255;
            if (s.fadeCount >= s.fadeTime) {
                s.fadeMode = 0;
            } else {
                s.fadeCount = std::min(s.fadeCount + ms, s.fadeTime);
            }
            changed = true;
        } else if (s.fadeMode == 2) {
            // e.g. 300 ms in 100 ms frames: 255, 170, 85, then 0 and a stop; the next Move sees
            // the stopped buffer and clears playing.
            s.volume = s.fadeTime ? 255 - int32_t(s.fadeCount * 255u / s.fadeTime) : 0;
            if (s.fadeCount >= s.fadeTime) {
                Stop(i + 1, 0);
                s.fadeMode = 0;
            } else {
                s.fadeCount = std::min(s.fadeCount + ms, s.fadeTime);
            }
            changed = true;
        }
    }
    // One change reapplies the volume to every slot through UpdateVolume.
    if (changed) UpdateVolume();
    // The sweep runs once more than ten seconds of move time have passed, and drops only entries
    // with no slot referencing them.
    if (mSweepTime > 10000) {
        for (SECacheEntry& e : mCache) {
            if (e.pBuffer && e.refCount <= 0) e = SECacheEntry();
        }
        mSweepTime = 0;
    } else {
        mSweepTime += ms;
    }
}

void CSEBuffer::Release() {
    Trace("CSEBuffer::Release");
    for (SESlot& s : mSlot) {
        if (s.pBuffer) s.pBuffer->Stop();
        s = SESlot();
    }
    for (SECacheEntry& e : mCache) e = SECacheEntry();
}

// Builds a new buffer sized to the stream, or returns null.
std::unique_ptr<plat::SoundBuffer> CSEBuffer::OggDecode(std::span<const uint8_t> image) {
    Trace("CSEBuffer::OggDecode");
    std::unique_ptr<plat::SoundBuffer> buffer;
    if (!DecodeInto(image, nullptr, &buffer)) return nullptr;
    return buffer;
}

bool CSEBuffer::OggDecodeForLost(std::span<const uint8_t> image, std::unique_ptr<plat::SoundBuffer>& buffer) {
    Trace("CSEBuffer::OggDecodeForLost");
    if (!buffer) return false;
    if (DecodeInto(image, buffer.get(), nullptr)) return true;
    // When decoding fails, the buffer is dropped so that the cache entry reads as empty.
    buffer.reset();
    return false;
}

// Decodes the whole stream into `existing`, or into a new buffer of the
// stream's length stored in `created`. A stream that ends before its stated
// length or fails to decode is an error.
bool CSEBuffer::DecodeInto(std::span<const uint8_t> image, plat::SoundBuffer* existing,
                           std::unique_ptr<plat::SoundBuffer>* created) {
    Trace("CSEBuffer::DecodeInto");
    if (!mpDSound) return false;
    OggMemorySource source;
    source.Set(image.data(), image.size());
    // The signature is checked before the reader is opened; from here on, every path closes the
    // reader with ov_clear.
    if (!source.HasOggSignature()) return false;
    OggVorbis_File vf;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, OggMemoryCallbacks()) != 0) return false;
    int channels = 0;
    long rate = 0;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    const plat::WaveFormat format =
        OggStreamUsable(vf, channels, rate) ? plat::MakePcm16Format(uint32_t(rate), uint16_t(channels))
                                            : plat::WaveFormat();
    // total counts PCM frames; the format is empty when the stream is rejected, and a sound over
    // kMaxEffectBytes is refused.
    if (format.channels == 0 || total <= 0 || uint64_t(total) * format.blockAlign > kMaxEffectBytes) {
        ov_clear(&vf);
        return false;
    }
    // e.g. 44100 frames of 16-bit stereo (blockAlign 4) give 176400 bytes.
    const uint32_t size = uint32_t(uint64_t(total) * format.blockAlign);
    plat::SoundBuffer* target = existing;
    if (!target) {
        if (!mpDSound->MakeSoundBuffer(*created, format, size)) {
            ov_clear(&vf);
            return false;
        }
        target = created->get();
    }
    void* p1 = nullptr;
    uint32_t n1 = 0;
    // An existing buffer is filled to its own locked size n1, not to the size computed from this
    // stream.
    if (!target->Lock(0, 0, &p1, &n1, nullptr, nullptr, plat::DSBLOCK_ENTIREBUFFER)) {
        ov_clear(&vf);
        if (created) created->reset();
        return false;
    }
    auto* dest = static_cast<uint8_t*>(p1);
    uint32_t done = 0;
    bool error = false;
    while (done < n1) {
        // Each call decodes at most 64 KiB, so the loop runs until the locked area is full or the
        // stream stops.
        const long got = OggReadPcm(vf, dest + done, n1 - done, channels, rate);
        if (got <= 0) {
            // The end before the stated length, or a decoding error: the
            // sound is incomplete and is not kept.
            std::memset(dest + done, 0, n1 - done);
            error = true;
            break;
        }
        done += uint32_t(got);
    }
    ov_clear(&vf);
    target->Unlock(p1, n1, nullptr, 0);
    // A new buffer that was not filled completely is dropped, so the caller never receives a
    // partial sound.
    if (error && created) created->reset();
    return !error;
}

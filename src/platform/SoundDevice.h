#pragma once
// The sound device: a software mixer with the services the sound players were
// designed around (secondary buffers of any rate and channel count, duplicates
// sharing sample memory, lock and unlock, play once or looping, status,
// volume in hundredths of a decibel, play position, position notifications).
//
// The mixer itself is portable (platform/mixer/). Outputs pull mixed samples
// from it: the sound card through SDL2 in its audio callback; a WAV file or a
// memory block pulled by the engine's clock through SoundDevice::Pump. With a
// pulled output every notification fired by a pull is waited on until its
// worker has reset it, so streamed refills land at the same place in every
// run and --fixed-step runs give identical files.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plat {

struct WaveFormat {
    uint16_t formatTag = 1;  // PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};
// PCM 16-bit format with block align and bytes per second filled in.
WaveFormat MakePcm16Format(uint32_t rate, uint16_t channels);

// Status bits, play flags, lock flags, buffer capabilities, cooperative
// levels: the classic values the players were written against.
enum : uint32_t {
    DSBSTATUS_PLAYING = 0x1,
    DSBSTATUS_BUFFERLOST = 0x2,
    DSBSTATUS_LOOPING = 0x4,
};
enum : uint32_t { DSBPLAY_LOOPING = 0x1 };
enum : uint32_t { DSBLOCK_FROMWRITECURSOR = 0x1, DSBLOCK_ENTIREBUFFER = 0x2 };
enum : uint32_t {
    DSBCAPS_PRIMARYBUFFER = 0x1,
    DSBCAPS_LOCSOFTWARE = 0x8,
    DSBCAPS_CTRLPAN = 0x40,
    DSBCAPS_CTRLVOLUME = 0x80,
    DSBCAPS_CTRLPOSITIONNOTIFY = 0x100,
    DSBCAPS_STICKYFOCUS = 0x4000,
    DSBCAPS_GETCURRENTPOSITION2 = 0x10000,
};
enum : uint32_t { DSSCL_NORMAL = 1, DSSCL_PRIORITY = 2 };
enum : int32_t { DSBVOLUME_MIN = -10000, DSBVOLUME_MAX = 0 };

// Linear gain of a volume in hundredths of a decibel: 10^(v/2000); 0 at
// DSBVOLUME_MIN and below.
float VolumeToGain(int32_t volume);

// A group of manual-reset events one thread can wait on together (the quarter
// events of a streaming buffer). Safe from any thread.
class EventGroup {
public:
    explicit EventGroup(int count);
    EventGroup(const EventGroup&) = delete;
    EventGroup& operator=(const EventGroup&) = delete;
    int Count() const { return mCount; }
    void Set(int index);
    void Reset(int index);
    bool IsSet(int index) const;
    // Waits (real time) until any event is set: the lowest set index, or -1
    // after the time-out. A negative time-out waits without limit.
    int WaitAny(int32_t timeoutMs);
    // Waits until event `index` is set / is reset; false after the time-out.
    bool WaitSet(int index, int32_t timeoutMs);
    bool WaitReset(int index, int32_t timeoutMs);

private:
    struct Impl;
    std::shared_ptr<Impl> mpImpl;
    int mCount;
};

struct PositionNotify {
    uint32_t offset = 0;  // byte offset in the buffer
    std::shared_ptr<EventGroup> events;
    int index = 0;
};

struct BufferDesc {
    uint32_t flags = 0;   // DSBCAPS_*
    uint32_t bytes = 0;   // 0 for the primary buffer
    const WaveFormat* format = nullptr;  // null for the primary buffer
};

class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    virtual bool GetFormat(WaveFormat& format) const = 0;
    // Primary buffer only: the output format (16-bit PCM, 1 or 2 channels).
    virtual bool SetFormat(const WaveFormat& format) = 0;
    virtual uint32_t GetSize() const = 0;
    // Gives up to two writable regions (the second when the range wraps).
    // The regions are staging memory: the samples change at Unlock, so the
    // mixer never reads a half-written block.
    virtual bool Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2,
                      uint32_t flags) = 0;
    virtual bool Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2) = 0;
    // Starts (or changes the looping flag of) the buffer at its position.
    virtual bool Play(uint32_t flags) = 0;
    virtual bool Stop() = 0;
    virtual uint32_t GetStatus() const = 0;
    virtual bool SetVolume(int32_t volume) = 0;  // DSBVOLUME_MIN..DSBVOLUME_MAX
    virtual int32_t GetVolume() const = 0;
    virtual bool SetCurrentPosition(uint32_t bytes) = 0;
    virtual bool GetCurrentPosition(uint32_t* play, uint32_t* write) const = 0;
    // Our memory is never taken away; kept for the players' resume paths.
    virtual bool Restore() = 0;
    // Events set when the play position reaches each offset. Replaces any
    // earlier list; offsets must lie inside the buffer.
    virtual bool SetNotificationPositions(std::span<const PositionNotify> positions) = 0;
};

enum class SoundOutput {
    None,     // no device: opening fails (headless runs)
    Card,     // the sound card through SDL2
    WavFile,  // a WAV file, pulled by Pump
    Memory,   // kept in memory, pulled by Pump (tests)
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual SoundOutput Output() const = 0;
    virtual bool SetCooperativeLevel(void* window, uint32_t level) = 0;
    virtual std::unique_ptr<SoundBuffer> CreateSoundBuffer(const BufferDesc& desc) = 0;
    // A new buffer on the same sample memory with its own position, volume
    // and state. Null for the primary buffer.
    virtual std::unique_ptr<SoundBuffer> DuplicateSoundBuffer(SoundBuffer& original) = 0;
    // Pulled outputs: mixes `ms` milliseconds of sound (exact over time: the
    // fractions carry over) and waits for the refills the pull started.
    // Nothing for the sound card, which pulls by itself.
    virtual void Pump(uint32_t ms) = 0;
    // Pulled outputs: mixes exactly `frames` sample frames.
    virtual void PumpFrames(uint32_t frames) = 0;
    // Memory output: the interleaved samples mixed since the last call.
    virtual std::vector<int16_t> TakeSamples() = 0;
    // Output rate, channels and the mixing period (sample frames per pull of
    // the card; the start latency of a sound).
    virtual uint32_t Rate() const = 0;
    virtual uint32_t Channels() const = 0;
    virtual uint32_t PeriodFrames() const = 0;
    // Wall-clock seconds spent mixing so far (benchmarks).
    virtual double MixSeconds() const = 0;
};

// Opens an output. Null when it cannot be opened (no card, a file that cannot
// be written, SoundOutput::None).
std::unique_ptr<SoundDevice> OpenSoundDevice(SoundOutput output, const std::string& wavPath = {});

// Which output a run uses: a WAV file when a path is given, none in headless
// runs, else the sound card.
SoundOutput ChooseSoundOutput(const std::string& wavPath);

}  // namespace plat

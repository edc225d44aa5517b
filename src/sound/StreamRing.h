#pragma once
// The streaming ring shared by music, voice and movie sound: a looping sound
// buffer in four quarters and a worker thread that refills the quarter ahead
// of the play position whenever the position crosses a quarter's end. The
// owner supplies the refill (what is decoded, what happens at the end of the
// stream); the ring keeps the protocol: quarter events, the ready event set
// while the worker is idle, and the stop rule (the playing flag is cleared
// under the state lock, so a refill either has started or never will).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/SoundDevice.h"

class CDSound;

class CStreamRing {
public:
    // Refills quarter 0..3 on the worker thread.
    using Refill = std::function<void(uint32_t quarter)>;
    // Decodes `count` bytes into `dest`.
    using Decode = std::function<void(uint8_t* dest, uint32_t count)>;

    // `playing` is the owner's flag: refills run only while it is set.
    explicit CStreamRing(std::atomic<bool>& playing);
    ~CStreamRing();
    CStreamRing(const CStreamRing&) = delete;
    CStreamRing& operator=(const CStreamRing&) = delete;

    // Makes the events and starts the worker; false when no thread can be made.
    bool Start(Refill refill);
    // Ends the worker (waiting for a refill in progress) and drops the events.
    void Quit();
    bool IsRunning() const { return mhThread.joinable(); }

    // A looping buffer of `bytes` (rounded down to four quarters of whole
    // sample frames) with a notification at the last frame of each quarter.
    // On failure `out` is empty.
    bool MakeBuffer(CDSound* pDSound, const plat::WaveFormat& format, uint64_t bytes,
                    std::unique_ptr<plat::SoundBuffer>& out);
    uint32_t GetQuarterSize() const { return mQuarterSize; }

    // Sets the owner's playing flag under the state lock.
    void SetPlaying(bool playing);
    // Clears the playing flag and waits until the worker is idle; false after
    // the time-out (negative: no limit).
    bool WaitIdle(int32_t timeoutMs);

    // Locks `bytes` at `offset` of the buffer, optionally clears them, hands
    // each locked region to `decode` and unlocks.
    static void Fill(plat::SoundBuffer& buffer, uint32_t offset, uint32_t bytes, bool clear, const Decode& decode);

private:
    void Worker();

    std::atomic<bool>& mPlaying;
    Refill mRefill;
    std::atomic<bool> mQuit {false};
    uint32_t mQuarterSize = 0;
    std::thread mhThread;
    std::shared_ptr<plat::EventGroup> mhEvent;  // four quarter events
    std::shared_ptr<plat::EventGroup> mhReady;  // set while the worker is idle
    std::mutex mStateLock;  // the playing flag against the worker's start of a refill
};

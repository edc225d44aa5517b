/*
 * Runs the four-quarter streaming protocol. Start makes the quarter and ready events and launches
 * Worker. MakeBuffer sizes the looping buffer and ties one notification per quarter to those
 * events, so Start must come first. Worker calls the owner's refill whenever a quarter's
 * notification fires while the owner's flag is set. SetPlaying and the worker's check both take
 * mStateLock, so WaitIdle, which clears the flag and then waits for the ready event, returns only
 * once no refill is running or can begin.
 */
#include "sound/StreamRing.h"

#include <cstring>

#include "base/Trace.h"
#include "sound/DSound.h"

CStreamRing::CStreamRing(std::atomic<bool>& playing) : mPlaying(playing) {}

CStreamRing::~CStreamRing() {
    Trace("CStreamRing::~CStreamRing");
    Quit();
}

bool CStreamRing::Start(Refill refill) {
    Trace("CStreamRing::Start");
    // Quitting first lets Start be called on a running ring without leaving a second worker
    // behind.
    Quit();
    mRefill = std::move(refill);
    mQuit = false;
    mhEvent = std::make_shared<plat::EventGroup>(4);
    mhReady = std::make_shared<plat::EventGroup>(1);
    try {
        mhThread = std::thread([this] { Worker(); });
    } catch (...) {
        return false;
    }
    return true;
}

void CStreamRing::Quit() {
    Trace("CStreamRing::Quit");
    if (mhThread.joinable()) {
        mQuit = true;
        // The quit flag is set before the events are signalled, so the woken worker sees it and
        // returns instead of refilling.
        for (int i = 0; i < 4; ++i) mhEvent->Set(i);
        mhThread.join();
    }
    mhEvent.reset();
    mhReady.reset();
}

bool CStreamRing::MakeBuffer(CDSound* pDSound, const plat::WaveFormat& format, uint64_t bytes,
                             std::unique_ptr<plat::SoundBuffer>& out) {
    Trace("CStreamRing::MakeBuffer");
    out.reset();
    if (!pDSound || !mhEvent || format.blockAlign == 0) return false;
    // Quarters hold whole sample frames so every refill decodes whole frames.
    mQuarterSize = uint32_t(bytes / 4 / format.blockAlign * format.blockAlign);
    const uint32_t flags = plat::DSBCAPS_LOCSOFTWARE | plat::DSBCAPS_CTRLVOLUME | plat::DSBCAPS_CTRLPOSITIONNOTIFY |
                           plat::DSBCAPS_STICKYFOCUS | plat::DSBCAPS_GETCURRENTPOSITION2;
    if (mQuarterSize == 0 || !pDSound->MakeBuffer(out, format, mQuarterSize * 4, flags)) {
        out.reset();
        return false;
    }
    plat::PositionNotify n[4];
    for (int i = 0; i < 4; ++i) {
        // Each notification sits at the start of its quarter's last frame: 176396 for quarter 0
        // with a 176400-byte quarter.
        n[i].offset = mQuarterSize * uint32_t(i + 1) - format.blockAlign;
        n[i].events = mhEvent;
        n[i].index = i;
    }
    if (!out->SetNotificationPositions(n)) {
        out.reset();
        return false;
    }
    return true;
}

void CStreamRing::SetPlaying(bool playing) {
    Trace("CStreamRing::SetPlaying");
    std::lock_guard lock(mStateLock);
    mPlaying = playing;
}

bool CStreamRing::WaitIdle(int32_t timeoutMs) {
    Trace("CStreamRing::WaitIdle");
    SetPlaying(false);
    // With no ready event, because the ring was never started or has quit, there is nothing to
    // wait for and this reports idle.
    return !mhReady || mhReady->WaitSet(0, timeoutMs);
}

void CStreamRing::Fill(plat::SoundBuffer& buffer, uint32_t offset, uint32_t bytes, bool clear, const Decode& decode) {
    Trace("CStreamRing::Fill");
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (!buffer.Lock(offset, bytes, &p1, &n1, &p2, &n2, 0)) return;
    if (clear) std::memset(p1, 0, n1);
    decode(static_cast<uint8_t*>(p1), n1);
    // A lock that wraps past the buffer's end yields a second region, which is cleared and decoded
    // after the first.
    if (p2) {
        if (clear) std::memset(p2, 0, n2);
        decode(static_cast<uint8_t*>(p2), n2);
    }
    buffer.Unlock(p1, n1, p2, n2);
}

void CStreamRing::Worker() {
    Trace("CStreamRing::Worker");
    for (;;) {
        // Ready is set at the top of each pass, so it stays set while the worker waits and after a
        // skipped event.
        mhReady->Set(0);
        const int i = mhEvent->WaitAny(-1);
        if (mQuit || i < 0) return;
        {
            std::lock_guard lock(mStateLock);
            if (!mPlaying) {
                // With the flag clear the event is only reset, so the same notification does not
                // wake the worker again at once.
                mhEvent->Reset(i);
                continue;
            }
            mhReady->Reset(0);
        }
        // The play position has reached the end of quarter i: refill the
        // quarter after the next one, leaving a whole quarter playing ahead.
        mRefill(uint32_t(i + 2) % 4);
        mhEvent->Reset(i);
    }
}

/*
 * Keeps a group of up to 32 on/off events as the bits of one word under a mutex, with a condition
 * variable that is woken on every change. Set and Reset each change one bit and wake all waiters.
 * The wait methods block until their condition on the bits holds or the timeout passes, and they
 * recheck the condition after each wakeup.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/SoundDevice.h"

namespace plat {

struct EventGroup::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t bits = 0;
};

// The count is clamped to 1..32, so every accepted index fits in the 32-bit word.
EventGroup::EventGroup(int count) : mpImpl(std::make_shared<Impl>()), mCount(count < 1 ? 1 : count > 32 ? 32 : count) {}

void EventGroup::Set(int index) {
    if (index < 0 || index >= mCount) return;
    {
        std::lock_guard lock(mpImpl->mutex);
        mpImpl->bits |= 1u << index;
    }
    // Notifying after the lock is released lets a woken waiter take the mutex straight away.
    mpImpl->changed.notify_all();
}

void EventGroup::Reset(int index) {
    if (index < 0 || index >= mCount) return;
    {
        std::lock_guard lock(mpImpl->mutex);
        mpImpl->bits &= ~(1u << index);
    }
    mpImpl->changed.notify_all();
}

bool EventGroup::IsSet(int index) const {
    if (index < 0 || index >= mCount) return false;
    std::lock_guard lock(mpImpl->mutex);
    return (mpImpl->bits >> index) & 1u;
}

namespace {
template <class Pred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int32_t timeoutMs, Pred pred) {
    // A negative timeout waits without limit, and a timeout of zero checks the bits once.
    if (timeoutMs < 0) {
        cv.wait(lock, pred);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}
}  // namespace

int EventGroup::WaitAny(int32_t timeoutMs) {
    std::unique_lock lock(mpImpl->mutex);
    if (!WaitFor(mpImpl->changed, lock, timeoutMs, [&] { return mpImpl->bits != 0; })) return -1;
    // Returns the lowest set index and leaves that bit set.
    for (int i = 0; i < mCount; ++i)
        if ((mpImpl->bits >> i) & 1u) return i;
    return -1;
}

bool EventGroup::WaitSet(int index, int32_t timeoutMs) {
    if (index < 0 || index >= mCount) return false;
    std::unique_lock lock(mpImpl->mutex);
    return WaitFor(mpImpl->changed, lock, timeoutMs, [&] { return ((mpImpl->bits >> index) & 1u) != 0; });
}

bool EventGroup::WaitReset(int index, int32_t timeoutMs) {
    if (index < 0 || index >= mCount) return false;
    std::unique_lock lock(mpImpl->mutex);
    return WaitFor(mpImpl->changed, lock, timeoutMs, [&] { return ((mpImpl->bits >> index) & 1u) == 0; });
}

}  // namespace plat

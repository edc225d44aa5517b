/*
 * Holds one shared linear congruential state, starting at 1 until SeedRandom, stepped with relaxed
 * atomic loads and stores.
 */
#include "platform/Random.h"

#include <atomic>

namespace plat {
namespace {
std::atomic<uint32_t> gState{1};
}

void SeedRandom(uint32_t seed) { gState.store(seed, std::memory_order_relaxed); }

int Random() {
    uint32_t next = gState.load(std::memory_order_relaxed) * 214013u + 2531011u;
    gState.store(next, std::memory_order_relaxed);
    return int((next >> 16) & 0x7FFF);
}

}  // namespace plat

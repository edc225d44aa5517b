// libFuzzer harness for the line maps beside compiled scenarios: read the
// fuzzed bytes and look positions up; a refused map must leave an empty one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "format/SnrLineMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSnrLineMap map;
    const bool ok = map.Read(std::span<const uint8_t>(data, size));
    if (!ok && (!map.GetEntries().empty() || !map.GetFiles().empty())) std::abort();
    volatile size_t sink = 0;
    for (uint32_t pos : {0u, 1u, 4u, 100u, 0xFFFFFFFFu}) sink = sink + map.Find(pos).size();
    for (const CSnrLineMap::Entry& e : map.GetEntries()) sink = sink + map.Find(e.position).size();
    return 0;
}

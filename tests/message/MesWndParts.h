#pragma once
// The message window's pictures for tests: part 0 a background of w0 × h0,
// every other part 10 × 10, written as "MGD/<name>.MGD" into a game folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "resource/MgdFormat.h"

namespace mesparts {

inline void AddParts(const std::string& folder, const std::string& name, int count, int w0, int h0) {
    const int W = std::max(w0, 200), H = h0 + 40;
    std::vector<uint32_t> px(size_t(W) * size_t(H), 0xFF202830);
    std::vector<mgd::Element> el;
    el.push_back({0, 0, int16_t(w0), int16_t(h0), 0, 0});
    for (int i = 1; i < count; ++i) el.push_back({int16_t((i % 10) * 12), int16_t(h0 + 2), 10, 10, 0, 0});
    std::vector<uint8_t> data;
    ASSERT_TRUE(mgd::EncodePixels(mgd::kRaw, px.data(), W, H, data));
    testutil::WriteFile(folder + "MGD/" + name + ".MGD", mgd::BuildFile(W, H, mgd::kRaw, data, el, 4));
}

// The window's own parts, its name plates and the choice parts.
inline void AddWindowParts(const std::string& folder) {
    AddParts(folder, "GAME_P", 73, 770, 128);
    AddParts(folder, "NAME_P", 2, 100, 30);
    AddParts(folder, "SEL_P", 15, 200, 30);
}

}  // namespace mesparts

#pragma once
// The system screens on a headless main window: parts pictures with one
// coloured element per part, frames of a screen driven by hand or through the
// root flow, clicks and key presses, and an asker that records the answers
// it is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../scenario/SnrTestEnv.h"
#include "game/BaseGame.h"
#include "game/DIBBaseScreen.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "platform/Platform.h"
#include "resource/MgdFormat.h"
#include "shell/MainWindow.h"

namespace screentest {

// A game object that keeps every Reaction it is given.
class Asker : public CBaseGame {
public:
    Asker() : CBaseGame(nullptr) {}
    int32_t Reaction(int32_t kind, int32_t answer) override {
        answers.emplace_back(kind, answer);
        return 0;
    }
    std::vector<std::pair<int32_t, int32_t>> answers;
};

class ScreenFixture : public snrenv::GameFixture {
protected:
    void SetUp() override {
        snrenv::GameFixture::SetUp();
        plat::Sleep(CInput::kDeadTime);
        for (int vk = 0; vk < 256; ++vk) plat::SetKeyState(vk, false);
        plat::SetCursorPos(0, 0);
    }
    // A parts picture whose element i is the rectangle `rects[i]` filled
    // with colour 0xFF000000 + i * 0x010203 + 0x102030.
    void AddParts(const std::string& name, const std::vector<mgd::Element>& rects) {
        int w = 1, h = 1;
        for (const mgd::Element& e : rects) w = std::max(w, e.x + e.w), h = std::max(h, e.y + e.h);
        std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
        for (size_t i = 0; i < rects.size(); ++i)
            for (int y = rects[i].y; y < rects[i].y + rects[i].h; ++y)
                for (int x = rects[i].x; x < rects[i].x + rects[i].w; ++x)
                    px[size_t(y) * size_t(w) + size_t(x)] = PartColor(int(i));
        std::vector<uint8_t> data;
        ASSERT_TRUE(mgd::EncodePixels(mgd::kRaw, px.data(), w, h, data));
        AddFile("MGD/" + name + ".MGD", mgd::BuildFile(w, h, mgd::kRaw, data, rects, 4));
    }
    static uint32_t PartColor(int i) { return 0xFF102030u + uint32_t(i) * 0x010203u; }

    // One frame of `screen` as the root flow runs a current screen.
    void Frame(CDIBBaseScreen& screen) {
        plat::Sleep(30);
        gpMainWindow->GetInput()->Poll();
        screen.Move();
        screen.UpdateForcus();
        screen.Update();
    }
    // One frame of the root flow (its current screen or its change).
    void FlowFrame() {
        plat::Sleep(30);
        gpMainWindow->GetInput()->Poll();
        gpMainWindow->GetRootFlow()->Move();
    }
    // Runs root-flow frames until no change is in progress (at most `limit`).
    void SettleFlow(int limit = 400) {
        CRootFlow* flow = gpMainWindow->GetRootFlow();
        for (int i = 0; i < limit && flow->IsChanging(); ++i) FlowFrame();
        ASSERT_FALSE(flow->IsChanging());
    }
    // Key down in one frame and up in the next, each followed by `frame`.
    template <class F>
    void Tap(int vk, F frame) {
        plat::SetKeyState(vk, true);
        frame();
        plat::SetKeyState(vk, false);
        frame();
    }
    // Moves the cursor, presses and releases the left button, one frame each,
    // then one more frame for the push to be seen.
    template <class F>
    void Click(int x, int y, F frame) {
        plat::SetCursorPos(x, y);
        frame();
        Tap(plat::VK_LBUTTON, frame);
        frame();
    }
};

}  // namespace screentest

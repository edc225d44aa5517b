#pragma once
// A main window over an empty game with a sprite cache holding one parts
// picture, and a test screen that makes controls and records activations.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameTestUtil.h"
#include "TestUtil.h"
#include "game/DIBBaseCtrl.h"
#include "game/DIBBaseScreen.h"
#include "shell/MainWindow.h"
#include "support/Engine.h"
#include "game/Input.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"

namespace gametest {

// The parts picture "PARTS" (240 x 240), elements:
// 0..4 button states 40 x 20 in kPartColor[i]; 5 vertical bar 20 x 220;
// 6 vertical knob 20 x 10; 7 image 30 x 30; 8 horizontal bar 220 x 20;
// 9 horizontal knob 10 x 20.
inline constexpr uint32_t kPartColor[5] = {0xFF101010u, 0xFF202080u, 0xFF30C030u, 0xFF808080u, 0xFF909090u};
inline constexpr uint32_t kBarColor = 0xFF4040A0u, kKnobColor = 0xFFF0F0F0u, kImageColor = 0xFFA04040u;

inline std::unique_ptr<CDIBSprite> MakePartsSprite(const char* name = "PARTS") {
    auto s = std::make_unique<CDIBSprite>();
    s->Create(240, 240);
    s->FillFull(0);
    s->InitSprtInfo(10, 4);
    auto put = [&](int i, int x, int y, int w, int h, uint32_t color) {
        *s->GetElementPtr(i) = {int16_t(x), int16_t(y), int16_t(w), int16_t(h), 0, 0};
        s->FillBox(color, x, y, w, h);
    };
    for (int i = 0; i < 5; ++i) put(i, 0, 20 * i, 40, 20, kPartColor[i]);
    put(5, 40, 0, 20, 220, kBarColor);
    put(6, 60, 0, 20, 10, kKnobColor);
    put(7, 60, 20, 30, 30, kImageColor);
    put(8, 0, 100, 220, 20, kBarColor);
    put(9, 0, 120, 10, 20, kKnobColor);
    s->SetName(name);
    return s;
}

// A screen whose controls are made from records; it records which control
// ids report IsPushed in which frame and can run an action on a push.
class TestScreen : public CDIBBaseScreen {
public:
    TestScreen() : CDIBBaseScreen(nullptr) {}
    bool Initialize() override {
        if (!CDIBBaseScreen::Initialize()) return false;
        mpBackImage->FillFull(0xFF203040u);
        mpBackImage->Copy(mpDrawImage.get(), 0, 0, 0, 0, 800, 600);
        mpDrawImage->FullRGN();
        return true;
    }
    CDIBBaseCtrl* Add(int32_t kind, const CtrlParam& p) { return MakeControl(kind, &p); }
    void Move() override {
        CDIBBaseScreen::Move();
        ++frame;
        for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext()) {
            if (!c->IsPushed()) continue;
            pushes.emplace_back(frame, c->GetID());
            if (onPush) onPush(c);
        }
    }
    int frame = 0;
    std::vector<std::pair<int, int32_t>> pushes;  // (frame, id)
    std::function<void(CDIBBaseCtrl*)> onPush;
};

// Records of the test controls.
inline CtrlParam ButtonParam(int32_t id, int32_t x, int32_t y) {
    CtrlParam p = CtrlParam::DefaultButton();
    p.SetName(CtrlParam::kPartsName, "PARTS");
    p.SetInt(CtrlParam::kID, id);
    p.SetInt(CtrlParam::kNo, id);
    p.SetInt(CtrlParam::kX, x);
    p.SetInt(CtrlParam::kY, y);
    p.SetInts(CtrlParam::kButtonParts, {0, 1, 2, 3, 4});
    return p;
}

// A main window over an empty game, a sprite cache with "PARTS", input past
// its dead time, and an initialized test screen.
class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::MakeEmptyGame(mDir.Path());
        ASSERT_TRUE(mWindow.Create(mDir.Path()));
        auto parts = MakePartsSprite();
        ASSERT_TRUE(Cache().AddSprite(parts));
        plat::Sleep(CInput::kDeadTime);
        mInput = gpMainWindow->GetInput();
        mScreen = std::make_unique<TestScreen>();
        ASSERT_TRUE(mScreen->Initialize());
    }
    void TearDown() override {
        mScreen.reset();
        mWindow.Destroy();
    }
    // One frame of a current screen: poll, Move, UpdateForcus, Update.
    void Frame() {
        plat::Sleep(30);
        mInput->Poll();
        mScreen->Move();
        mScreen->UpdateForcus();
        mScreen->Update();
    }
    void MoveTo(int x, int y) {
        plat::SetCursorPos(x, y);
        Frame();
    }
    void Key(int vk, bool down) {
        plat::SetKeyState(vk, down);
        Frame();
    }
    std::vector<int32_t> PushedIds() const {
        std::vector<int32_t> ids;
        for (auto [f, id] : mScreen->pushes) ids.push_back(id);
        return ids;
    }

    PlatformScope mPlatform;
    testutil::TempDir mDir;
    // The main window's cache, which the controls borrow their pictures from.
    static CSpriteCache& Cache() { return *gpMainWindow->GetSpriteCache(); }
    support::MainWindowScope mWindow;
    CInput* mInput = nullptr;
    std::unique_ptr<TestScreen> mScreen;
};

}  // namespace gametest

// The message window and the scenario screen on a headless main window:
// typing speed, the auto wait rule, skip of read and unread text, the backlog
// ring, in-window choices, the select screen's cancel, and the message
// commands (MSG with an empty text, MSG with a wrong count, text attributes
// saved at LPT).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../scenario/SnrTestEnv.h"
#include "MesWndParts.h"
#include "game/DIBBaseCtrl.h"
#include "message/MesWnd.h"
#include "message/MesWndLayout.h"
#include "message/SnrScreen.h"
#include "platform/Sjis.h"
#include "save/SaveData.h"
#include "shell/MainWindow.h"
#include "screens/SelectScreen.h"
#include "game/BackBuffer.h"

using snrtest::File;
using snrtest::Params;

namespace {

enum : uint16_t { kLPT = 1, kMOV = 5, kATIMES = 7, kMSG = 1000, kMWO = 1001, kMESFTCOLOR = 2001, kMESTXKINSOKU = 2005,
                  kMESVPLAY = 2008, kMESVSTOP = 2009, kSETCHARID = 7000 };

Params Nums(std::initializer_list<int32_t> values) {
    Params p;
    for (int32_t v : values) p.Num(v);
    return p;
}

std::string S(const char* utf8) { return plat::Sjis::FromUtf8(utf8); }

class MesWndTest : public snrenv::GameFixture {
protected:
    void SetUp() override {
        snrenv::GameFixture::SetUp();
        // Window parts: the background as part 0, every other part 10 × 10.
        mesparts::AddWindowParts(mDir.Path());
        MesWndLayoutFile().Load();
        mSave = gpMainWindow->GetSaveData();
    }
    void TearDown() override {
        mScreen.reset();
        snrenv::GameFixture::TearDown();
    }
    void Start(File file) {
        file.Cmd(kATIMES, Nums({-1}));
        AddScenario("T", file);
        mScreen = std::make_unique<CDIBSnrScreen>(nullptr);
        const auto rec = CDIBSnrScreen::MakeRecord("T");
        ASSERT_TRUE(mScreen->Initialize(rec.data()));
        mWnd = mScreen->GetMesWnd();
    }
    // A screen whose window is open at once, for driving the window directly.
    void StartOpen() {
        Start(File {});
        mWnd->Open(false);
    }
    void Message(std::initializer_list<MesItem> items, int32_t kidoku = -1) {
        for (const MesItem& m : items) m.isText ? mWnd->AddOutString(m.text.data()) : mWnd->AddOutFunc(m.code);
        mWnd->OutStart(kidoku);
    }
    static MesItem T(const std::string& sjis) {
        MesItem m;
        m.isText = 1;
        std::strncpy(m.text.data(), sjis.c_str(), m.text.size() - 1);
        return m;
    }
    static MesItem F(int32_t code) {
        MesItem m;
        m.code = code;
        return m;
    }
    void Keys(std::initializer_list<int> pressed, bool ctrl = false) {
        Press(pressed);
        gpMainWindow->GetInput()->keys[plat::VK_CONTROL].down = ctrl;
    }
    void WndFrames(int n) {
        for (int i = 0; i < n; ++i) mWnd->Move();
    }
    void ScreenFrames(int n) {
        for (int i = 0; i < n; ++i) mScreen->Move();
    }

    std::unique_ptr<CDIBSnrScreen> mScreen;
    CDIBMesWnd* mWnd = nullptr;
    CSaveData* mSave = nullptr;
};

const char* k24 = "あいうえおかきくけこさしすせそたちつてとなにぬね";

}  // namespace

TEST_F(MesWndTest, AutoWaitRuleScalesWithTheRecordsBeforeTheWait) {
    StartOpen();
    mSave->mConfig.autoSpeed = 0;
    struct Case {
        std::string text;
        int32_t expect;
    };
    // The page-clear record counts: 1 + 24 = 25 records, 1 + 99 = 100, 1 + 4 = 5.
    const Case cases[] = {{S(k24), 2500}, {std::string(99, 'a'), 8000}, {S("あいうえ"), 2000}};
    for (const Case& c : cases) {
        Message({F(0), T(c.text), F(3)});
        EXPECT_EQ(mWnd->GetAutoTime(), c.expect) << c.text.size();
        Keys({}, true);
        WndFrames(3);
        Keys({});
        EXPECT_FALSE(mWnd->IsActive());
    }
}

TEST_F(MesWndTest, TypingSpeedFollowsTheTextSpeedSetting) {
    StartOpen();
    // Speed 128: 50 tenths per 100 ms, 15 tenths a 30 ms frame.
    mSave->mConfig.textSpeed = 128;
    Message({F(0), T(S(k24)), F(3)});
    WndFrames(10);
    EXPECT_EQ(mWnd->GetTypeCount(), 13);  // 9 frames of 15 tenths were drawn
    EXPECT_FALSE(mWnd->IsWaitClick());
    WndFrames(8);
    EXPECT_TRUE(mWnd->IsWaitClick());
    // A click passes the wait; the end record makes the window inactive.
    Keys({plat::VK_LBUTTON});
    WndFrames(1);
    Keys({});
    EXPECT_FALSE(mWnd->IsActive());

    // Speed 255 types the whole run in its first frame and reaches the wait.
    mSave->mConfig.textSpeed = 255;
    Message({F(0), T(S(k24)), F(3)});
    WndFrames(1);
    EXPECT_TRUE(mWnd->IsWaitClick());

    // A click while typing shows the run but does not pass the wait.
    mSave->mConfig.textSpeed = 50;
    Keys({plat::VK_LBUTTON});
    WndFrames(1);
    Keys({});
    Message({F(0), T(S(k24)), F(3)});
    WndFrames(1);
    Keys({plat::VK_RETURN});
    WndFrames(1);
    Keys({});
    EXPECT_EQ(mWnd->GetTypeCount(), 24);
    WndFrames(1);
    EXPECT_TRUE(mWnd->IsActive());
    EXPECT_TRUE(mWnd->IsWaitClick());
}

TEST_F(MesWndTest, SkipStopsAtUnreadTextOnlyWhenConfigured) {
    StartOpen();
    mSave->mConfig.skipMode = 1;
    mWnd->SetMesSkip(true);
    Message({F(0), T(S(k24)), F(3)}, 5);
    WndFrames(5);
    EXPECT_TRUE(mWnd->IsActive()) << "unread: the wait needs a click";
    EXPECT_EQ(mWnd->GetTypeCount(), 24) << "but typing is instant";
    Keys({plat::VK_LBUTTON});
    WndFrames(1);
    Keys({});
    EXPECT_FALSE(mWnd->IsActive());
    EXPECT_TRUE(mSave->CheckKidokuFlag(5));
    // The same message, now read, is skipped.
    Message({F(0), T(S(k24)), F(3)}, 5);
    WndFrames(1);
    EXPECT_FALSE(mWnd->IsActive());
    // Skip mode 0 skips unread text too.
    mSave->mConfig.skipMode = 0;
    Message({F(0), T(S(k24)), F(3)}, 6);
    WndFrames(1);
    EXPECT_FALSE(mWnd->IsActive());
    // Skip and auto exclude each other.
    mWnd->SetMesAuto(true);
    EXPECT_FALSE(mWnd->IsMesSkip());
    EXPECT_TRUE(mWnd->IsMesAuto());
}

TEST_F(MesWndTest, SkippingReadTextStopsAtUnreadVoicedAndUnvoicedLines) {
    // A voiced line (MESVPLAY shares the next MSG's read-text number) and a
    // plain one, both unread in a fresh save data: each must wait for a click,
    // whether skip is on with "read text only" or Shift is held.
    struct Case {
        const char* name;
        bool skipOn;
        bool shift;
    };
    const Case cases[] = {{"skip of read text", true, false}, {"Shift held", false, true}};
    int32_t first = 5;  // each case has lines of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t second = first + 1;
        File f;
        f.Cmd(kMWO);
        f.Cmd(kMESVPLAY, Params().Num(first).Text(""));
        f.Cmd(kMSG, Params().Num(first).Num(-1).Text("").Text(S("声のある行")));
        f.Cmd(kMESVSTOP);
        f.Cmd(kMSG, Params().Num(second).Num(-1).Text("").Text(S("声のない行")));
        f.Cmd(kMOV, Nums({0, 1}));
        Start(f);
        mSave->mConfig.skipMode = 1;
        mSave->mValues[0] = 0;
        for (int32_t n : {first, second}) ASSERT_FALSE(mSave->CheckKidokuFlag(n));
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                if (c.skipOn) mWnd->SetMesSkip(true);
                gpMainWindow->GetInput()->keys[plat::VK_SHIFT].down = c.shift;
                mScreen->Move();
            }
        };
        for (int32_t line : {first, second}) {
            frames(60);
            EXPECT_TRUE(mWnd->IsWaitClick()) << "line " << line << " flew past";
            EXPECT_FALSE(mSave->CheckKidokuFlag(line)) << "line " << line << " is read before it was passed";
            Keys({plat::VK_LBUTTON});
            frames(1);
            Keys({});
            EXPECT_TRUE(mSave->CheckKidokuFlag(line));
        }
        frames(5);
        EXPECT_EQ(mSave->mValues[0], 1);
        gpMainWindow->GetInput()->keys[plat::VK_SHIFT].down = false;
        mScreen.reset();
        first += 10;
    }
}

TEST_F(MesWndTest, BacklogRingKeepsTheLast99PagesDarkened) {
    StartOpen();
    mSave->mConfig.textSpeed = 255;
    Message({F(10)});
    WndFrames(1);
    EXPECT_EQ(mWnd->GetBLCount(), 0);
    for (int i = 0; i < 150; ++i) {
        mWnd->GetTextBuffer()->textColor = i % 2 ? 0xFFFFFFFF : 0xFF202020;
        Message({F(0), T(S(("頁" + std::to_string(i)).c_str())), F(3)});
        Keys({}, true);
        WndFrames(2);
        ASSERT_FALSE(mWnd->IsActive()) << i;
    }
    Keys({});
    // 149 pages were stored by the clears (the last is still on screen).
    EXPECT_EQ(mWnd->GetBLCount(), 99);
    const int newest = (mWnd->GetBLNext() + 99) % 100;
    EXPECT_EQ(mWnd->GetBLRecord(newest, 0).color, 0xFF000000u);  // page 148 in 0xFF202020
    EXPECT_EQ(mWnd->GetBLRecord((newest + 99) % 100, 0).color, 0xFFBFBFBFu);
    // BLPREV walks back to the oldest kept page and stops there.
    for (int i = 0; i < 120; ++i) mWnd->OnClickBLPREVBTN();
    EXPECT_TRUE(mWnd->IsBackLog());
    EXPECT_EQ(mWnd->GetBLView(), mWnd->GetBLTop());
    EXPECT_FALSE(mWnd->GetCtrl(CDIBMesWnd::kBLPrevBtn)->IsEnable());
    // Right click leaves it.
    Keys({plat::VK_RBUTTON});
    WndFrames(1);
    Keys({});
    EXPECT_FALSE(mWnd->IsBackLog());
}

TEST_F(MesWndTest, BacklogStaysEmptyWithoutRecording) {
    StartOpen();
    mSave->mConfig.textSpeed = 255;
    for (int i = 0; i < 3; ++i) {
        Message({F(0), T(S(k24)), F(3)});
        Keys({}, true);
        WndFrames(2);
    }
    Keys({});
    EXPECT_EQ(mWnd->GetBLCount(), 0);
    EXPECT_FALSE(mWnd->GetCtrl(CDIBMesWnd::kBLPrevBtn)->IsEnable());
    gpMainWindow->GetInput()->wheel.delta = 120;
    Message({F(0), T(S(k24)), F(3)});
    WndFrames(1);
    gpMainWindow->GetInput()->wheel.delta = 0;
    EXPECT_FALSE(mWnd->IsBackLog());
}

TEST_F(MesWndTest, InWindowChoiceSlidesOutAndStoresTheChoice) {
    StartOpen();
    const int32_t parts[5] = {1, 2, 3, 4, 5};
    mWnd->MakeSelData(0, true, 100, 100, parts);
    mWnd->MakeSelData(1, true, 100, 150, parts);
    mWnd->MakeSelData(2, true, 100, 200, parts);
    ASSERT_TRUE(mWnd->SelectStart(7, 3, "SEL_P", ""));
    EXPECT_TRUE(mWnd->IsActive());
    WndFrames(8);  // 240 ms of the 500 ms slide
    ASSERT_EQ(mWnd->GetSelTime(), 240);
    int32_t x, y;
    mWnd->GetCtrl(13)->GetPos(x, y);
    EXPECT_EQ(y, 124);
    mWnd->GetCtrl(14)->GetPos(x, y);
    EXPECT_EQ(y, 148);
    mWnd->GetCtrl(12)->GetPos(x, y);
    EXPECT_EQ(y, 100);
    WndFrames(10);
    ASSERT_EQ(mWnd->GetSelTime(), 500);
    // Click the third choice with the mouse.
    mSave->mValues[7] = 99;
    plat::Sleep(CInput::kDeadTime);
    plat::SetCursorPos(104, 204);
    auto frame = [&] {
        gpMainWindow->GetInput()->Poll();
        mWnd->Move();
    };
    frame();
    frame();
    plat::SetKeyState(plat::VK_LBUTTON, true);
    frame();
    plat::SetKeyState(plat::VK_LBUTTON, false);
    for (int i = 0; i < 3 && mWnd->IsActive(); ++i) frame();
    EXPECT_FALSE(mWnd->IsActive());
    EXPECT_EQ(mSave->mValues[7], 2);
    EXPECT_EQ(mWnd->GetCtrl(12), nullptr) << "choice buttons are deleted";
}

TEST_F(MesWndTest, KeyboardAloneReachesEveryEnabledChoice) {
    // Neither the in-window choices nor these select items have navigation
    // rows: the arrows and Tab move along the enabled ones, Enter picks.
    auto frame = [&](auto& owner) {
        gpMainWindow->GetInput()->Poll();
        owner.Move();
        owner.UpdateForcus();
    };
    auto key = [&](auto& owner, int vk) {
        plat::SetKeyState(vk, true);
        frame(owner);
        plat::SetKeyState(vk, false);
        frame(owner);
    };
    auto focused = [](CBaseGame& owner) {
        for (CDIBBaseCtrl* c = owner.GetCtrlTop(); c; c = c->GetNext())
            if (c->IsForcus()) return c->GetID();
        return -1;
    };
    StartOpen();
    const int32_t parts[5] = {1, 2, 3, 4, 5};
    mWnd->MakeSelData(0, true, 100, 100, parts);
    mWnd->MakeSelData(1, false, 100, 150, parts);
    mWnd->MakeSelData(2, true, 100, 200, parts);
    ASSERT_TRUE(mWnd->SelectStart(7, 3, "SEL_P", ""));
    WndFrames(20);
    plat::Sleep(CInput::kDeadTime);
    frame(*mWnd);
    const int base = CDIBMesWnd::kSelBaseID;
    struct Step {
        int vk;
        int32_t focus;
    };
    const Step steps[] = {{plat::VK_DOWN, base}, {plat::VK_DOWN, base + 2}, {plat::VK_TAB, base},
                          {plat::VK_UP, base + 2}};
    for (const Step& s : steps) {
        key(*mWnd, s.vk);
        EXPECT_EQ(focused(*mWnd), s.focus) << s.vk;
    }
    mSave->mValues[7] = 99;
    key(*mWnd, plat::VK_RETURN);
    for (int i = 0; i < 3 && mWnd->IsActive(); ++i) frame(*mWnd);
    EXPECT_FALSE(mWnd->IsActive());
    EXPECT_EQ(mSave->mValues[7], 2);

    // The select screen: three items without navigation.
    for (int i = 0; i < 3; ++i) {
        SelItem item;
        std::strcpy(item.partsName.data(), "SEL_P");
        item.parts = {1, 2, 3, 4, 5};
        item.region = i;
        item.x = 100;
        item.y = 100 + 40 * i;
        item.enabled = 1;
        item.nav = {-1, -1, -1, -1, -1};
        mSave->SetSelItem(20 + i, item);
    }
    SelectRecord rec;
    rec.valNo = 4;
    rec.count = 3;
    rec.items[0] = 20, rec.items[1] = 21, rec.items[2] = 22;
    CDIBSelectScreen select(mScreen.get());
    ASSERT_TRUE(select.Initialize(rec));
    frame(select);
    for (const Step& s : {Step {plat::VK_RIGHT, 0}, Step {plat::VK_DOWN, 1}, Step {plat::VK_LEFT, 0},
                          Step {plat::VK_UP, 2}}) {
        key(select, s.vk);
        EXPECT_EQ(focused(select), s.focus) << s.vk;
    }
    mSave->mValues[4] = 99;
    key(select, plat::VK_RETURN);
    frame(select);
    EXPECT_EQ(mSave->mValues[4], 2);
}

TEST_F(MesWndTest, SelectScreenCancelStoresMinusOne) {
    Start(File {});
    for (int i = 0; i < 3; ++i) {
        SelItem item;
        std::strcpy(item.partsName.data(), "SEL_P");
        item.parts = {1, 2, 3, 4, 5};
        item.region = i;
        item.x = 100;
        item.y = 100 + 40 * i;
        item.enabled = 1;
        item.nav = {-1, -1, -1, -1, -1};
        mSave->SetSelItem(10 + i, item);
    }
    SelectRecord rec;
    rec.valNo = 3;
    rec.count = 3;
    rec.items[0] = 10, rec.items[1] = 11, rec.items[2] = 12;
    CDIBSelectScreen select(mScreen.get());
    ASSERT_TRUE(select.Initialize(rec));
    EXPECT_EQ(select.GetCtrlNum(), 3);
    mSave->mValues[3] = 5;
    Keys({plat::VK_ESCAPE});
    select.Move();
    Keys({});
    EXPECT_EQ(mSave->mValues[3], -1);
    // A record naming an item outside the table is refused.
    CDIBSelectScreen bad(mScreen.get());
    rec.items[1] = 256;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(bad.Initialize(rec));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CDIBSelectScreen"), std::string::npos);
}

TEST_F(MesWndTest, MsgWithAnEmptyTextStillWaits) {
    File f;
    f.Cmd(kMWO);
    f.Cmd(kMSG, Params().Num(0).Num(-1).Text("").Text(""));
    f.Cmd(kMOV, Nums({0, 1}));
    Start(f);
    mSave->mValues[0] = 0;
    ScreenFrames(40);
    EXPECT_TRUE(mWnd->IsOpen());
    EXPECT_TRUE(mWnd->IsWaitClick());
    EXPECT_EQ(mSave->mValues[0], 0);
    Keys({plat::VK_LBUTTON});
    ScreenFrames(1);
    Keys({});
    ScreenFrames(1);
    EXPECT_EQ(mSave->mValues[0], 1);
}

TEST_F(MesWndTest, MsgWithAWrongCountIsRefused) {
    File f;
    f.Cmd(kMWO);
    f.Cmd(kMSG, Params().Num(0).Num(-1).Text(""));
    f.Cmd(kMOV, Nums({0, 1}));
    Start(f);
    mSave->mValues[0] = 0;
    testing::internal::CaptureStderr();
    ScreenFrames(40);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(mScreen->IsHalted());
    EXPECT_NE(err.find("MSG"), std::string::npos);
    EXPECT_FALSE(mWnd->IsActive());
    EXPECT_EQ(mSave->mValues[0], 0);
}

TEST_F(MesWndTest, TextAttributesAreSavedAtTheLoadPoint) {
    File f;
    f.Cmd(kMESFTCOLOR, Nums({0, 255, 128, 0}));
    f.Cmd(kMESTXKINSOKU, Nums({1}));
    f.Cmd(kSETCHARID, Nums({300}));
    f.Cmd(kLPT, Nums({0}));
    f.loadTables[0].push_back(f.Cmd(kMOV, Nums({0, 1})));
    Start(f);
    ScreenFrames(2);
    CMesTextBuffer& tb = *mWnd->GetTextBuffer();
    EXPECT_EQ(tb.textColor, 0xFFFF8000u);
    EXPECT_EQ(mSave->mCharID, 300);
    // Later changes are undone by loading the snapshot of the LPT.
    tb.textColor = 0xFF0000FF;
    tb.kinsoku = false;
    tb.fontSize = 30;
    ASSERT_TRUE(mScreen->Load(mSave->GetSceneData()));
    EXPECT_EQ(tb.textColor, 0xFFFF8000u);
    EXPECT_TRUE(tb.kinsoku);
    EXPECT_EQ(tb.fontSize, 24);
    // A snapshot cut short is refused without a change.
    tb.fontSize = 30;
    EXPECT_FALSE(mScreen->LoadFrom({mSave->GetSceneData(), size_t(mSave->mSceneSize - 1)}));
    EXPECT_EQ(tb.fontSize, 30);
}

TEST_F(MesWndTest, StillWindowReportsNothingAndTypingOnlyWhatItAdds) {
    StartOpen();
    CBackBuffer* back = gpMainWindow->GetBackBuffer();
    ASSERT_NE(back, nullptr);
    const auto frame = [&] {
        back->BeginFrame();
        mWnd->Move();
        return back->GetRegion(back->GetCurrentIndex()).Extents();
    };
    const auto area = [](const plat::Rect& r) { return (r.right - r.left) * (r.bottom - r.top); };
    WndFrames(3);
    mSave->mConfig.textSpeed = 128;
    Message({F(0), T(S(k24)), F(3)});
    frame();  // the page clear redraws the text area
    const VertexSet& wv = mWnd->GetWndVertex();
    const int whole = (wv.x[1] - wv.x[0] + 1) * (wv.y[3] - wv.y[0] + 1);
    // Typing: a few glyph cells a frame, never the whole window.
    while (!mWnd->IsWaitClick()) {
        const plat::Rect r = frame();
        EXPECT_LT(area(r), whole / 4) << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
    }
    frame();
    // Waiting: only the wait icon, and only in frames where it takes a step.
    int still = 0;
    for (int i = 0; i < 60; ++i) {
        const VertexSet before = mWnd->GetWaitVertex();
        const plat::Rect r = frame();
        const VertexSet& after = mWnd->GetWaitVertex();
        if (std::memcmp(&before, &after, sizeof before) == 0) {
            EXPECT_EQ(area(r), 0) << "frame " << i;
            ++still;
        } else {
            EXPECT_GE(r.left, std::min(before.x[0], after.x[0]));
            EXPECT_LE(r.right, std::max(before.x[2], after.x[2]) + 1);
        }
    }
    EXPECT_GT(still, 0);
    // A click closes the wait: the icon's place is reported once more.
    Keys({plat::VK_LBUTTON});
    const plat::Rect gone = frame();
    Keys({});
    EXPECT_GT(area(gone), 0);
}

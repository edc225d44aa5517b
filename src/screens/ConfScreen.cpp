#include "screens/ConfScreen.h"

#include <algorithm>
#include <memory>

#include "base/Trace.h"
#include "format/LayoutTable.h"
#include "format/SnrBuffer.h"
#include "game/DIBBaseCtrl.h"
#include "game/Input.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "screens/ScreenKeys.h"
#include "shell/MainWindow.h"

namespace {

constexpr int32_t kSection = 1;
constexpr int kButtons = 2;
constexpr int kNavRows = 256;

// The look of the screen from "CONF"; an entry the file does not give keeps
// its default.
struct ConfLayout {
    std::array<std::array<char, 256>, CDIBConfScreen::kQuestionCount> question {};  // ids 0..4
    std::array<char, 256> partsName {};                                            // id 5
    // id 6: the buttons' hit map. The layout gives it no entry of its own (the
    // parts image's id would have set both), so it takes the next free id; an
    // empty name makes the buttons hit by their parts' shapes.
    std::array<char, 256> hitName {};
    std::array<int32_t, kButtons> region {};                     // ids 10, 11
    std::array<std::array<int32_t, 2>, kButtons> pos {};         // ids 20, 21
    std::array<std::array<int32_t, 5>, kButtons> parts {};       // ids 30, 31
    // ids 40, 41: navigation row k: up, down, left, right, Tab (-1 none).
    std::array<std::array<std::array<int32_t, 5>, kNavRows>, kButtons> nav {};
    std::array<int32_t, kButtons> navRows {};

    ConfLayout() {
        Table().SetDefaults();
        for (auto& rows : nav)
            for (auto& row : rows) row.fill(-1);
    }

    CLayoutTable Table() {
        static constexpr const char* kQuestion[CDIBConfScreen::kQuestionCount] = {"CONF01_B", "CONF02_B", "CONF03_B",
                                                                                 "CONF04_B", "CONF05_B"};
        CLayoutTable t(kSection);
        for (int i = 0; i < CDIBConfScreen::kQuestionCount; ++i) t.Text(i, question[size_t(i)], kQuestion[i]);
        t.Text(5, partsName, "CONF_P");
        t.Text(6, hitName, "CONF_C.BMP");
        t.Numbers(10, std::span(&region[0], 1), {0});
        t.Numbers(11, std::span(&region[1], 1), {1});
        t.Numbers(20, pos[0], {240, 280});
        t.Numbers(21, pos[1], {420, 280});
        t.Numbers(30, parts[0], {1, 2, 3, 4, 5});
        t.Numbers(31, parts[1], {6, 7, 8, 9, 10});
        t.Scan(40, 41, 6, [this](int32_t id, std::span<const int32_t> v) {
            if (v[0] < 0 || v[0] >= kNavRows) return;
            const size_t b = size_t(id - 40);
            nav[b][size_t(v[0])] = {v[1], v[2], v[3], v[4], v[5]};
            navRows[b] = std::max(navRows[b], v[0] + 1);
        });
        return t;
    }
};

ConfLayout& Layout() {
    static ConfLayout layout;
    return layout;
}
bool gLayoutRead = false;

}  // namespace

CDIBConfScreen::CDIBConfScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBConfScreen::CDIBConfScreen");
}

CDIBConfScreen::~CDIBConfScreen() {
    Trace("CDIBConfScreen::~CDIBConfScreen");
    Release();
}

bool CDIBConfScreen::SetupStatic(bool force) {
    Trace("CDIBConfScreen::SetupStatic");
    if (gLayoutRead && !force) return true;
    gLayoutRead = true;
    Layout() = ConfLayout();
    auto file = std::make_unique<CSnrBuffer>();
    file->Initialize();
    if (file->Read("CONF")) Layout().Table().Read(*file);
    return true;
}

bool CDIBConfScreen::Initialize(const Param& param) {
    Trace("CDIBConfScreen::Initialize");
    if (!CDIBBaseScreen::Initialize()) {
        gpMainWindow->ErrorETC("CDIBConfScreen", "CDIBBaseScreen::Initialize()");
        return false;
    }
    SetupStatic();
    const ConfLayout& L = Layout();
    mParam = param;
    if (mParam.question < 0 || mParam.question >= kQuestionCount || !mParam.asker) {
        gpMainWindow->ErrorETC("CDIBConfScreen", "Initialize()");
        return false;
    }

    for (int i = 0; i < kButtons; ++i) {
        const size_t b = size_t(i);
        CtrlParam rec = CtrlParam::DefaultButton();
        rec.SetName(CtrlParam::kPartsName, L.partsName.data());
        rec.SetName(CtrlParam::kHitName, L.hitName.data());
        rec.SetInt(CtrlParam::kID, i);
        rec.SetInt(CtrlParam::kNo, L.region[b]);
        rec.SetInt(CtrlParam::kX, L.pos[b][0]);
        rec.SetInt(CtrlParam::kY, L.pos[b][1]);
        for (int k = 0; k < 5; ++k) rec.SetInt(CtrlParam::kButtonParts + 4 * size_t(k), L.parts[b][size_t(k)]);
        rec.SetByte(CtrlParam::kSEKind, i == kNoBtn ? 1 : 0);
        // Without navigation rows in the layout the two buttons reach each
        // other with left, right and Tab, so a keyboard alone can answer.
        const int rows = std::max(1, L.navRows[b]);
        rec.SetInt(CtrlParam::kJumpNum, rows);
        for (int r = 0; r < rows; ++r)
            for (int d = 0; d < 5; ++d) rec.SetJump(r, d, L.nav[b][size_t(r)][size_t(d)]);
        if (L.navRows[b] == 0) {
            const int other = kButtons - 1 - i;
            rec.SetJump(0, CDIBBaseCtrl::kJumpLeft, other);
            rec.SetJump(0, CDIBBaseCtrl::kJumpRight, other);
            rec.SetJump(0, CDIBBaseCtrl::kJumpTab, other);
        }
        if (!MakeControl(1, &rec)) {
            gpMainWindow->ErrorETC("CDIBConfScreen", "MakeControl()");
            return false;
        }
    }

    const char* name = L.question[size_t(mParam.question)].data();
    mpBaseSprite = gpMainWindow->GetSpriteCache()->Read(name);
    if (!mpBaseSprite) {
        gpMainWindow->ErrorRead("CDIBConfScreen", name);
        return false;
    }
    UpdateBaseImage();
    CopyImage(mpDrawImage.get());
    gpMainWindow->ResetLossTime();
    return true;
}

void CDIBConfScreen::UpdateBaseImage() {
    Trace("CDIBConfScreen::UpdateBaseImage");
    if (!mpBackImage) return;
    if (CBaseGame* parent = GetParent()) parent->CopyImage(mpBackImage.get());
    if (mpBaseSprite) {
        const CDIBSprite::Element e = mpBaseSprite->GetElement(0);
        mpBaseSprite->BltBlend(mpBackImage.get(), 0, 0, e.x, e.y, e.w, e.h, 0xFFFFFFFF);
    }
}

void CDIBConfScreen::Release() {
    Trace("CDIBConfScreen::Release");
    CDIBBaseScreen::Release();
    if (mpBaseSprite) {
        gpMainWindow->GetSpriteCache()->Free(mpBaseSprite);
        mpBaseSprite = nullptr;
    }
}

void CDIBConfScreen::Move() {
    Trace("CDIBConfScreen::Move");
    CDIBBaseScreen::Move();
    gpMainWindow->ChangeCursor(0);
    const CInput* in = gpMainWindow->GetInput();
    if (in->CheckKeyTbl(keytbl::kCancel)) {
        gpMainWindow->PlaySysSE(0);
        OnCtrlCancel();
        return;
    }
    CDIBBaseCtrl* yes = GetCtrl(kYesBtn);
    CDIBBaseCtrl* no = GetCtrl(kNoBtn);
    if (yes && yes->IsPushed())
        OnCtrlOK();
    else if (no && no->IsPushed())
        OnCtrlCancel();
    else
        screenkeys::FocusFirstOnKey(*this, kNoBtn);
}

void CDIBConfScreen::OnCtrlOK() {
    Trace("CDIBConfScreen::OnCtrlOK");
    if (mParam.asker) mParam.asker->Reaction(mParam.reaction, 1);
}

void CDIBConfScreen::OnCtrlCancel() {
    Trace("CDIBConfScreen::OnCtrlCancel");
    if (mParam.asker) mParam.asker->Reaction(mParam.reaction, 0);
}

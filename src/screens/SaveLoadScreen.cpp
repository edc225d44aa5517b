/*
 * Builds one button per control from the save/load layout: the return button, the page buttons,
 * and the slots of one page. It draws each slot's captions from the save data and lays a
 * background sprite over the parent's picture. Move routes a pushed control to a page change, a
 * slot choice or leaving. A chosen slot opens the confirmation screen, whose answer comes back
 * through Reaction, which saves, loads or goes back. mPage and mSlot are shared between these
 * steps, and every slot index is page-relative until multiplied out.
 */
#include "screens/SaveLoadScreen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/Trace.h"
#include "game/Flow.h"
#include "game/DIBBaseCtrl.h"
#include "game/DIBButtonCtrl.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "image/DIBImage.h"
#include "platform/Platform.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "screens/ConfScreen.h"
#include "screens/SaveLoadLayout.h"
#include "screens/ScreenKeys.h"
#include "screens/ScreenParts.h"
#include "shell/MainWindow.h"

namespace {

// The music the story goes back to when it ends after a load: the title's.
constexpr const char* kTitleMusic = "M01";


CaptionFont FontOf(const SaveLoadLayout::Caption& c) {
    CaptionFont f;
    f.faceName = c.face.data();
    f.height = c.height;
    f.weight = c.weight;
    return f;
}

// Text in colour `color` at the caption's place, after its shadow when the
// shadow colour is not 0.
void DrawCaption(CDIBButtonCtrl& button, int32_t state, const SaveLoadLayout::Caption& c, uint32_t color,
                 uint32_t shadow, const char* text) {
    const CaptionFont font = FontOf(c);
    // The shadow is drawn first so the text lands on top of it. A shadow colour of 0 skips the
    // shadow.
    if (shadow != 0) button.SetCaption(state, font, c.x + c.shadowX, c.y + c.shadowY, shadow, text, false);
    button.SetCaption(state, font, c.x, c.y, color, text, false);
}

}  // namespace

CDIBSaveLoadScreen::CDIBSaveLoadScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBSaveLoadScreen::CDIBSaveLoadScreen");
}

CDIBSaveLoadScreen::~CDIBSaveLoadScreen() {
    Trace("CDIBSaveLoadScreen::~CDIBSaveLoadScreen");
    Release();
}

bool CDIBSaveLoadScreen::Initialize(bool saveMode) {
    Trace("CDIBSaveLoadScreen::Initialize");
    if (!CDIBBaseScreen::Initialize()) {
        gpMainWindow->ErrorETC("CDIBSaveLoadScreen", "CDIBBaseScreen::Initialize()");
        return false;
    }
    const SaveLoadLayout& L = GetSaveLoadLayout();
    mSaveMode = saveMode;

    // Six fixed buttons plus one page of slots, for example 6 + 20 = 26. Layout entries beyond the
    // built count are never used.
    const int controls = kFirstSlotBtn + L.SlotsPerPage();
    // Only the built controls' places are passed on, so the fallback navigation never points at an
    // id that has no control.
    std::vector<std::array<int32_t, 2>> places(L.pos.begin(), L.pos.begin() + controls);
    for (int c = 0; c < controls; ++c) {
        const size_t i = size_t(c);
        CtrlParam rec = CtrlParam::DefaultButton();
        rec.SetName(CtrlParam::kPartsName, L.partsName.data());
        rec.SetName(CtrlParam::kHitName, L.hitName.data());
        rec.SetInt(CtrlParam::kID, c);
        rec.SetInt(CtrlParam::kNo, L.region[i]);
        rec.SetInt(CtrlParam::kX, L.pos[i][0]);
        rec.SetInt(CtrlParam::kY, L.pos[i][1]);
        // The five part numbers are stored four bytes apart, starting at kButtonParts.
        for (int k = 0; k < 5; ++k) rec.SetInt(CtrlParam::kButtonParts + 4 * size_t(k), L.parts[i][size_t(k)]);
        rec.SetByte(CtrlParam::kSEKind, c == kReturnBtn ? 1 : 0);
        // At least one row is set, so the fallback below always has row 0 to fill.
        const int rows = std::max(1, L.navRows[i]);
        rec.SetInt(CtrlParam::kJumpNum, rows);
        for (int r = 0; r < rows; ++r)
            for (int d = 0; d < 5; ++d) rec.SetJump(r, d, L.nav[i][size_t(r)][size_t(d)]);
        // Without navigation rows in the layout the arrows go to the nearest
        // control that way and Tab to the next, so a keyboard reaches every slot.
        if (L.navRows[i] == 0)
            for (int d = 0; d < 5; ++d) rec.SetJump(0, d, screenkeys::NearestControl(places, c, d));
        // The first control that fails to build stops the whole initialisation.
        if (!MakeControl(1, &rec)) {
            gpMainWindow->ErrorETC("CDIBSaveLoadScreen", "MakeControl()");
            return false;
        }
    }

    mPage = 0;
    mSlot = 0;
    for (int k = 1; k <= SaveLoadLayout::kMaxPages; ++k)
        if (CDIBBaseCtrl* c = GetCtrl(k)) c->SetEnable(k <= L.PageCount() && k - 1 != mPage);
    UpdateSlotCaption();
    // Vertices are rebuilt after the captions so each control shows its new pictures.
    for (CDIBBaseCtrl* c = GetCtrlTop(); c; c = c->GetNext()) c->UpdateVertex();

    const char* name = mSaveMode ? L.saveImage.data() : L.loadImage.data();
    // The background sprite is borrowed from the cache and handed back in Release.
    mpBaseSprite = gpMainWindow->GetSpriteCache()->Read(name);
    if (!mpBaseSprite) {
        gpMainWindow->ErrorRead("CDIBSaveLoadScreen", name);
        return false;
    }
    UpdateBaseImage();
    gpMainWindow->ResetLossTime();
    return true;
}

std::string CDIBSaveLoadScreen::FormatSaveTime(int64_t secondsUtc) {
    Trace("CDIBSaveLoadScreen::FormatSaveTime");
    const plat::LocalTime t = plat::ToLocalTime(secondsUtc);
    char text[64];
    // Formats the local time as year/month/day hour:minute into a 64-byte buffer.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

void CDIBSaveLoadScreen::UpdateSlotCaption() {
    Trace("CDIBSaveLoadScreen::UpdateSlotCaption");
    const SaveLoadLayout& L = GetSaveLoadLayout();
    CSaveData* save = gpMainWindow->GetSaveData();
    for (int i = 0; i < L.SlotsPerPage(); ++i) {
        auto* button = dynamic_cast<CDIBButtonCtrl*>(GetCtrl(kFirstSlotBtn + i));
        if (!button) continue;
        // A button that already has a caption is reset. Otherwise its caption is created on first
        // use, and a failure ends the whole refresh.
        if (button->GetCaption()) {
            button->ResCaption();
        } else if (!button->InitCaption()) {
            gpMainWindow->ErrorETC("CDIBSaveLoadScreen", "InitCaption()");
            return;
        }
        // Turns the page-relative index into a save slot number. Page 2 with 20 slots per page and
        // i = 3 gives slot 43, shown as "No.44".
        const int32_t slot = i + mPage * L.SlotsPerPage();
        char title[CSaveData::kNameSize] = {};
        std::unique_ptr<CDIBImage> thumb;
        int64_t time = 0;
        const bool used = save->GetSubTitle(slot, title, &thumb, &time);
        // When saving, every slot can be chosen. When loading, only slots that hold a game can.
        button->SetEnable(mSaveMode || used);
        char number[32];
        std::snprintf(number, sizeof number, "No.%d", slot + 1);
        const std::string date = used ? FormatSaveTime(time) : std::string();
        // Each of the five button states gets its own text, shadow and thumbnail colours. An empty
        // slot shows only its number.
        for (int k = 0; k < SaveLoadLayout::kStates; ++k) {
            const size_t s = size_t(k);
            const uint32_t color = SaveLoadLayout::Pack(L.textColor[s]);
            const uint32_t shadow = SaveLoadLayout::Pack(L.shadowColor[s]);
            DrawCaption(*button, k, L.number, color, shadow, number);
            if (!used) continue;
            DrawCaption(*button, k, L.subTitle, color, shadow, title);
            DrawCaption(*button, k, L.date, color, shadow, date.c_str());
            if (thumb) {
                VertexSet quad {};
                // The thumbnail is stretched to the layout's thumb rectangle and tinted with that
                // state's colour.
                thumb->SetStretchVertex(quad, L.thumb[0], L.thumb[1], L.thumb[2], L.thumb[3],
                                        SaveLoadLayout::Pack(L.thumbColor[s]));
                button->SetCaption(k, thumb.get(), quad);
            }
        }
        button->UpdateVertex();
    }
}

void CDIBSaveLoadScreen::UpdateBaseImage() {
    Trace("CDIBSaveLoadScreen::UpdateBaseImage");
    if (!mpBackImage) return;
    // The parent's picture goes first, then element 0 of the background sprite is blended over it.
    // The result is copied into the draw image.
    if (CBaseGame* parent = GetParent()) parent->CopyImage(mpBackImage.get());
    if (mpBaseSprite) {
        const CDIBSprite::Element e = mpBaseSprite->GetElement(0);
        mpBaseSprite->BltBlend(mpBackImage.get(), 0, 0, e.x, e.y, e.w, e.h, 0xFFFFFFFF);
    }
    CopyImage(mpDrawImage.get());
}

void CDIBSaveLoadScreen::Release() {
    Trace("CDIBSaveLoadScreen::Release");
    // The sprite pointer is cleared after the sprite is freed, so the destructor's second Release
    // leaves the sprite alone.
    CDIBBaseScreen::Release();
    if (mpBaseSprite) {
        gpMainWindow->GetSpriteCache()->Free(mpBaseSprite);
        mpBaseSprite = nullptr;
    }
}

void CDIBSaveLoadScreen::Move() {
    Trace("CDIBSaveLoadScreen::Move");
    CDIBBaseScreen::Move();
    gpMainWindow->ChangeCursor(0);
    // The cancel key is checked before any control and ends this frame's handling.
    if (gpMainWindow->GetInput()->CheckKeyTbl(keytbl::kCancel)) {
        gpMainWindow->PlaySysSE(0);
        OnCtrlCancel();
        return;
    }
    const int controls = kFirstSlotBtn + GetSaveLoadLayout().SlotsPerPage();
    // Only the first pushed control in id order is handled in a frame. Ids 1 to 5 map to pages 0
    // to 4, and ids from 6 map to slot indices 0 and up.
    for (int id = 0; id < controls; ++id) {
        CDIBBaseCtrl* c = GetCtrl(id);
        if (!c || !c->IsPushed()) continue;
        if (id == kReturnBtn)
            OnCtrlCancel();
        else if (id < kFirstSlotBtn)
            OnCtrlPage(id - kFirstPageBtn);
        else
            OnCtrlSlot(id - kFirstSlotBtn);
        return;
    }
    // With nothing pushed, an arrow or Tab press with no focus starts the keyboard focus on the
    // first slot.
    screenkeys::FocusFirstOnKey(*this, kFirstSlotBtn);
}

void CDIBSaveLoadScreen::OnCtrlPage(int32_t page) {
    Trace("CDIBSaveLoadScreen::OnCtrlPage");
    const SaveLoadLayout& L = GetSaveLoadLayout();
    // A page outside the layout's page count is ignored.
    if (page < 0 || page >= L.PageCount()) return;
    mPage = page;
    // Only buttons within the page count are touched, so the ones beyond it stay disabled as
    // Initialize left them.
    for (int k = 0; k < L.PageCount(); ++k)
        if (CDIBBaseCtrl* c = GetCtrl(kFirstPageBtn + k)) c->SetEnable(k != page);
    UpdateSlotCaption();
}

void CDIBSaveLoadScreen::OnCtrlSlot(int32_t index) {
    Trace("CDIBSaveLoadScreen::OnCtrlSlot");
    // Stores the overall slot number, which SaveSlot and LoadSlot use after the confirmation
    // screen answers.
    mSlot = index + mPage * GetSaveLoadLayout().SlotsPerPage();
    // The confirmation screen reports back to this screen, and the kind tells Reaction whether it
    // was asking to save or to load.
    const CDIBConfScreen::Param param {mSaveMode ? CDIBConfScreen::kAskSave : CDIBConfScreen::kAskLoad, this,
                                       mSaveMode ? kReactSave : kReactLoad};
    flow::Push(flow::Make<CDIBConfScreen>(this, param), flow::Fade(300));
}

void CDIBSaveLoadScreen::OnCtrlCancel() {
    Trace("CDIBSaveLoadScreen::OnCtrlCancel");
    flow::Return(flow::Fade(GetSaveLoadLayout().returnTime));
}

int32_t CDIBSaveLoadScreen::Reaction(int32_t kind, int32_t answer) {
    Trace("CDIBSaveLoadScreen::Reaction");
    const SaveLoadLayout& L = GetSaveLoadLayout();
    // Answer 0 goes back with the noTime fade whatever the kind. The other answers act only for
    // the two known kinds.
    if (answer == 0) {
        flow::Return(flow::Fade(L.noTime));
    } else if (kind == kReactSave) {
        SaveSlot();
        // The captions change before the way back, so the fade shows the new slot.
        UpdateSlotCaption();
        flow::Return(flow::Fade(L.savedTime));
    } else if (kind == kReactLoad) {
        LoadSlot();
    }
    return 0;
}

void CDIBSaveLoadScreen::SaveSlot() {
    Trace("CDIBSaveLoadScreen::SaveSlot");
    // On failure a message is shown and the screen carries on as usual.
    if (!gpMainWindow->GetSaveData()->SaveGame(mSlot)) gpMainWindow->ErrorMsg("%s", kSaveFailed);
}

void CDIBSaveLoadScreen::LoadSlot() {
    Trace("CDIBSaveLoadScreen::LoadSlot");
    const SaveLoadLayout& L = GetSaveLoadLayout();
    CSaveData* save = gpMainWindow->GetSaveData();
    // A slot that went bad (or away) since the captions were drawn is found
    // here, while every screen is still in place: the player stays.
    if (!save->CheckGame(mSlot)) {
        gpMainWindow->ErrorMsg("%s", kLoadFailed);
        UpdateSlotCaption();
        flow::Return(flow::Fade(L.noTime));
        return;
    }
    save->mReplay = false;
    // A scenario screen that loads mSlot replaces the screens. The fade runs loadTime[0] through
    // black for loadTime[1], and the music stops using the same two times.
    flow::Replace(gpMainWindow->CreateSnrScreen("", kTitleMusic, mSlot), flow::Fade(L.loadTime[0])
                                        .ThroughBlack(L.loadTime[1])
                                        .Music(flow::StopMusic(L.loadTime[1], L.loadTime[0])));
}

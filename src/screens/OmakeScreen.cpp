/*
 * Runs the extras screen: a gallery (mode 0) and a scene list (mode 1) of items per character,
 * plus a music room, all placed by GetOmakeLayout. Initialize builds the return and music buttons
 * once, picks up any listed piece already playing, and calls ChangeMode. ChangeMode reloads the
 * mode's sprites and rebuilds the mode, page, character and item buttons. Move routes at most one
 * pushed control per frame to the OnCtrl handlers, which change music, mode, character or page in
 * place or leave the screen. An item push builds a scenario screen from a record and pushes it;
 * for the gallery it first prepares the seen picture variants and three variables.
 */
#include "screens/OmakeScreen.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/ByteIO.h"
#include "format/SnrBuffer.h"
#include "game/Flow.h"
#include "game/BackBuffer.h"
#include "game/DIBBaseCtrl.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "scenario/DIBSnrVVram.h"
#include "scenario/DebugMonitor.h"
#include "screens/OmakeLayout.h"
#include "screens/ScreenKeys.h"
#include "screens/ScreenParts.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"
#include "base/Trace.h"

namespace {

// Offsets of the scenario screen's initialisation record.
constexpr size_t kRecFileName = 8;
constexpr size_t kRecMusic = 264;

CSaveData& Save() { return *gpMainWindow->GetSaveData(); }
CBGMBuffer& Music() { return *gpMainWindow->GetBGMBuffer(); }

using screens::AddDirty;


// The number of pieces: names from number 0 up to the first empty one.
int32_t MusicCount() {
    // Stops at the first empty name: with pieces 0, 1 and 2 named and 3 empty the count is 3, even
    // if piece 5 is named.
    int32_t n = 0;
    while (n < OmakeLayout::kMusic && GetOmakeLayout().musicList[size_t(n)][0]) ++n;
    return n;
}

}  // namespace

CDIBOmakeScreen::CDIBOmakeScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBOmakeScreen::CDIBOmakeScreen");
}

CDIBOmakeScreen::~CDIBOmakeScreen() {
    Trace("CDIBOmakeScreen::~CDIBOmakeScreen");
    Release();
}

bool CDIBOmakeScreen::Initialize() {
    Trace("CDIBOmakeScreen::Initialize");
    return Initialize("");
}

bool CDIBOmakeScreen::Initialize(const char* returnBGM) {
    Trace("CDIBOmakeScreen::Initialize");
    Release();
    if (!CDIBBaseScreen::Initialize()) {
        gpMainWindow->ErrorETC("CDIBOmakeScreen", "CDIBBaseScreen::Initialize()");
        return false;
    }
    const OmakeLayout& L = GetOmakeLayout();
    mReturnBGM.fill(0);
    // A null returnBGM leaves the return music name empty.
    if (returnBGM) std::strncpy(mReturnBGM.data(), returnBGM, mReturnBGM.size() - 1);
    mScreenMode = 0;
    mPage = 0;
    mCharNo = 0;
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    mpMusicTitle = cache->Read(L.musicTitle.data());
    if (!mpMusicTitle) {
        gpMainWindow->ErrorRead("CDIBOmakeScreen", L.musicTitle.data());
        return false;
    }
    mMusicCount = MusicCount();
    // The return and music buttons use mode 0's layout and parts set. ChangeMode deletes and
    // remakes only the ids from kMode up, so these buttons are built here.
    for (int32_t id = kReturn; id <= kBGMNext; ++id) {
        if (!MakeCtrl(id, 0, L.mode[0].parts.data(), true, true)) {
            gpMainWindow->ErrorETC("CDIBOmakeScreen", "MakeControl()");
            return false;
        }
    }
    // A piece of the list that plays on stays selected; anything else stops.
    mMusicNo = 0;
    mMusicPlay = false;
    // Only pieces below mMusicCount are checked, and the first one found playing becomes the
    // selection with play switched on.
    for (int32_t i = 0; i < mMusicCount; ++i) {
        if (Music().CheckPlaying(GetOmakeLayout().musicList[size_t(i)].data())) {
            mMusicNo = i;
            mMusicPlay = true;
            break;
        }
    }
    if (!mMusicPlay) Music().Stop(0);
    // Play and Stop are always enabled opposite each other, so only the button that changes the
    // state can be pushed.
    GetCtrl(kBGMPlay)->SetEnable(!mMusicPlay);
    GetCtrl(kBGMStop)->SetEnable(mMusicPlay);
    UpdateMusicVertex();
    if (!ChangeMode(0)) return false;
    UpdateBaseImage();
    CDIBBaseScreen::CopyImage(mpDrawImage.get());  // the music title is drawn over it each frame
    gpMainWindow->ResetLossTime();
    return true;
}

// Builds one button from the mode's layout. The id doubles as the index into the 66-entry control
// tables, so it selects that control's region, position, parts and navigation. Only the first
// navigation row is used, giving the five jumps for up, down, left, right and Tab, and only the
// return button gets sound kind 1.
bool CDIBOmakeScreen::MakeCtrl(int32_t id, int32_t mode, const char* partsName, bool show, bool enable) {
    Trace("CDIBOmakeScreen::MakeCtrl");
    const OmakeLayout::Mode& md = GetOmakeLayout().mode[size_t(mode)];
    const size_t i = size_t(id);
    CtrlParam p = CtrlParam::DefaultButton();
    p.SetName(CtrlParam::kPartsName, partsName);
    p.SetName(CtrlParam::kHitName, md.hit.data());
    p.SetInt(CtrlParam::kID, id);
    p.SetInt(CtrlParam::kNo, md.region[i]);
    p.SetInt(CtrlParam::kX, md.pos[i][0]);
    p.SetInt(CtrlParam::kY, md.pos[i][1]);
    p.SetByte(CtrlParam::kShow, show ? 1 : 0);
    p.SetByte(CtrlParam::kEnable, enable ? 1 : 0);
    p.SetInt(CtrlParam::kSEKind, id == kReturn ? 1 : 0);
    if (!md.nav[i].empty())
        for (int d = 0; d < 5; ++d) p.SetJump(0, d, md.nav[i][0][size_t(d)]);
    for (int k = 0; k < 5; ++k) p.SetInt(CtrlParam::kButtonParts + 4 * size_t(k), md.parts5[i][size_t(k)]);
    return MakeControl(1, &p) != nullptr;
}

void CDIBOmakeScreen::Release() {
    Trace("CDIBOmakeScreen::Release");
    CDIBBaseScreen::Release();
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    // Each sprite goes back to the cache and its pointer is nulled, so Release can run again, from
    // Initialize or the destructor, without freeing twice.
    for (CDIBSprite** s : {&mpBackSprite, &mpPartsSprite, &mpMusicTitle}) {
        if (*s) cache->Free(*s);
        *s = nullptr;
    }
}

bool CDIBOmakeScreen::ChangeMode(int32_t mode) {
    Trace("CDIBOmakeScreen::ChangeMode");
    if (mode < 0 || mode >= OmakeLayout::kModes) return false;
    const OmakeLayout& L = GetOmakeLayout();
    const OmakeLayout::Mode& md = L.mode[size_t(mode)];
    mScreenMode = mode;
    mPage = 0;
    // A character number past this mode's count falls back to 0, and the page always restarts at
    // 0.
    if (mCharNo >= md.charCount) mCharNo = 0;
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    for (CDIBSprite** s : {&mpBackSprite, &mpPartsSprite}) {
        if (*s) cache->Free(*s);
        *s = nullptr;
    }
    mpBackSprite = cache->Read(md.back.data());
    if (!mpBackSprite) {
        gpMainWindow->ErrorRead("CDIBOmakeScreen", md.back.data());
        return false;
    }
    mpPartsSprite = cache->Read(md.parts.data());
    if (!mpPartsSprite) {
        gpMainWindow->ErrorRead("CDIBOmakeScreen", md.parts.data());
        return false;
    }
    // Items come from gCGRows in mode 0 and gSceneCount in mode 1, and the page count rounds up:
    // 20 items at 16 per page make 2 pages, and 0 items make 0.
    mItemCount = mCharNo < md.charCount ? (mode == 0 ? gCGRows[size_t(mCharNo)] : gSceneCount[size_t(mCharNo)]) : 0;
    mPageCount = mItemCount / md.itemsPerPage + (mItemCount % md.itemsPerPage ? 1 : 0);
    // Building stops at the first failure through ok, and the error is reported once below.
    for (int32_t id = kMode; id < kCtrlEnd; ++id) DeleteControl(id);
    bool ok = MakeCtrl(kMode, mode, md.parts.data(), true, true);
    for (int32_t p = 0; p < OmakeLayout::kPages && ok; ++p)
        ok = MakeCtrl(kPage0 + p, mode, md.parts.data(), p < mPageCount, p != mPage);
    for (int32_t c = 0; c < md.charCount && ok; ++c) ok = MakeCtrl(kChar0 + c, mode, md.parts.data(), true, c != mCharNo);
    // Item buttons show the page's picture set; a character without items
    // still takes the set of its first page (the layout names one per page).
    const char* items = GetOmakeLayout().itemParts[size_t(mode)][size_t(mCharNo)][0].data();
    for (int32_t j = 0; j < md.itemsPerPage && ok; ++j) {
        const int32_t n = j;  // page 0
        // Each item button shows only while its number is below the item count, and is enabled
        // when allOpen is set or the save marks the item seen.
        ok = MakeCtrl(kItem0 + j, mode, items, n < mItemCount, L.allOpen != 0 || IsItemSeen(n));
    }
    if (!ok) {
        gpMainWindow->ErrorETC("CDIBOmakeScreen", "MakeControl()");
        return false;
    }
    // Every control is drawn again: the whole draw image is renewed from the
    // back image in this frame's update, the kept controls 0..4 too.
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext()) {
        c->UpdateVertex();
        c->SetUpdate();
    }
    UpdateMusicVertex();
    UpdateBaseImage();
    CDIBBaseScreen::CopyImage(mpDrawImage.get());  // the music title is drawn over it each frame
    mpDrawImage->FullRGN();
    // The whole back buffer is marked dirty because the background itself changed with the mode.
    gpMainWindow->GetBackBuffer()->AddDirtyAll();
    gpMainWindow->ResetLossTime();
    return true;
}

bool CDIBOmakeScreen::IsItemSeen(int32_t n) const {
    Trace("CDIBOmakeScreen::IsItemSeen");
    // In the gallery an item counts as seen when variant 0 of its row is flagged; in the scene
    // list, when its scene flag is set. Numbers outside the tables give false.
    if (mScreenMode == 0) {
        if (n < 0 || n >= kCGRows) return false;
        return Save().mCGFlags[CSaveData::CGIndex(mCharNo, n, 0)] != 0;
    }
    if (n < 0 || n >= kScenesPerGroup) return false;
    return Save().mSceneFlags[CSaveData::SceneIndex(mCharNo, n)] != 0;
}

void CDIBOmakeScreen::UpdatePageButtons() {
    Trace("CDIBOmakeScreen::UpdatePageButtons");
    for (int32_t p = 0; p < OmakeLayout::kPages; ++p) {
        if (CDIBBaseCtrl* c = GetCtrl(kPage0 + p)) {
            c->SetShow(p < mPageCount);
            c->SetEnable(p != mPage);
            c->UpdateVertex();
        }
    }
}

// With setParts the current page's picture set goes on each item button first; if it cannot be
// read the window closes, false returns, and later buttons are left as they were. Item n is j +
// perPage × page: with 16 per page, button 3 on page 1 is item 19.
bool CDIBOmakeScreen::UpdateItemButtons(bool setParts) {
    Trace("CDIBOmakeScreen::UpdateItemButtons");
    const OmakeLayout& L = GetOmakeLayout();
    const int32_t perPage = L.mode[size_t(mScreenMode)].itemsPerPage;
    const char* items = GetOmakeLayout().itemParts[size_t(mScreenMode)][size_t(mCharNo)][size_t(mPage)].data();
    for (int32_t j = 0; j < perPage; ++j) {
        CDIBBaseCtrl* c = GetCtrl(kItem0 + j);
        if (!c) continue;
        if (setParts && !c->SetParts(items)) {
            // The picture set cannot be read: reported, and the game ends cleanly.
            gpMainWindow->ErrorRead("CDIBOmakeScreen", items);
            gpMainWindow->CloseWindow(true);
            return false;
        }
        const int32_t n = j + perPage * mPage;
        c->SetShow(n < mItemCount);
        c->SetEnable(L.allOpen != 0 || IsItemSeen(n));
        c->UpdateVertex();
    }
    return true;
}

void CDIBOmakeScreen::ChangeChar(int32_t charNo) {
    Trace("CDIBOmakeScreen::ChangeChar");
    const OmakeLayout::Mode& md = GetOmakeLayout().mode[size_t(mScreenMode)];
    // Out-of-range characters are ignored; otherwise the page returns to 0 and the counts are
    // recomputed as in ChangeMode.
    if (charNo < 0 || charNo >= md.charCount) return;
    mCharNo = charNo;
    mPage = 0;
    mItemCount = mScreenMode == 0 ? gCGRows[size_t(mCharNo)] : gSceneCount[size_t(mCharNo)];
    mPageCount = mItemCount / md.itemsPerPage + (mItemCount % md.itemsPerPage ? 1 : 0);
    for (int32_t c = 0; c < md.charCount; ++c) {
        if (CDIBBaseCtrl* ctrl = GetCtrl(kChar0 + c)) {
            ctrl->SetEnable(c != mCharNo);
            ctrl->UpdateVertex();
        }
    }
    UpdatePageButtons();
    UpdateItemButtons(true);
}

void CDIBOmakeScreen::ChangePage(int32_t page) {
    Trace("CDIBOmakeScreen::ChangePage");
    // Any page from 0 to 9 is taken here; the page buttons beyond the page count are hidden by
    // UpdatePageButtons.
    if (page < 0 || page >= OmakeLayout::kPages) return;
    mPage = page;
    UpdatePageButtons();
    UpdateItemButtons(true);
}

void CDIBOmakeScreen::UpdateBaseImage() {
    Trace("CDIBOmakeScreen::UpdateBaseImage");
    // The back image is rebuilt from the parent screen's image, with element 0 of the background
    // sprite blended over it; with no back image nothing happens.
    if (!mpBackImage) return;
    if (CBaseGame* parent = GetParent()) parent->CopyImage(mpBackImage.get());
    if (mpBackSprite) {
        const CDIBSprite::Element e = mpBackSprite->GetElement(0);
        mpBackSprite->BltBlend(mpBackImage.get(), 0, 0, e.x, e.y, e.w, e.h, 0xFFFFFFFF);
    }
}

void CDIBOmakeScreen::UpdateMusicVertex() {
    Trace("CDIBOmakeScreen::UpdateMusicVertex");
    const auto& pos = GetOmakeLayout().mode[size_t(mScreenMode)].titlePos;
    // Element mMusicNo of the title sprite is placed at the mode's title position, so the title
    // follows both the selection and the mode.
    if (mpMusicTitle) mpMusicTitle->SetVertex(mMusicVertex, mMusicNo, pos[0], pos[1], 0xFFFFFFFF);
}

void CDIBOmakeScreen::Move() {
    Trace("CDIBOmakeScreen::Move");
    CDIBBaseScreen::Move();
    gpMainWindow->ChangeCursor(0);
    // Cancel wins over any push in the same frame, and plays system sound 0 first.
    if (gpMainWindow->GetInput()->CheckKeyTbl(keytbl::kCancel)) {
        gpMainWindow->PlaySysSE(0);
        OnCtrlCancel();
    } else {
        // Keyboard play starts from the first item (the return button when it is locked).
        screenkeys::FocusFirstOnKey(*this, kItem0);
        // One push per frame: the lowest id wins.
        for (int32_t id = 0; id < kCtrlEnd; ++id) {
            CDIBBaseCtrl* c = GetCtrl(id);
            if (!c || !c->IsPushed()) continue;
            if (id == kReturn) OnCtrlCancel();
            else if (id == kBGMPrev) OnCtrlBGMPrev();
            else if (id == kBGMPlay) OnCtrlBGMPlay();
            else if (id == kBGMStop) OnCtrlBGMStop();
            else if (id == kBGMNext) OnCtrlBGMNext();
            else if (id == kMode) OnCtrlMode();
            else if (id < kChar0) OnCtrlPage(id - kPage0);
            else if (id < kItem0) OnCtrlChar(id);
            else OnCtrlSum(id);
            break;
        }
    }
    // The title's area is marked dirty every frame because the title is drawn over the image
    // rather than kept in it.
    AddDirty(mMusicVertex);
}

void CDIBOmakeScreen::Draw(CDIBImage* target) {
    Trace("CDIBOmakeScreen::Draw");
    CDIBBaseScreen::Draw(target);
    // The title is drawn only when the list has pieces; CopyImage below does the same, so both
    // drawing paths show it.
    if (target && mpMusicTitle && mMusicCount > 0) mpMusicTitle->StretchBltBlend(target, mMusicVertex, false);
}

void CDIBOmakeScreen::CopyImage(CDIBImage* target) {
    Trace("CDIBOmakeScreen::CopyImage");
    CDIBBaseScreen::CopyImage(target);
    if (target && mpMusicTitle && mMusicCount > 0) mpMusicTitle->StretchBltBlend(target, mMusicVertex, false);
}

// ---- the music room ------------------------------------------------------------------

void CDIBOmakeScreen::SelectMusic() {
    Trace("CDIBOmakeScreen::SelectMusic");
    // While play is off only the title changes; a piece that cannot be read is not played.
    if (Music().Read(GetOmakeLayout().musicList[size_t(mMusicNo)].data()) && mMusicPlay) Music().Play(0, true);
    UpdateMusicVertex();
}

void CDIBOmakeScreen::OnCtrlBGMPrev() {
    Trace("CDIBOmakeScreen::OnCtrlBGMPrev");
    if (mMusicCount <= 0) return;  // an empty list: the room does nothing
    // Wraps at both ends: with 5 pieces, Prev from 0 goes to 4, and Next from 4 goes back to 0.
    mMusicNo = mMusicNo - 1 < 0 ? mMusicCount - 1 : mMusicNo - 1;
    SelectMusic();
}

void CDIBOmakeScreen::OnCtrlBGMNext() {
    Trace("CDIBOmakeScreen::OnCtrlBGMNext");
    if (mMusicCount <= 0) return;
    mMusicNo = (mMusicNo + 1) % mMusicCount;
    SelectMusic();
}

void CDIBOmakeScreen::OnCtrlBGMPlay() {
    Trace("CDIBOmakeScreen::OnCtrlBGMPlay");
    if (mMusicCount <= 0) return;
    mMusicPlay = true;
    // Play is switched on and the buttons swap even when the piece cannot be read.
    if (Music().Read(GetOmakeLayout().musicList[size_t(mMusicNo)].data())) Music().Play(0, true);
    GetCtrl(kBGMPlay)->SetEnable(false);
    GetCtrl(kBGMStop)->SetEnable(true);
}

void CDIBOmakeScreen::OnCtrlBGMStop() {
    Trace("CDIBOmakeScreen::OnCtrlBGMStop");
    mMusicPlay = false;
    Music().Stop(0);
    GetCtrl(kBGMPlay)->SetEnable(true);
    GetCtrl(kBGMStop)->SetEnable(false);
}

// ---- modes, characters, pages, items ------------------------------------------------------

void CDIBOmakeScreen::OnCtrlMode() {
    Trace("CDIBOmakeScreen::OnCtrlMode");
    // Toggles between the two modes; if the new mode cannot be loaded, the window closes.
    if ((mScreenMode == 0 || mScreenMode == 1) && !ChangeMode(1 - mScreenMode)) gpMainWindow->CloseWindow(true);
}

void CDIBOmakeScreen::OnCtrlPage(int32_t page) {
    Trace("CDIBOmakeScreen::OnCtrlPage");
    ChangePage(page);
}

void CDIBOmakeScreen::OnCtrlChar(int32_t id) {
    Trace("CDIBOmakeScreen::OnCtrlChar");
    ChangeChar(id - kChar0);
}

void CDIBOmakeScreen::OnCtrlCancel() {
    Trace("CDIBOmakeScreen::OnCtrlCancel");
    const int32_t time = GetOmakeLayout().leaveFade;
    Save().mReplay = false;  // no scene is replayed any more
    // When the return music already plays, only the fade is requested; otherwise the music starts,
    // with half the leave fade for each of its two times (150 and 150 for the default 300).
    if (Music().CheckPlaying(mReturnBGM.data())) {
        flow::Return(flow::Fade(time));
        return;
    }
    flow::Return(flow::Fade(time).Music(flow::PlayMusic(mReturnBGM.data(), time / 2, time / 2)));
}

void CDIBOmakeScreen::OnCtrlSum(int32_t id) {
    Trace("CDIBOmakeScreen::OnCtrlSum");
    const OmakeLayout& L = GetOmakeLayout();
    // Items are numbered from the first button of page 0: the button's index plus items per page
    // times the page.
    const int32_t n = id - kItem0 + L.mode[size_t(mScreenMode)].itemsPerPage * mPage;
    if (n < 0 || n >= mItemCount) return;
    CSaveData& save = Save();
    const char* scenario = mScreenMode == 0 ? L.viewScenario.data() : gSceneList[size_t(mCharNo)][size_t(n)].data();
    // The record starts zeroed; the scenario name goes at offset 8, up to 255 bytes, and only
    // while play is on does the selected piece go at 264, up to 63 bytes.
    std::array<uint8_t, CDIBSnrBaseScreen::kInitRecordSize> record {};
    std::memcpy(record.data() + kRecFileName, scenario, strnlen(scenario, 255));
    if (mMusicPlay) {
        const char* music = GetOmakeLayout().musicList[size_t(mMusicNo)].data();
        std::memcpy(record.data() + kRecMusic, music, strnlen(music, 63));
    }
    // mReplay is set before the scenario screen is made and cleared again if making it fails.
    save.mReplay = true;
    std::unique_ptr<CDIBSnrBaseScreen> screen = gpMainWindow->MakeSnrScreen(this, record.data());
    if (!screen) {
        save.mReplay = false;
        flow::CannotOpen();
        return;
    }
    // A scene replay fades through black and stops the music, using the layout's two replay times.
    if (mScreenMode != 0) {
        flow::Push(std::move(screen), flow::Fade(L.replayFade[0])
                                          .ThroughBlack(L.replayFade[1])
                                          .Music(flow::StopMusic(L.replayFade[0], L.replayFade[1])));
        return;
    }
    // The viewer starts on the gallery's picture.
    if (CDIBSnrVVram* vram = screen->GetVVram()) CopyImage(vram->GetShownImage());
    flow::Push(std::move(screen), flow::Fade(L.viewFade));
    // The seen variants fill the image slots from 0 in order; a seen variant
    // whose picture cannot be read leaves its slot empty so the others keep
    // theirs.
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    int32_t k = 0;
    for (int i = 0; i < kCGVariants && gCGList[size_t(mCharNo)][size_t(n)][size_t(i)][0]; ++i) {
        // Slot i is cleared before slot k is written, and k never exceeds i, so no slot filled
        // earlier is cleared. With variants 0, 1 and 2 named and 0 and 2 seen, slot 0 gets variant
        // 0, slot 1 gets variant 2, and slot 2 ends empty.
        save.SetImage(i, nullptr);
        if (!save.mCGFlags[CSaveData::CGIndex(mCharNo, n, i)]) continue;
        // 64 bytes are copied into a zeroed 65-byte buffer, so the name is always terminated.
        char name[65] = {};
        std::memcpy(name, gCGList[size_t(mCharNo)][size_t(n)][size_t(i)].data(), 64);
        save.SetImage(k, cache->Read(name));
        ++k;
    }
    // The viewer's three variables get the number of seen variants, the character and the item
    // number. A variable of -1 is skipped, and a loaded debug monitor is told of each value
    // written.
    const int32_t values[3] = {k, mCharNo, n};
    CDebugMonitor* monitor = gpMainWindow->GetDebugMonitor();
    for (int v = 0; v < 3; ++v) {
        const int32_t var = L.viewVars[size_t(v)];
        if (var < 0) continue;
        save.mValues[size_t(var)] = values[v];
        if (monitor->IsLoaded()) monitor->OVDOnUpdateValue(var, values[v]);
    }
}

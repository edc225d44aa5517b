/*
 * Runs the two-page option screen. Page 0 holds display mode, skip, speeds and the music, sound
 * and voice settings; page 1 holds the extended settings and each character's text colour and
 * voice. Initialize builds every control of both pages once and copies the saved configs into the
 * working copies mConfig and mConfigEx; UpdateCtrl shows one page's controls and hides the
 * other's. Move takes the cancel key or at most one pushed control per frame and hands it to
 * OnCtrl, whose handlers edit the working copies. Some handlers also change the display mode, mute
 * or volume at once. OK writes the copies back to the save data, Cancel undoes the immediate
 * changes from the saved values, and both then return with a fade.
 */
#include "screens/OptionScreen.h"

#include <algorithm>
#include <cstring>

#include "format/SnrBuffer.h"
#include "game/Flow.h"
#include "game/BackBuffer.h"
#include "game/DIBBaseCtrl.h"
#include "game/DIBCheckCtrl.h"
#include "game/DIBScrollCtrl.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "platform/Platform.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "screens/OptionLayout.h"
#include "screens/ScreenKeys.h"
#include "screens/ScreenParts.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"
#include "base/Trace.h"

namespace {

using Nav = std::array<int32_t, 5>;  // up, down, left, right, Tab

// Keyboard navigation of the page-1 controls (20..37), which the layout does
// not give: rows top to bottom (switch, effect speed, music lowering, the
// character line, the three colour bars, the bottom buttons); the scroll bars
// use left and right for their value.
constexpr Nav kPage1Nav[18] = {
    {37, 22, -1, 21, 21},  // 20 keep running on
    {36, 24, 20, -1, 22},  // 21 keep running off
    {20, 27, -1, 23, 23},  // 22 effect speed: none
    {20, 27, 22, 24, 24},  // 23
    {21, 26, 23, 25, 25},  // 24
    {21, 26, 24, -1, 27},  // 25
    {24, 33, 27, -1, 28},  // 26 lower music on
    {22, 28, -1, 26, 26},  // 27 lower music off
    {27, 30, -1, 29, 29},  // 28 previous character
    {27, 30, 28, 33, 33},  // 29 next character
    {28, 31, -1, -1, 31},  // 30 red
    {30, 32, -1, -1, 32},  // 31 green
    {31, 35, -1, -1, 37},  // 32 blue
    {26, 30, 29, 34, 34},  // 33 voice on
    {26, 30, 33, -1, 30},  // 34 voice off
    {32, 20, 37, 36, 36},  // 35 OK
    {32, 21, 35, -1, 20},  // 36 cancel
    {32, 20, -1, 35, 35},  // 37 page change
};

// The main window's save data holds the confirmed configs that OK writes and Cancel restores from.
CSaveData& Save() { return *gpMainWindow->GetSaveData(); }

using screens::AddDirty;


}  // namespace

CDIBOptionScreen::CDIBOptionScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBOptionScreen::CDIBOptionScreen");
}

CDIBOptionScreen::~CDIBOptionScreen() {
    Trace("CDIBOptionScreen::~CDIBOptionScreen");
    // Hands the sprites and the test sound back, so destroying the screen returns them to their
    // caches.
    Release();
}

bool CDIBOptionScreen::Initialize() {
    Trace("CDIBOptionScreen::Initialize");
    // Releasing first means a second Initialize gives back the previous run's sprites before
    // taking new ones.
    Release();
    if (!CDIBBaseScreen::Initialize()) {
        gpMainWindow->ErrorETC("CDIBOptionScreen", "CDIBBaseScreen::Initialize()");
        return false;
    }
    const OptionLayout& L = GetOptionLayout();
    // The screen always opens on page 0 with the first character selected, and not yet leaving.
    mPage = 0;
    mCharNo = 0;
    mLeaving = false;
    // Controls must exist before UpdateCtrl and the vertex loop below work on them.
    if (!MakeControls()) {
        gpMainWindow->ErrorETC("CDIBOptionScreen", "MakeControl()");
        return false;
    }
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    const char* pages[2] = {L.page0Name.data(), L.page1Name.data()};
    for (int p = 0; p < 2; ++p) {
        mpPagePicture[size_t(p)] = cache->Read(pages[p]);
        if (!mpPagePicture[size_t(p)]) {
            gpMainWindow->ErrorRead("CDIBOptionScreen", pages[p]);
            return false;
        }
    }
    mpText = std::make_unique<CDIBImage>();
    // The sample image is sized by the layout's sample area, which Read clamps to at least 1 by 1.
    // A missing bit buffer is treated as a failed allocation.
    if (!mpText->Create(L.sampleArea[2], L.sampleArea[3]) || !mpText->GetBits()) {
        mpText.reset();
        gpMainWindow->ErrorMemory("CDIBOptionScreen", "mpText");
        return false;
    }
    mpNameImage = cache->Read(L.charName.data());
    if (!mpNameImage) {
        gpMainWindow->ErrorRead("CDIBOptionScreen", L.charName.data());
        return false;
    }
    // The screen edits only these copies; the save data changes only when OK is pushed.
    mConfig = Save().mConfig;
    mConfigEx = Save().mConfigEx;
    // A test sound that cannot be read stays silent.
    mTestSE = gpMainWindow->GetSEBuffer()->Read(L.testSEName.data());
    // Control states are set before their vertices are rebuilt, and the base image is composed
    // before it is copied into the draw image.
    UpdateCtrl();
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext()) c->UpdateVertex();
    UpdateSampleText();
    UpdateBaseImage();
    // The sample text and the name are drawn over the draw image each frame.
    CDIBBaseScreen::CopyImage(mpDrawImage.get());
    mpDrawImage->FullRGN();
    gpMainWindow->ResetLossTime();
    return true;
}

bool CDIBOptionScreen::MakeControls() {
    Trace("CDIBOptionScreen::MakeControls");
    const OptionLayout& L = GetOptionLayout();
    // Control ids index the layout's per-control arrays directly, so an id and its layout entries
    // always refer to the same control.
    for (int id = 0; id < kCtrlCount; ++id) {
        const bool page0 = id < OptionLayout::kPage0Ctrls;
        const int scroll = OptionLayout::ScrollIndex(id);
        // Only the two character voice controls are check boxes; ids that ScrollIndex knows become
        // scroll bars and every other id becomes a button.
        const bool check = id == kCharVolOn || id == kCharVolOff;
        CtrlParam p = CtrlParam::DefaultButton();
        p.SetName(CtrlParam::kPartsName, page0 ? L.parts0Name.data() : L.parts1Name.data());
        p.SetName(CtrlParam::kHitName, page0 ? L.hit0Name.data() : L.hit1Name.data());
        p.SetInt(CtrlParam::kID, id);
        p.SetInt(CtrlParam::kNo, L.region[size_t(id)]);
        p.SetInt(CtrlParam::kX, L.pos[size_t(id)][0]);
        p.SetInt(CtrlParam::kY, L.pos[size_t(id)][1]);
        // The cancel buttons on either page use sound kind 1, and every other control uses kind 0.
        p.SetInt(CtrlParam::kSEKind, (id == kCancel0 || id == kCancel1) ? 1 : 0);
        if (id == kSETest || id == kVoiceTest) p.SetByte(CtrlParam::kEnterSE, 0);
        // Row 0 is the one that acts: the layout's row 0 for page 0, our own
        // rows for page 1.
        Nav nav {-1, -1, -1, -1, -1};
        if (page0 && !L.nav[size_t(id)].empty()) nav = L.nav[size_t(id)][0];
        if (!page0) nav = kPage1Nav[id - OptionLayout::kPage0Ctrls];
        // Jump set 0 takes the directions up, down, left, right and Tab in that order; -1 leaves a
        // direction without a target.
        for (int d = 0; d < 5; ++d) p.SetJump(0, d, nav[size_t(d)]);
        const auto& parts = L.parts[size_t(id)];
        // Kind 3 is a scroll bar, 2 a check box and 1 a button. Each kind writes its parts at a
        // stride of 4 from its own base slot: ten numbers for bars and boxes, five for buttons.
        int32_t kind = 1;
        if (scroll >= 0) {
            kind = 3;
            const auto& s = L.scroll[size_t(scroll)];
            for (int k = 0; k < 10; ++k) p.SetInt(CtrlParam::kScrollParts + 4 * size_t(k), parts[size_t(k)]);
            p.SetInt(CtrlParam::kScrollValue, 0);
            // Any nonzero layout direction counts as 1.
            p.SetInt(CtrlParam::kScrollDirection, s[0] == 0 ? 0 : 1);
            p.SetInt(CtrlParam::kScrollMin, 0);
            // Every bar runs 0..255; OnCtrlColor stores the value as a colour byte.
            p.SetInt(CtrlParam::kScrollMax, 255);
            p.SetInt(CtrlParam::kScrollMarginStart, s[1]);
            p.SetInt(CtrlParam::kScrollMarginEnd, s[2]);
            p.SetByte(CtrlParam::kEnterSE, 0);
        } else if (check) {
            kind = 2;
            for (int k = 0; k < 10; ++k) p.SetInt(CtrlParam::kCheckParts + 4 * size_t(k), parts[size_t(k)]);
            // Boxes start unchecked; UpdateCtrl sets the state that depends on the character.
            p.SetByte(CtrlParam::kCheckState, 0);
        } else {
            for (int k = 0; k < 5; ++k) p.SetInt(CtrlParam::kButtonParts + 4 * size_t(k), parts[size_t(k)]);
        }
        // One failed control stops the build, and Initialize then fails.
        if (!MakeControl(kind, &p)) return false;
    }
    return true;
}

void CDIBOptionScreen::Release() {
    Trace("CDIBOptionScreen::Release");
    // Each pointer is cleared after it is freed, so the explicit call in Initialize followed by
    // the destructor's call never frees anything twice.
    CDIBBaseScreen::Release();
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    for (CDIBSprite*& p : mpPagePicture) {
        if (p) cache->Free(p);
        p = nullptr;
    }
    if (mpNameImage) cache->Free(mpNameImage);
    mpNameImage = nullptr;
    if (mTestSE) gpMainWindow->GetSEBuffer()->Free(mTestSE);
    mTestSE = 0;
    mpText.reset();
}

void CDIBOptionScreen::UpdateBaseImage() {
    Trace("CDIBOptionScreen::UpdateBaseImage");
    // Does nothing before the base screen has made mpBackImage. Otherwise it draws the parent's
    // picture and then blends the current page's element 0 over it at the origin.
    if (!mpBackImage) return;
    if (CBaseGame* parent = GetParent()) parent->CopyImage(mpBackImage.get());
    if (CDIBSprite* page = mpPagePicture[size_t(mPage)]) {
        const CDIBSprite::Element e = page->GetElement(0);
        page->BltBlend(mpBackImage.get(), 0, 0, e.x, e.y, e.w, e.h, 0xFFFFFFFF);
    }
}

void CDIBOptionScreen::Enable(int32_t id, bool enable) {
    Trace("CDIBOptionScreen::Enable");
    if (CDIBBaseCtrl* c = GetCtrl(id)) c->SetEnable(enable);
}

int32_t CDIBOptionScreen::ScrollValue(int32_t id) {
    Trace("CDIBOptionScreen::ScrollValue");
    auto* bar = dynamic_cast<CDIBScrollCtrl*>(GetCtrl(id));
    // Gives 0 when the id is missing or is not a scroll bar.
    return bar ? bar->GetScrollPos() : 0;
}

void CDIBOptionScreen::UpdateModeButtons() {
    Trace("CDIBOptionScreen::UpdateModeButtons");
    // Only the button for the mode not in use can be pushed: in full screen the window button is
    // enabled and the full-screen button is disabled.
    Enable(kWndMode, mConfig.fullScreen != 0);
    Enable(kFullMode, mConfig.fullScreen == 0);
}

void CDIBOptionScreen::UpdateCtrl() {
    Trace("CDIBOptionScreen::UpdateCtrl");
    auto setScroll = [this](int32_t id, int32_t value) {
        if (auto* bar = dynamic_cast<CDIBScrollCtrl*>(GetCtrl(id))) bar->SetScrollPos(value);
    };
    auto show = [this](int32_t first, int32_t last, bool on) {
        for (int32_t id = first; id <= last; ++id)
            if (CDIBBaseCtrl* c = GetCtrl(id)) c->SetShow(on);
    };
    // Page 0 takes its state from mConfig, and page 1 from mConfigEx and the current character.
    // Each branch ends by showing its own ids and hiding the other page's ids.
    if (mPage == 0) {
        UpdateModeButtons();
        // kKidokuSkip is disabled while skipMode is 1 and kAllSkip is disabled for any other
        // value; their handlers set 1 and 0 respectively.
        Enable(kKidokuSkip, mConfig.skipMode != 1);
        Enable(kAllSkip, mConfig.skipMode == 1);
        setScroll(kTextSpeed, mConfig.textSpeed);
        setScroll(kAutoSpeed, mConfig.autoSpeed);
        struct Group {
            bool on;
            int32_t onId, offId, volId, testId, volume;
        };
        // In each group the on button is enabled only while the sound is off. The off button, the
        // volume bar and the test button are enabled only while it is on. Music has no test button
        // (-1).
        const Group groups[3] = {
            {mConfig.bgmOn != 0, kBGMOn, kBGMOff, kBGMVol, -1, mConfig.bgmVolume},
            {mConfig.seOn != 0, kSEOn, kSEOff, kSEVol, kSETest, mConfig.seVolume},
            {mConfig.voiceOn != 0, kVoiceOn, kVoiceOff, kVoiceVol, kVoiceTest, mConfig.voiceVolume},
        };
        for (const Group& g : groups) {
            Enable(g.onId, !g.on);
            Enable(g.offId, g.on);
            Enable(g.volId, g.on);
            if (g.testId >= 0) Enable(g.testId, g.on);
            setScroll(g.volId, g.volume);
        }
        show(0, 19, true);
        show(20, 37, false);
        return;
    }
    Enable(kActOn, mConfigEx.nonePause == 0);
    Enable(kActOff, mConfigEx.nonePause != 0);
    // A frameSpeed outside 0..3 leaves the four speed buttons as they were.
    if (mConfigEx.frameSpeed >= 0 && mConfigEx.frameSpeed <= 3) {
        // Button 25 is speed 0, 24 speed 1, 23 speed 2, 22 speed 3 (no effects).
        for (int32_t speed = 0; speed <= 3; ++speed) Enable(kEffSpeed0 - speed, mConfigEx.frameSpeed != speed);
    }
    Enable(kSmallVolOn, mConfigEx.bgmSmallVolume == 0);
    Enable(kSmallVolOff, mConfigEx.bgmSmallVolume != 0);
    Enable(kCharPrev, true);
    Enable(kCharNext, true);
    const CharConfig& ch = mConfigEx.chars[size_t(mCharNo)];
    // The bars edit colour bytes 1..3 for red, green and blue; byte 0 is left alone.
    for (int k = 0; k < 3; ++k) setScroll(kColorR + k, ch.color[size_t(k) + 1]);
    auto* on = dynamic_cast<CDIBCheckCtrl*>(GetCtrl(kCharVolOn));
    auto* off = dynamic_cast<CDIBCheckCtrl*>(GetCtrl(kCharVolOff));
    const bool offered = GetOptionLayout().voiceSwitch[size_t(mCharNo)] != 0;
    // Both boxes show checked when the layout withholds this character's voice switch, and then
    // both are disabled below.
    for (CDIBCheckCtrl* box : {on, off})
        if (box) box->SetCheck(!offered);
    if (offered) {
        Enable(kCharVolOn, ch.voice == 0);
        Enable(kCharVolOff, ch.voice != 0);
    } else {
        Enable(kCharVolOn, false);
        Enable(kCharVolOff, false);
    }
    for (CDIBCheckCtrl* box : {on, off})
        if (box) box->UpdateVertex();
    show(20, 37, true);
    show(0, 19, false);
}

void CDIBOptionScreen::UpdateSampleText() {
    Trace("CDIBOptionScreen::UpdateSampleText");
    CDIBSprite* page = mpPagePicture[size_t(mPage)];
    if (!mpText || !page) return;
    const OptionLayout& L = GetOptionLayout();
    // The page picture's area under the sample (element 0 lies at the screen's origin).
    const CDIBSprite::Element e = page->GetElement(0);
    VertexSet v;
    page->SetVertex(v, 0, 0, e.x + L.sampleArea[0], e.y + L.sampleArea[1], L.sampleArea[2], L.sampleArea[3],
                    0xFFFFFFFF);
    // Starts from opaque black, then copies the page picture's part under the sample area over it,
    // so the text lands on what the page shows there.
    mpText->FillFull(0xFF000000u);
    page->StretchBltCopy(mpText.get(), v, false);
    const CharConfig& ch = mConfigEx.chars[size_t(mCharNo)];
    // Byte 0 of the colour is not shown here: the sample is always opaque.
    const uint32_t color = 0xFF000000u + uint32_t(ch.color[1]) * 65536u + uint32_t(ch.color[2]) * 256u + ch.color[3];
    // When the font cannot be set up, no text is drawn and the image shows only the background.
    if (mpText->BeginDrawString("ＭＳ ゴシック", L.sampleFont, 400, false, false, false, 0)) {
        mpText->DrawStringS(0, 0, L.sampleShadow[0], L.sampleShadow[1], color, 0xFF000000u, L.sampleText.data());
        mpText->EndDrawString();
    }
}

void CDIBOptionScreen::UpdatePage1Vertex() {
    Trace("CDIBOptionScreen::UpdatePage1Vertex");
    const OptionLayout& L = GetOptionLayout();
    // The text image is placed at the sample area's screen position at its own full size.
    if (mpText)
        mpText->SetVertex(mTextVertex, L.sampleArea[0], L.sampleArea[1], 0, 0, mpText->GetWidth(),
                          mpText->GetHeight(), 0xFFFFFFFF);
    if (mpNameImage) mpNameImage->SetVertex(mNameVertex, mCharNo, L.namePos[0], L.namePos[1], 0xFFFFFFFF);
}

void CDIBOptionScreen::Move() {
    Trace("CDIBOptionScreen::Move");
    CDIBBaseScreen::Move();
    gpMainWindow->ChangeCursor(0);
    // While leaving, input is ignored, but the page-1 redraw below goes on during the fade.
    if (!mLeaving) {
        const CInput* in = gpMainWindow->GetInput();
        // The cancel key plays system sound 0 and then acts like the cancel buttons.
        if (in->CheckKeyTbl(keytbl::kCancel)) {
            gpMainWindow->PlaySysSE(0);
            OnCtrlCancel();
        } else {
            // The display mode changed behind the screen (Alt+Enter): follow it.
            if ((mConfig.fullScreen != 0) != gpMainWindow->IsFullScreen()) {
                mConfig.fullScreen = gpMainWindow->IsFullScreen() ? 1 : 0;
                if (mPage == 0) UpdateModeButtons();
            }
            // One push per frame: the lowest id wins.
            bool pushed = false;
            for (int32_t id = 0; id < kCtrlCount && !pushed; ++id) {
                CDIBBaseCtrl* c = GetCtrl(id);
                pushed = c && c->IsPushed();
                if (pushed) OnCtrl(id);
            }
            // Keyboard play starts from the page's OK button.
            if (!pushed) screenkeys::FocusFirstOnKey(*this, mPage == 0 ? kOK0 : kOK1);
        }
    }
    // The page-1 sample and name are drawn outside the controls, so their vertices are rebuilt and
    // marked dirty every frame.
    if (mPage == 1) {
        UpdatePage1Vertex();
        AddDirty(mTextVertex);
        AddDirty(mNameVertex);
    }
}

void CDIBOptionScreen::OnCtrl(int32_t id) {
    Trace("CDIBOptionScreen::OnCtrl");
    switch (id) {
        case kWndMode: OnCtrlWndMode(); break;
        case kFullMode: OnCtrlFullMode(); break;
        case kKidokuSkip: OnCtrlKidokuSkip(); break;
        case kAllSkip: OnCtrlAllSkip(); break;
        case kTextSpeed: OnCtrlTextSpeed(); break;
        case kAutoSpeed: OnCtrlAutoSpeed(); break;
        case kBGMOn: OnCtrlBGMON(); break;
        case kBGMOff: OnCtrlBGMOFF(); break;
        case kBGMVol: OnCtrlBGMVol(); break;
        case kSEOn: OnCtrlSEON(); break;
        case kSEOff: OnCtrlSEOFF(); break;
        case kSETest: OnCtrlSETest(); break;
        case kSEVol: OnCtrlSEVol(); break;
        case kVoiceOn: OnCtrlVoiceON(); break;
        case kVoiceOff: OnCtrlVoiceOff(); break;
        case kVoiceTest: OnCtrlVoiceTest(); break;
        case kVoiceVol: OnCtrlVoiceVol(); break;
        case kOK0:
        case kOK1: OnCtrlOK(); break;
        case kCancel0:
        case kCancel1: OnCtrlCancel(); break;
        case kChange0:
        case kChange1: OnCtrlChange(); break;
        case kActOn: OnCtrlActON(); break;
        case kActOff: OnCtrlActOFF(); break;
        // Speed 3 is the only choice that sets noneEffect.
        case kEffSpeed3: OnCtrlEffSpeed(3, true); break;
        case kEffSpeed2: OnCtrlEffSpeed(2, false); break;
        case kEffSpeed1: OnCtrlEffSpeed(1, false); break;
        case kEffSpeed0: OnCtrlEffSpeed(0, false); break;
        case kSmallVolOn: OnCtrlSmallVolON(); break;
        case kSmallVolOff: OnCtrlSmallVolOFF(); break;
        case kCharPrev: OnCtrlCharPrev(); break;
        case kCharNext: OnCtrlCharNext(); break;
        case kColorR:
        case kColorG:
        // The colour ids are consecutive from kColorR, so red, green and blue give components 0, 1
        // and 2.
        case kColorB: OnCtrlColor(id - kColorR); break;
        case kCharVolOn: OnCtrlCharVolON(); break;
        case kCharVolOff: OnCtrlCharVolOFF(); break;
        default: break;
    }
}

void CDIBOptionScreen::Draw(CDIBImage* target) {
    Trace("CDIBOptionScreen::Draw");
    CDIBBaseScreen::Draw(target);
    // Page 0 draws nothing beyond the controls. Page 1 copies the sample text opaque and blends
    // the name over it.
    if (mPage != 1 || !target) return;
    if (mpText) mpText->StretchBltCopy(target, mTextVertex, false);
    if (mpNameImage) mpNameImage->StretchBltBlend(target, mNameVertex, false);
}

void CDIBOptionScreen::CopyImage(CDIBImage* target) {
    Trace("CDIBOptionScreen::CopyImage");
    CDIBBaseScreen::CopyImage(target);
    if (mPage != 1 || !target) return;
    // Unlike Draw, this refreshes the page-1 vertices itself, so a copy does not depend on Move
    // having run first.
    UpdatePage1Vertex();
    if (mpText) mpText->StretchBltCopy(target, mTextVertex, false);
    if (mpNameImage) mpNameImage->StretchBltBlend(target, mNameVertex, false);
}

// ---- page 0 ---------------------------------------------------------------------

void CDIBOptionScreen::OnCtrlWndMode() {
    Trace("CDIBOptionScreen::OnCtrlWndMode");
    // The display message is sent only when the mode actually changes; argument 0 asks for a
    // window and 1 (OnCtrlFullMode) for full screen.
    if (mConfig.fullScreen) gpMainWindow->WndProc(plat::UM_SETDISPLAYMODE, 0, 0);
    mConfig.fullScreen = 0;
    UpdateModeButtons();
}

void CDIBOptionScreen::OnCtrlFullMode() {
    Trace("CDIBOptionScreen::OnCtrlFullMode");
    if (!mConfig.fullScreen) gpMainWindow->WndProc(plat::UM_SETDISPLAYMODE, 1, 0);
    mConfig.fullScreen = 1;
    UpdateModeButtons();
}

void CDIBOptionScreen::OnCtrlKidokuSkip() {
    Trace("CDIBOptionScreen::OnCtrlKidokuSkip");
    mConfig.skipMode = 1;
    Enable(kKidokuSkip, false);
    Enable(kAllSkip, true);
}

void CDIBOptionScreen::OnCtrlAllSkip() {
    Trace("CDIBOptionScreen::OnCtrlAllSkip");
    mConfig.skipMode = 0;
    Enable(kKidokuSkip, true);
    Enable(kAllSkip, false);
}

void CDIBOptionScreen::OnCtrlTextSpeed() {
    Trace("CDIBOptionScreen::OnCtrlTextSpeed");
    // The speed goes only into the working copy; unlike the volumes, nothing is applied at once.
    mConfig.textSpeed = ScrollValue(kTextSpeed);
}

void CDIBOptionScreen::OnCtrlAutoSpeed() {
    Trace("CDIBOptionScreen::OnCtrlAutoSpeed");
    mConfig.autoSpeed = ScrollValue(kAutoSpeed);
}

void CDIBOptionScreen::OnCtrlBGMON() {
    Trace("CDIBOptionScreen::OnCtrlBGMON");
    mConfig.bgmOn = 1;
    Enable(kBGMOn, false);
    Enable(kBGMOff, true);
    Enable(kBGMVol, true);
    // Muting follows at once so the change is heard on the screen; Cancel restores it from the
    // saved config.
    gpMainWindow->GetBGMBuffer()->SetMute(false);
}

void CDIBOptionScreen::OnCtrlBGMOFF() {
    Trace("CDIBOptionScreen::OnCtrlBGMOFF");
    mConfig.bgmOn = 0;
    Enable(kBGMOn, true);
    Enable(kBGMOff, false);
    Enable(kBGMVol, false);
    gpMainWindow->GetBGMBuffer()->SetMute(true);
}

void CDIBOptionScreen::OnCtrlBGMVol() {
    Trace("CDIBOptionScreen::OnCtrlBGMVol");
    mConfig.bgmVolume = ScrollValue(kBGMVol);
    // The volume is applied while the bar moves; Cancel restores the saved value if it differs.
    gpMainWindow->GetBGMBuffer()->SetVolume(mConfig.bgmVolume);
}

void CDIBOptionScreen::OnCtrlSEON() {
    Trace("CDIBOptionScreen::OnCtrlSEON");
    mConfig.seOn = 1;
    Enable(kSEOn, false);
    Enable(kSEOff, true);
    Enable(kSETest, true);
    Enable(kSEVol, true);
    gpMainWindow->GetSEBuffer()->SetMute(false);
}

void CDIBOptionScreen::OnCtrlSEOFF() {
    Trace("CDIBOptionScreen::OnCtrlSEOFF");
    mConfig.seOn = 0;
    Enable(kSEOn, true);
    Enable(kSEOff, false);
    Enable(kSETest, false);
    Enable(kSEVol, false);
    gpMainWindow->GetSEBuffer()->SetMute(true);
}

void CDIBOptionScreen::OnCtrlSETest() {
    Trace("CDIBOptionScreen::OnCtrlSETest");
    // mTestSE is 0 when the test sound could not be read, and then nothing plays.
    if (mTestSE) gpMainWindow->GetSEBuffer()->Play(mTestSE, 0, false);
}

void CDIBOptionScreen::OnCtrlSEVol() {
    Trace("CDIBOptionScreen::OnCtrlSEVol");
    mConfig.seVolume = ScrollValue(kSEVol);
    gpMainWindow->GetSEBuffer()->SetVolume(mConfig.seVolume);
}

void CDIBOptionScreen::OnCtrlVoiceON() {
    Trace("CDIBOptionScreen::OnCtrlVoiceON");
    mConfig.voiceOn = 1;
    Enable(kVoiceOn, false);
    Enable(kVoiceOff, true);
    Enable(kVoiceTest, true);
    Enable(kVoiceVol, true);
    gpMainWindow->GetVoiceBuffer()->SetMute(false);
}

void CDIBOptionScreen::OnCtrlVoiceOff() {
    Trace("CDIBOptionScreen::OnCtrlVoiceOff");
    mConfig.voiceOn = 0;
    Enable(kVoiceOn, true);
    Enable(kVoiceOff, false);
    Enable(kVoiceTest, false);
    Enable(kVoiceVol, false);
    gpMainWindow->GetVoiceBuffer()->SetMute(true);
}

void CDIBOptionScreen::OnCtrlVoiceTest() {
    Trace("CDIBOptionScreen::OnCtrlVoiceTest");
    // Read on each push; a missing test voice is silent.
    CVoiceBuffer* voice = gpMainWindow->GetVoiceBuffer();
    if (voice->Read(GetOptionLayout().testVoiceName.data())) voice->Play(0, false);
}

void CDIBOptionScreen::OnCtrlVoiceVol() {
    Trace("CDIBOptionScreen::OnCtrlVoiceVol");
    mConfig.voiceVolume = ScrollValue(kVoiceVol);
    gpMainWindow->GetVoiceBuffer()->SetVolume(mConfig.voiceVolume);
}

// ---- both pages -------------------------------------------------------------------

void CDIBOptionScreen::OnCtrlOK() {
    Trace("CDIBOptionScreen::OnCtrlOK");
    if (mLeaving) return;
    // Both working copies are written back. The mLeaving guard keeps a second push during the 300
    // fade from returning twice.
    Save().mConfig = mConfig;
    Save().mConfigEx = mConfigEx;
    mLeaving = true;
    flow::Return(flow::Fade(300));
}

void CDIBOptionScreen::OnCtrlCancel() {
    Trace("CDIBOptionScreen::OnCtrlCancel");
    if (mLeaving) return;
    // Undo what acted at once, before the fade back starts.
    const GameConfig& saved = Save().mConfig;
    // Only settings that differ from the saved ones are touched. Skip, speeds and everything in
    // mConfigEx had no immediate effect, so dropping the copies undoes them.
    if (saved.fullScreen != mConfig.fullScreen)
        gpMainWindow->WndProc(plat::UM_SETDISPLAYMODE, saved.fullScreen ? 1 : 0, 0);
    CBGMBuffer* bgm = gpMainWindow->GetBGMBuffer();
    CSEBuffer* se = gpMainWindow->GetSEBuffer();
    CVoiceBuffer* voice = gpMainWindow->GetVoiceBuffer();
    if (saved.bgmOn != mConfig.bgmOn) bgm->SetMute(!saved.bgmOn);
    if (saved.bgmVolume != mConfig.bgmVolume) bgm->SetVolume(saved.bgmVolume);
    if (saved.seOn != mConfig.seOn) se->SetMute(!saved.seOn);
    if (saved.seVolume != mConfig.seVolume) se->SetVolume(saved.seVolume);
    if (saved.voiceOn != mConfig.voiceOn) voice->SetMute(!saved.voiceOn);
    if (saved.voiceVolume != mConfig.voiceVolume) voice->SetVolume(saved.voiceVolume);
    mLeaving = true;
    // Cancel's fade length comes from layout entry 210 (at least 0), while OK's is fixed at 300.
    flow::Return(flow::Fade(GetOptionLayout().cancelFade));
}

void CDIBOptionScreen::OnCtrlChange() {
    Trace("CDIBOptionScreen::OnCtrlChange");
    // Toggles between page 0 and page 1.
    mPage = 1 - mPage;
    UpdateCtrl();
    // Same order as Initialize: control states, vertices, sample text, base image. Then the draw
    // image and the whole back buffer are marked dirty because the whole picture changes.
    for (CDIBBaseCtrl* c = mpCtrlTop; c; c = c->GetNext()) c->UpdateVertex();
    UpdateSampleText();
    UpdateBaseImage();
    mpBackImage->FullRGN();
    CDIBBaseScreen::CopyImage(mpDrawImage.get());
    mpDrawImage->FullRGN();
    gpMainWindow->GetBackBuffer()->AddDirtyAll();
    // Keyboard play goes on from the same button on the other page; the
    // hidden page keeps no focus (it would still count as the screen's focus).
    ResetForcusInAll();
    SetForcusRequest(mPage == 0 ? kChange0 : kChange1);
}

// ---- page 1 -------------------------------------------------------------------------

void CDIBOptionScreen::OnCtrlActON() {
    Trace("CDIBOptionScreen::OnCtrlActON");
    // On sets nonePause to 1 and off sets it to 0. UpdateCtrl derives both buttons' enable state
    // from this value.
    mConfigEx.nonePause = 1;
    UpdateCtrl();
}

void CDIBOptionScreen::OnCtrlActOFF() {
    Trace("CDIBOptionScreen::OnCtrlActOFF");
    mConfigEx.nonePause = 0;
    UpdateCtrl();
}

void CDIBOptionScreen::OnCtrlEffSpeed(int32_t frameSpeed, bool noneEffect) {
    Trace("CDIBOptionScreen::OnCtrlEffSpeed");
    mConfigEx.frameSpeed = frameSpeed;
    mConfigEx.noneEffect = noneEffect ? 1 : 0;
    UpdateCtrl();
}

void CDIBOptionScreen::OnCtrlSmallVolON() {
    Trace("CDIBOptionScreen::OnCtrlSmallVolON");
    mConfigEx.bgmSmallVolume = 1;
    UpdateCtrl();
}

void CDIBOptionScreen::OnCtrlSmallVolOFF() {
    Trace("CDIBOptionScreen::OnCtrlSmallVolOFF");
    mConfigEx.bgmSmallVolume = 0;
    UpdateCtrl();
}

void CDIBOptionScreen::OnCtrlCharPrev() {
    Trace("CDIBOptionScreen::OnCtrlCharPrev");
    const int32_t count = GetOptionLayout().charCount;
    // Wraps around charCount, which is at least 1 after reading; e.g. with 10 characters, previous
    // from 0 goes to 9.
    mCharNo = mCharNo - 1 < 0 ? count - 1 : mCharNo - 1;
    UpdateCtrl();
    UpdateSampleText();
}

void CDIBOptionScreen::OnCtrlCharNext() {
    Trace("CDIBOptionScreen::OnCtrlCharNext");
    const int32_t count = GetOptionLayout().charCount;
    // Next from the last character goes back to 0, and the sample is redrawn in that character's
    // colour.
    mCharNo = mCharNo + 1 >= count ? 0 : mCharNo + 1;
    UpdateCtrl();
    UpdateSampleText();
}

void CDIBOptionScreen::OnCtrlColor(int32_t component) {
    Trace("CDIBOptionScreen::OnCtrlColor");
    // Components 0..2 are red, green and blue, stored in colour bytes 1..3.
    if (component < 0 || component > 2) return;
    mConfigEx.chars[size_t(mCharNo)].color[size_t(component) + 1] =
        uint8_t(std::clamp(ScrollValue(kColorR + component), 0, 255));
    UpdateCtrl();
    UpdateSampleText();
}

void CDIBOptionScreen::OnCtrlCharVolON() {
    Trace("CDIBOptionScreen::OnCtrlCharVolON");
    // voice 1 is on and 0 is off. UpdateCtrl keeps both boxes disabled when the layout withholds
    // this character's switch.
    mConfigEx.chars[size_t(mCharNo)].voice = 1;
    UpdateCtrl();
}

void CDIBOptionScreen::OnCtrlCharVolOFF() {
    Trace("CDIBOptionScreen::OnCtrlCharVolOFF");
    mConfigEx.chars[size_t(mCharNo)].voice = 0;
    UpdateCtrl();
}

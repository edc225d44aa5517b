/*
 * Runs the title as a three-phase state machine stepped by Move. kOpening pushes the opening movie
 * screen. kNames plays the picture transitions through mpOverlap and then zooms the logo with the
 * mLogo motion. kMenu turns button pushes into screens and goes back to kOpening after the idle
 * time. mpImage holds the three pictures and the parts image, whose part 0 is the logo, and
 * mImageNo chooses what Draw and CopyImage show; only the menu picture goes through the base
 * screen with its buttons. UpdateNameVB recomputes the logo quad each frame, and UpdateBaseImage
 * bakes a still logo into the back image.
 */
#include "screens/TitleScreen.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "base/Trace.h"
#include "game/Flow.h"
#include "game/BackBuffer.h"
#include "game/DIBBaseCtrl.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "game/ScreenTable.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "screens/ConfScreen.h"
#include "screens/ScreenKeys.h"
#include "screens/ScreenParts.h"
#include "screens/TitleLayout.h"
#include "screens/TitleOpening.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"

namespace {

constexpr int kPartsImage = 3;  // mpImage index of the parts image (logo = part 0)
constexpr int32_t kPictureTime = 1000;  // each title picture's transition, ms

}  // namespace

CDIBTitleScreen::CDIBTitleScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBTitleScreen::CDIBTitleScreen");
}

CDIBTitleScreen::~CDIBTitleScreen() {
    Trace("CDIBTitleScreen::~CDIBTitleScreen");
    Release();
}

bool CDIBTitleScreen::GameHasTitle() {
    Trace("CDIBTitleScreen::GameHasTitle");
    // Getting the layout first makes sure the file was looked for before Found is asked.
    GetTitleLayout();  // read on first use
    if (TitleLayoutFile().Found()) return true;
    // Without the layout file, the title exists only when the parts image can be read; that image
    // is freed again at once.
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    CDIBSprite* parts = cache->Read(GetTitleLayout().partsName.data());
    if (!parts) return false;
    cache->Free(parts);
    return true;
}

bool CDIBTitleScreen::Initialize(uint8_t backFromGame) {
    Trace("CDIBTitleScreen::Initialize");
    if (!CDIBBaseScreen::Initialize()) {
        gpMainWindow->ErrorETC("CDIBTitleScreen", "CDIBBaseScreen::Initialize()");
        return false;
    }
    const TitleLayout& L = GetTitleLayout();
    // Each menu entry gets one control, but an empty name, a gap in the file's menu, gets none.
    for (int i = 0; i < L.menuCount; ++i) {
        const size_t b = size_t(i);
        if (L.menu[b].name[0] == '\0') continue;  // a gap in the file's menu
        CtrlParam rec = CtrlParam::Default();
        rec.SetName(CtrlParam::kPartsName, L.partsName.data());
        rec.SetName(CtrlParam::kHitName, L.hitName.data());
        // The control id is the entry index, which MoveMenu and OnMenuEntry use to map a push back
        // to menu[id]; the region goes into kNo.
        rec.SetInt(CtrlParam::kID, i);
        rec.SetInt(CtrlParam::kNo, L.region[b]);
        rec.SetInt(CtrlParam::kX, L.pos[b][0]);
        rec.SetInt(CtrlParam::kY, L.pos[b][1]);
        for (int k = 0; k < 5; ++k) rec.SetInt(CtrlParam::kButtonParts + 4 * size_t(k), L.parts[b][size_t(k)]);
        // At least one jump row is set, so a button without navigation in the file still gets row
        // 0 of -1s from the layout's constructor.
        const int rows = std::max(1, L.navRows[b]);
        rec.SetInt(CtrlParam::kJumpNum, rows);
        for (int r = 0; r < rows; ++r)
            for (int d = 0; d < 5; ++d) rec.SetJump(r, d, L.nav[b][size_t(r)][size_t(d)]);
        rec.SetByte(CtrlParam::kButtonBlend, 0);
        if (!MakeControl(1, &rec)) {
            gpMainWindow->ErrorETC("CDIBTitleScreen", "MakeControl()");
            return false;
        }
    }
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    // The names are listed in mpImage order: the three pictures, then parts at kPartsImage. Any
    // image that cannot be read fails the screen.
    const char* names[4] = {L.Picture(0), L.Picture(1), L.Picture(2), L.partsName.data()};
    for (size_t i = 0; i < mpImage.size(); ++i) {
        mpImage[i] = cache->Read(names[i]);
        if (!mpImage[i]) {
            gpMainWindow->ErrorRead("CDIBTitleScreen", names[i]);
            return false;
        }
    }
    mpOverlap = std::make_unique<CDIBOverlap>();

    // The logo starts still with moved set, so UpdateNameVB computes its quad before
    // UpdateBaseImage bakes the logo in.
    SetSprtMotion(&mLogo, 0, 0, false);
    mLogo.moved = 1;
    // Back from the story, the screen draws at once on the menu picture with the logo shown, in
    // kMenu. A cold start draws nothing until MoveOP and begins at kOpening.
    mDrawOn = backFromGame != 0;
    mLogo.active = backFromGame != 0 ? 1 : 0;
    mFirstRun = backFromGame == 0;
    mImageNo = backFromGame != 0 ? kMenuPicture : kFirstPicture;
    UpdateNameVB();
    UpdateBaseImage();
    CopyImage(mpDrawImage.get());
    mStep = 0;
    mState = backFromGame != 0 ? kMenu : kOpening;
    mMenuTime = 0;
    gpMainWindow->ResetLossTime();
    return true;
}

void CDIBTitleScreen::Release() {
    Trace("CDIBTitleScreen::Release");
    CDIBBaseScreen::Release();
    // The transition may still point at the pictures: it goes first.
    mpOverlap.reset();
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    for (CDIBSprite*& image : mpImage) {
        if (image) cache->Free(image);
        image = nullptr;
    }
}

void CDIBTitleScreen::GetCallEffectParam(EffectParam* param) {
    Trace("CDIBTitleScreen::GetCallEffectParam");
    // The parameter stays all zero when the first picture has no rule. Otherwise it names an alpha
    // transition of kPictureTime through that rule.
    param->bytes.fill(0);
    const char* rule = GetTitleLayout().Rule(0);
    if (rule[0] == '\0') return;
    param->SetKind(CDIBOverlap::kAlpha);
    param->SetValue(kPictureTime);
    param->SetInt(8, 0);
    param->SetName(12, rule);
}

// The story's pictures, sound effects and voice are not needed on the title.
void CDIBTitleScreen::OnChangeScreen1st() {
    Trace("CDIBTitleScreen::OnChangeScreen1st");
    CSaveData* save = gpMainWindow->GetSaveData();
    // Every image slot of the save data is emptied. Each sound effect with a positive handle is
    // stopped and freed, and all handles end at 0.
    for (int slot = 0; slot < CSaveData::kTableCount; ++slot) save->SetImage(slot, nullptr);
    CSEBuffer* se = gpMainWindow->GetSEBuffer();
    for (int32_t& handle : save->mSEHandles) {
        if (handle > 0) {
            se->Stop(handle, 0);
            se->Free(handle);
        }
        handle = 0;
    }
    gpMainWindow->GetVoiceBuffer()->Stop(0);
}

void CDIBTitleScreen::Move() {
    Trace("CDIBTitleScreen::Move");
    // Each frame runs the phase, then advances the transition by the frame time, then the logo
    // motion, then the quad, so the quad uses this frame's elapsed time.
    CDIBBaseScreen::Move();
    gpMainWindow->ChangeCursor(0);
    switch (mState) {
        case kOpening: MoveOP(); break;
        case kNames: MoveName(); break;
        case kMenu: MoveMenu(); break;
        default: break;
    }
    if (mpOverlap) mpOverlap->Move(gpMainWindow->GetMoveTime());
    MoveSprtMotion(&mLogo);
    UpdateNameVB();
}

bool CDIBTitleScreen::IsSkipAsked() const {
    Trace("CDIBTitleScreen::IsSkipAsked");
    return gpMainWindow->GetInput()->CheckKeyTbl(keytbl::kEffectSkip) ||
           gpMainWindow->GetSaveData()->mConfigEx.noneEffect != 0;
}

// Phase 0: the opening movie over this screen, then the title pictures.
void CDIBTitleScreen::MoveOP() {
    Trace("CDIBTitleScreen::MoveOP");
    const TitleLayout& L = GetTitleLayout();
    CBGMBuffer* bgm = gpMainWindow->GetBGMBuffer();
    if (bgm->Read(L.musicName.data())) {
        bgm->Play(0, true);
        bgm->Stop(0);
    }
    // The very first opening cuts in; a later one fades from the menu.
    const int32_t t1 = mFirstRun ? 1 : L.opening[0];
    const int32_t t2 = mFirstRun ? 1 : L.opening[1];
    std::unique_ptr<CDIBBaseScreen> opening = MakeOpeningScreen(this, L.movieName.data(), L.musicName.data());
    // When the movie screen cannot be made, flow::CannotOpen is called and the state stays
    // kOpening.
    if (!opening) {
        flow::CannotOpen();
        return;
    }
    // The title fades out over t1, passes through black for t2, and its music stops over t1.
    flow::Push(std::move(opening), flow::Fade(t1).ThroughBlack(t2).Music(flow::StopMusic(t1)));
    // Behind the movie the title is set to the first picture with the logo hidden, so kNames
    // begins at step 0 when the movie returns. Clearing mFirstRun makes later openings use the
    // layout times.
    mDrawOn = true;
    mLogo.active = 0;
    mImageNo = kFirstPicture;
    UpdateBaseImage();
    CopyImage(mpDrawImage.get());
    mFirstRun = false;
    mState = kNames;
    mStep = 0;
}

void CDIBTitleScreen::StartPictureChange(CDIBImage* from, CDIBImage* to, const char* rule) {
    Trace("CDIBTitleScreen::StartPictureChange");
    if (rule[0] != '\0')
        mpOverlap->InitAlpha(from, to, kPictureTime, 0, rule, 255);
    else
        mpOverlap->InitFade(from, to, kPictureTime);
}

// Phase 1: first picture → second picture → menu picture, then the logo zoom.
void CDIBTitleScreen::MoveName() {
    Trace("CDIBTitleScreen::MoveName");
    const TitleLayout& L = GetTitleLayout();
    CBackBuffer* back = gpMainWindow->GetBackBuffer();
    // A click finishes only the transition that runs now, never the next one.
    if (mStep <= 2) {
        if (IsSkipAsked() && mpOverlap->IsActive()) mpOverlap->SetSkipRequest(true);
        back->AddDirtyAll();
    }
    switch (mStep) {
        case 0:
            // Buttons take no input while the pictures change; step 11 enables them again.
            SetAllCtrlInput(false);
            // mImageNo already names the target, but Draw shows the overlap while it is active.
            mImageNo = kSecondPicture;
            StartPictureChange(mpImage[kFirstPicture], mpImage[kSecondPicture], L.Rule(kSecondPicture));
            mStep = 1;
            break;
        case 1:
            // Steps 1 and 2 do nothing until the running transition ends.
            if (mpOverlap->IsActive()) break;
            // The menu picture is built while mLogo.active is 0, so it has no logo. It goes into
            // the draw image, which is the target of the second transition.
            mImageNo = kMenuPicture;
            UpdateBaseImage();
            CopyImage(mpDrawImage.get());
            StartPictureChange(mpImage[kSecondPicture], mpDrawImage.get(), L.Rule(kMenuPicture));
            back->AddDirtyAll();
            mStep = 2;
            break;
        case 2:
            if (mpOverlap->IsActive()) break;
            back->AddDirtyAll();
            // Steps 3 to 9 are skipped; step 10 starts the logo.
            mStep = 10;
            break;
        case 10:
            mLogo.active = 1;
            // Kind 1 zooms over logo[4] ms, which is 1000 by default and never negative after
            // Read.
            SetSprtMotion(&mLogo, 1, L.logo[4], false);
            mStep = 11;
            break;
        case 11:
            // A skip request marks the logo motion; the step still waits until elapsed reaches
            // duration.
            if (IsSkipAsked()) mLogo.skip = 1;
            if (mLogo.elapsed < mLogo.duration) break;
            // The logo stands still from now on: it becomes part of the
            // menu picture instead of being blended over it every frame.
            SetSprtMotion(&mLogo, 0, 0, false);
            mLogo.moved = 1;
            UpdateNameVB();
            UpdateBaseImage();
            CopyImage(mpDrawImage.get());
            SetAllCtrlInput(true);
            mStep = 0;
            mState = kMenu;
            break;
        default: break;
    }
}

// Phase 2: the menu; after the idle time the opening plays again.
void CDIBTitleScreen::MoveMenu() {
    Trace("CDIBTitleScreen::MoveMenu");
    // The idle check comes before this frame's time is added, so the opening returns on the frame
    // after mMenuTime reaches idleTime (125000 ms by default). Reaching kOpening resets the count
    // to 0.
    if (mMenuTime >= GetTitleLayout().idleTime) {
        mState = kOpening;
        mMenuTime = 0;
        return;
    }
    mMenuTime += gpMainWindow->GetMoveTime();
    const TitleLayout& L = GetTitleLayout();
    // The first pushed control in id order wins, and ids without a control are passed over.
    for (int32_t id = 0; id < L.menuCount; ++id) {
        CDIBBaseCtrl* c = GetCtrl(id);
        if (!c || !c->IsPushed()) continue;
        OnMenuEntry(id);
        return;
    }
    // Keyboard play starts from the first entry.
    screenkeys::FocusFirstOnKey(*this, 0);
}

// What menu entry `id` names: a new game, the question of the end, or a
// screen of the screen table pushed over this one.
void CDIBTitleScreen::OnMenuEntry(int32_t id) {
    Trace("CDIBTitleScreen::OnMenuEntry");
    const TitleLayout& L = GetTitleLayout();
    const std::string_view name(L.menu[size_t(id)].name.data());
    if (name == "START") {
        OnStart();
        return;
    }
    if (name == "END") {
        OnEnd();
        return;
    }
    // A name the table does not open (a slip in the layout) is reported and
    // the menu stays.
    const CScreenTable& screens = *gpMainWindow->GetScreenTable();
    const ScreenRow* row = screens.Find(name);
    if (!row || !row->make) {
        gpMainWindow->ErrorMsg("TITLE: メニューの %s は開ける画面ではありません。", L.menu[size_t(id)].name.data());
        return;
    }
    // The fade is the entry's own, else its time row, else the screen table row's; for example,
    // the default LOAD entry fades in 300 ms.
    flow::Push(screens.Open(name, this, L.musicName.data()), flow::Fade(L.EntryFade(id, row->fade)));
}

void CDIBTitleScreen::OnStart() {
    Trace("CDIBTitleScreen::OnStart");
    const TitleLayout& L = GetTitleLayout();
    // mReplay is cleared before the scenario screen is made.
    gpMainWindow->GetSaveData()->mReplay = false;
    // Replace, not Push: the title gives way to scenario "START", fading over startTime[0] and
    // through black for startTime[1] while the music stops.
    flow::Replace(gpMainWindow->CreateSnrScreen("START", L.musicName.data()), flow::Fade(L.startTime[0])
                                        .ThroughBlack(L.startTime[1])
                                        .Music(flow::StopMusic(L.startTime[0], L.startTime[1])));
}

void CDIBTitleScreen::OnEnd() {
    Trace("CDIBTitleScreen::OnEnd");
    // The confirmation asks with kAskEnd and reports its answer to this screen's Reaction.
    flow::Push(flow::Make<CDIBConfScreen>(this, CDIBConfScreen::Param {CDIBConfScreen::kAskEnd, this, 0}),
               flow::Fade(GetTitleLayout().endTime[0]));
}

int32_t CDIBTitleScreen::Reaction(int32_t answer, int32_t yes) {
    Trace("CDIBTitleScreen::Reaction");
    // Only answer 0, the END question, acts; 0 is returned in every case.
    if (answer != 0) return 0;
    const TitleLayout& L = GetTitleLayout();
    // Yes ends the application, with the fade and music stop over endTime[1]; no returns to the
    // menu with an endTime[2] fade.
    if (yes)
        flow::End(flow::Fade(L.endTime[1]).Music(flow::StopMusic(L.endTime[1])));
    else
        flow::Return(flow::Fade(L.endTime[2]));
    return 0;
}

bool CDIBTitleScreen::IsLogoZooming() const {
    Trace("CDIBTitleScreen::IsLogoZooming");
    // Kind 1 is the zoom started in step 10 of MoveName.
    return mLogo.active != 0 && mLogo.kind == 1;
}

// The logo's quad: still at its place, or shrinking from a larger,
// transparent logo centred on that place to its natural size, opaque.
void CDIBTitleScreen::UpdateNameVB() {
    Trace("CDIBTitleScreen::UpdateNameVB");
    // The quad is computed only when the motion is marked moved and the parts image exists.
    if (!mLogo.moved || !mpImage[kPartsImage]) return;
    const TitleLayout& L = GetTitleLayout();
    const CDIBSprite::Element part = mpImage[kPartsImage]->GetElement(0);
    const int32_t x0 = L.logo[0], y0 = L.logo[1], dw = L.logo[2], dh = L.logo[3];
    const int32_t d = mLogo.duration, e = mLogo.elapsed;
    // A still motion, or a duration of zero or less, puts the logo at its place, fully opaque.
    if (mLogo.kind == 0 || d <= 0) {
        mpImage[kPartsImage]->SetVertex(mLogoVertex, 0, x0, y0, 0xFFFFFFFFu);
    } else {
        // With a 200×80 part, dw=dh=100, the logo at (14, 9) and d=1000: e=0 gives 300×180 at
        // (-36, -41) with alpha 0, and e=500 gives 250×130 at (-11, -16) with alpha 127. e=1000
        // gives 200×80 at (14, 9) with alpha 255. The centre stays at (114, 49) throughout.
        const int32_t w = part.w + dw - e * dw / d, h = part.h + dh - e * dh / d;
        const int32_t x = e * (dw / 2) / d + x0 - dw / 2, y = e * (dh / 2) / d + y0 - dh / 2;
        const uint32_t alpha = uint32_t(std::clamp(e * 255 / d, 0, 255));
        mpImage[kPartsImage]->SetStretchVertex(mLogoVertex, 0, x, y, w, h, alpha << 24 | 0xFFFFFFu);
    }
    // Only a shown logo marks its quad's box for redraw.
    if (!mLogo.active) return;
    DirtyPoint quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {mLogoVertex.x[i], mLogoVertex.y[i], 0};
    gpMainWindow->GetBackBuffer()->AddDirtyQuad(quad);
}

// Picture mImageNo whole, with the still logo over the menu picture.
void CDIBTitleScreen::UpdateBaseImage() {
    Trace("CDIBTitleScreen::UpdateBaseImage");
    CDIBSprite* picture = mpImage[size_t(mImageNo)];
    // Nothing is done without a back image or the current picture.
    if (!mpBackImage || !picture) return;
    // The back image is filled before the picture is copied at 0,0 in its own size.
    mpBackImage->FillFull(0xFF000000u);
    picture->Copy(mpBackImage.get(), 0, 0, 0, 0, picture->GetWidth(), picture->GetHeight());
    // A still, shown logo is blended in here once; a zooming one is drawn by DrawZoomingLogo
    // instead.
    if (mLogo.active && !IsLogoZooming()) mpImage[kPartsImage]->StretchBltBlend(mpBackImage.get(), mLogoVertex, true);
}

void CDIBTitleScreen::DrawZoomingLogo(CDIBImage* target) {
    Trace("CDIBTitleScreen::DrawZoomingLogo");
    if (IsLogoZooming()) mpImage[kPartsImage]->StretchBltBlend(target, mLogoVertex, true);
}

void CDIBTitleScreen::Draw(CDIBImage* target) {
    Trace("CDIBTitleScreen::Draw");
    // A cold start draws nothing until MoveOP turns drawing on.
    if (!mDrawOn || !target) return;
    // While a transition runs, it alone makes up the frame.
    if (mpOverlap && mpOverlap->IsActive()) {
        mpOverlap->Draw(target);
        return;
    }
    // The title pictures are plain copies, without buttons or logo.
    if (mImageNo != kMenuPicture) {
        CDIBSprite* picture = mpImage[size_t(mImageNo)];
        picture->Copy(target, 0, 0, 0, 0, picture->GetWidth(), picture->GetHeight());
        return;
    }
    CDIBBaseScreen::Draw(target);
    DrawZoomingLogo(target);
}

void CDIBTitleScreen::CopyImage(CDIBImage* target) {
    Trace("CDIBTitleScreen::CopyImage");
    if (!mDrawOn || !target) return;
    // Only the menu picture goes through the base screen; a zooming logo is added over either.
    if (mImageNo == kMenuPicture) {
        CDIBBaseScreen::CopyImage(target);
    } else {
        CDIBSprite* picture = mpImage[size_t(mImageNo)];
        picture->Copy(target, 0, 0, 0, 0, picture->GetWidth(), picture->GetHeight());
    }
    DrawZoomingLogo(target);
}

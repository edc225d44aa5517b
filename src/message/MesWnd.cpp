/*
 * Runs the message window. Initialize builds the controls, images and sprites from the layout. The
 * caller queues a message with SetOutNameNo, SetOutVFName, AddOutString and AddOutFunc, then
 * OutStart lays the queue out into mGlyph and starts it. Each frame, Move walks a program counter
 * mPC over those records: it types characters into one of two text images, waits on clicks and
 * pages, and hands finished pages to the back log. The window image is rebuilt from the parts
 * background plus the text image, and the open/close animation slides and fades the window, name
 * plate and controls together.
 */
#include "message/MesWnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "game/DIBBaseCtrl.h"
#include "game/DIBCheckCtrl.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "message/SnrScreen.h"
#include "message/MesVoice.h"
#include "message/MesWndLayout.h"
#include "platform/Platform.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "screens/ConfScreen.h"
#include "shell/MainWindow.h"
#include "game/BackBuffer.h"
#include "scenario/DebugMonitor.h"
#include "base/Trace.h"

namespace {

// These are shorthands for the main window's input, its frame time and key-table checks, which the
// window uses throughout.
CInput* Input() { return gpMainWindow->GetInput(); }
int32_t MoveTime() { return gpMainWindow->GetMoveTime(); }
bool Check(const KeyCheck* table) { return Input()->CheckKeyTbl(table); }

}  // namespace

CDIBMesWnd::CDIBMesWnd(CBaseGame* parent) : CDIBBaseWnd(parent) { Trace("CDIBMesWnd::CDIBMesWnd"); }

CDIBMesWnd::~CDIBMesWnd() {
    Trace("CDIBMesWnd::~CDIBMesWnd");
    // Returns the sprites to the cache and frees the images and buffers.
    Release();
}

bool CDIBMesWnd::Initialize() {
    Trace("CDIBMesWnd::Initialize");
    // Releasing first lets Initialize run again on a live window without holding two sets of
    // images and sprites.
    Release();
    if (!CDIBBaseWnd::Initialize()) return false;
    const MesWndLayout& L = GetMesWndLayout();
    mpSave = gpMainWindow->GetSaveData();

    // The twelve controls, in id order.
    for (int i = 0; i < kButtonCount; ++i) {
        // Skip and auto are check boxes (control kind 2, ten part numbers); every other id is a
        // button (kind 1, five part numbers).
        const bool check = i == kSkipChk || i == kAutoChk;
        CtrlParam rec = check ? CtrlParam::Default() : CtrlParam::DefaultButton();
        rec.SetName(CtrlParam::kPartsName, L.partsName.data());
        rec.SetName(CtrlParam::kHitName, L.hitName.data());
        rec.SetInt(CtrlParam::kID, i);
        rec.SetInt(CtrlParam::kNo, L.region[size_t(i)]);
        rec.SetInt(CtrlParam::kX, L.pos[size_t(i)][0]);
        rec.SetInt(CtrlParam::kY, L.pos[size_t(i)][1]);
        const int parts = check ? 10 : 5;
        for (int k = 0; k < parts; ++k)
            rec.SetInt((check ? CtrlParam::kCheckParts : CtrlParam::kButtonParts) + 4 * size_t(k),
                       L.parts[size_t(i)][size_t(k)]);
        // A control always gets at least one navigation row, even when the layout gives zero or a
        // negative count.
        const int rows = std::max(1, L.navRows[size_t(i)]);
        rec.SetInt(CtrlParam::kJumpNum, rows);
        for (int r = 0; r < rows; ++r)
            for (int d = 0; d < 5; ++d) rec.SetJump(r, d, L.nav[size_t(i)][size_t(r)][size_t(d)]);
        // Only the voice button gets 0 written into its enter-sound field.
        if (i == kVoiceBtn) rec.SetByte(CtrlParam::kEnterSE, 0);
        CDIBBaseCtrl* c = MakeControl(check ? 2 : 1, &rec);
        if (!c) return false;
        // This stores the control's unslid home position; MoveOpenClose adds the slide offset to
        // it on every call, so it must be taken here.
        c->GetPos(mCtrlPos[size_t(i)][0], mCtrlPos[size_t(i)][1]);
    }

    // The area bounds are inclusive, so for example a left of 8 and a right of 645 give a text
    // image 638 pixels wide.
    const int tw = L.area[2] - L.area[0] + 1, th = L.area[3] - L.area[1] + 1;
    mpWndImage = std::make_unique<CDIBImage>();
    if (!mpWndImage->Create(800, 600) || !mpWndImage->GetBits()) return false;
    // There are two text images, chosen by mTextImageNo & 1. The box {0, 0, -1, -1} (right below
    // left) means nothing has been drawn yet.
    for (int i = 0; i < 2; ++i) {
        mpTextImage[size_t(i)] = std::make_unique<CDIBImage>();
        if (!mpTextImage[size_t(i)]->Create(tw, th) || !mpTextImage[size_t(i)]->GetBits()) return false;
        mpTextImage[size_t(i)]->FillFull(0);
        mTextBox[size_t(i)] = {0, 0, -1, -1};
    }
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    mpPartsSprite = cache->Read(L.partsName.data());
    if (!mpPartsSprite) return false;
    // The name plate image is optional; without it, SetOutNameNo accepts only "no plate".
    if (L.nameName[0]) {
        mpNameSprite = cache->Read(L.nameName.data());
        if (!mpNameSprite) return false;
    }
    // Without this sprite, special glyphs (first byte 0x01) are drawn as blank cells.
    mpFontSprite = cache->Read("FONT.MGD");  // may be missing

    mBLPage = std::make_unique<std::array<std::array<GlyphRecord, kGlyphCount>, kBLPages>>();
    mOutItem = std::make_unique<std::array<MesItem, kItemCount>>();
    mpTextBuffer = std::make_unique<CMesTextBuffer>();
    CMesTextBuffer& tb = *mpTextBuffer;
    tb.areaLeft = L.area[0];
    tb.areaTop = L.area[1];
    tb.areaRight = L.area[2];
    tb.areaBottom = L.area[3];
    tb.lineSpacing = L.lineSpacing;
    tb.charSpacing = L.charSpacing;
    tb.fontSize = L.fontSize;
    tb.textColor = 0xFFFFFFFF;
    tb.shadowColor = 0xFF010101;
    tb.bold = false;
    // Puts the pen at the top of the area without writing a page record.
    tb.ChangePage(nullptr);

    mDuration = L.openTime;
    mTextImageNo = 0;
    mWndX = L.wndPos[0];
    mWndY = L.wndPos[1];
    mShow = true;
    mNameNo = mShowNameNo = -1;
    mSkip = mAuto = false;
    mBLTop = mBLNext = mBLView = 0;
    mBLWorkNum = 0;
    mBLWorkName = -1;
    mBLName.fill(-1);
    mTypePos = mTypeEnd = 0;
    mPC = 0;
    mGlyph[0] = GlyphRecord {};

    // During a replay the four save and load buttons are disabled.
    if (mpSave->mReplay)
        for (int id : {kQSaveBtn, kQLoadBtn, kSaveBtn, kLoadBtn})
            if (CDIBBaseCtrl* c = GetCtrl(id)) c->SetEnable(false);
    UpdateWndImage(true);
    UpdateEnableBLUpDownBtn();
    UpdateEnableQLoadBtn();
    gpMainWindow->ResetLossTime();
    return true;
}

// Each sprite goes back to the cache only if it is held, and the pointers are nulled afterwards.
// Both Initialize and the destructor call this, so a second call finds nothing to free.
void CDIBMesWnd::Release() {
    Trace("CDIBMesWnd::Release");
    CDIBBaseWnd::Release();
    mpWndImage.reset();
    for (auto& t : mpTextImage) t.reset();
    if (CSpriteCache* cache = (mpPartsSprite || mpNameSprite || mpFontSprite) ? gpMainWindow->GetSpriteCache() : nullptr) {
        if (mpPartsSprite) cache->Free(mpPartsSprite);
        if (mpNameSprite) cache->Free(mpNameSprite);
        if (mpFontSprite) cache->Free(mpFontSprite);
    }
    mpPartsSprite = mpNameSprite = mpFontSprite = nullptr;
    mpTextBuffer.reset();
    mBLPage.reset();
    mOutItem.reset();
    // With mReady false, Blt draws nothing until MoveOpenClose has run again.
    mReady = false;
    mActive = false;
}

// ---- message assembly ---------------------------------------------------------

bool CDIBMesWnd::SetOutNameNo(int32_t n) {
    // A negative number means no plate. A number at or beyond the plate image's element count is
    // rejected and leaves the previous choice in place.
    Trace("CDIBMesWnd::SetOutNameNo");
    if (n < 0) {
        mOutNameNo = -1;
        return true;
    }
    // Without a name-plate image only "no plate" is accepted.
    if (!mpNameSprite || n >= int32_t(mpNameSprite->GetElementCount())) return false;
    mOutNameNo = n;
    return true;
}

void CDIBMesWnd::SetOutVFName(const char* name) {
    Trace("CDIBMesWnd::SetOutVFName");
    mOutVFName.fill(0);
    // At most size - 1 bytes are copied after zero-filling, so the name always ends in a zero; a
    // null name leaves it empty.
    if (name) std::strncpy(mOutVFName.data(), name, mOutVFName.size() - 1);
}

bool CDIBMesWnd::AddOutString(const char* text) {
    Trace("CDIBMesWnd::AddOutString");
    // Fails before Initialize and once kItemCount items are queued. Text longer than 511 bytes is
    // cut.
    if (!mOutItem || mOutItemNum >= kItemCount) return false;
    MesItem& item = (*mOutItem)[size_t(mOutItemNum++)];
    item = MesItem {};
    item.isText = 1;
    if (text) std::strncpy(item.text.data(), text, item.text.size() - 1);
    return true;
}

bool CDIBMesWnd::AddOutFunc(int32_t code) {
    Trace("CDIBMesWnd::AddOutFunc");
    if (!mOutItem || mOutItemNum >= kItemCount) return false;
    MesItem& item = (*mOutItem)[size_t(mOutItemNum++)];
    item = MesItem {};
    // A function item has isText 0 and carries only its code.
    item.code = code;
    return true;
}

bool CDIBMesWnd::OutStart(int32_t kidokuNo) {
    Trace("CDIBMesWnd::OutStart");
    if (!mpTextBuffer || !mOutItem) return false;
    mKidokuNo = kidokuNo;
    // The queued name plate and voice file become the showing ones for this message.
    mNameNo = mShowNameNo = mOutNameNo;
    mVoiceName = mOutVFName;
    // Every record before the current one has been typed and waited on; the
    // new message starts at the front, so that messages that never clear the
    // page cannot run the record array over.
    mPC = 0;
    // The return value is not checked; cut output still ends in an end record, so MoveText stops
    // there.
    mpTextBuffer->Convert(std::span<const MesItem>(mOutItem->data(), size_t(mOutItemNum)), mGlyph);
    // Clearing the queue lets the next message start from item 0.
    for (MesItem& item : *mOutItem) item = MesItem {};
    mOutItemNum = 0;
    // Outside the back log, the voice button is enabled only when this message has a voice file;
    // inside the back log its state is left as it is.
    if (CDIBBaseCtrl* c = GetCtrl(kVoiceBtn)) c->SetEnable(!mBackLog ? mVoiceName[0] != 0 : c->IsEnable());
    mAutoTime = CalcAutoTime(mPC);
    mClicked = false;
    mTypePos = 0;
    mPageState = 0;
    mState = 0;
    mActive = true;
    return true;
}

// Counts the records from pc up to, but not including, the first page, click or end record, and
// scales that count by the inverse auto speed. The 64-bit product cannot overflow. For example,
// speed 0, autoTime[0] = 100 and 20 records give 2000, which is then capped at autoTime[2]; speed
// 255 gives 0, which is raised to autoTime[1].
int32_t CDIBMesWnd::CalcAutoTime(int32_t pc) const {
    Trace("CDIBMesWnd::CalcAutoTime");
    const MesWndLayout& L = GetMesWndLayout();
    int64_t n = 0;
    for (int i = pc; i < kGlyphCount; ++i, ++n) {
        const int32_t k = mGlyph[size_t(i)].kind;
        if (k == GlyphRecord::kPage || k == GlyphRecord::kClick || k == GlyphRecord::kEnd) break;
    }
    const int32_t speed = std::clamp(mpSave->mConfig.autoSpeed, 0, 255);
    int64_t t = int64_t(255 - speed) * L.autoTime[0] * n / 255;
    // The cap is applied before the floor, so if autoTime[1] exceeds autoTime[2], the floor wins.
    t = std::min<int64_t>(t, L.autoTime[2]);
    return int32_t(std::max<int64_t>(t, L.autoTime[1]));
}

void CDIBMesWnd::SetMesSkip(bool on) {
    Trace("CDIBMesWnd::SetMesSkip");
    auto* skip = dynamic_cast<CDIBCheckCtrl*>(GetCtrl(kSkipChk));
    auto* autoc = dynamic_cast<CDIBCheckCtrl*>(GetCtrl(kAutoChk));
    if (skip) skip->SetCheck(on);
    // Skip and auto exclude each other: turning skip on clears auto. The flags are read back from
    // the check boxes when they exist, and otherwise follow the argument.
    if (on && autoc) autoc->SetCheck(false);
    mSkip = skip ? skip->GetCheck() : on;
    mAuto = autoc ? autoc->GetCheck() : (on ? false : mAuto);
}

void CDIBMesWnd::SetMesAuto(bool on) {
    Trace("CDIBMesWnd::SetMesAuto");
    auto* skip = dynamic_cast<CDIBCheckCtrl*>(GetCtrl(kSkipChk));
    auto* autoc = dynamic_cast<CDIBCheckCtrl*>(GetCtrl(kAutoChk));
    if (autoc) autoc->SetCheck(on);
    // The mirror of SetMesSkip: turning auto on clears skip.
    if (on && skip) skip->SetCheck(false);
    mAuto = autoc ? autoc->GetCheck() : on;
    mSkip = skip ? skip->GetCheck() : (on ? false : mSkip);
}

bool CDIBMesWnd::IsForcusInAll() {
    Trace("CDIBMesWnd::IsForcusInAll");
    // While the window is hidden no control counts as focused, so the cancel key in Move always
    // reaches the show-again branch.
    if (!mShow) return false;
    return CDIBBaseWnd::IsForcusInAll();
}

// ---- per frame ------------------------------------------------------------------

void CDIBMesWnd::Move() {
    Trace("CDIBMesWnd::Move");
    // Captured so that the frame that hides the window still marks its old area as changed.
    const bool wasShown = mShow;
    // 1. Right button or Esc.
    if (Check(keytbl::kCancel) && !IsForcusInAll()) {
        // One cancel press does exactly one thing, in this order: show a hidden window, leave the
        // back log, stop skip, stop auto, or else hide the open, settled window.
        if (!mShow)
            mShow = true;
        else if (mBackLog)
            LeaveBackLog();
        else if (mSkip)
            SetMesSkip(false);
        else if (mAuto)
            SetMesAuto(false);
        else if (IsOpen() && !mAnimating)
            mShow = false;
    }
    // 2. Back from the save screen: slot 0 may exist now.
    if (mReturnSave) {
        UpdateEnableQLoadBtn();
        mReturnSave = false;
    }
    // 3. One button action a frame.
    bool acted = false;
    // A button action this frame holds back text and selection handling below, so the same click
    // is not also taken as "next".
    if (mCtrlActive && mShow && IsOpen() && !mAnimating) acted = MoveButtons();
    // 4, 5.
    bool done = false;
    if (mCtrlActive && mShow && IsOpen()) {
        // While animating, only the open/close step runs here; done keeps it from running a second
        // time below.
        if (mAnimating) {
            MoveOpenClose();
            done = true;
        } else {
            for (CDIBBaseCtrl* c = GetCtrlTop(); c; c = c->GetNext())
                if (c->GetID() < kSelBaseID || mSelTime >= kSelTime) c->Move();
            UpdateForcus();
        }
    }
    if (!done) {
        // The animation also runs when controls are inactive or the window is closed, and text
        // advances only for an active, shown message.
        if (mAnimating) {
            MoveOpenClose();
        } else if (mActive && mShow) {
            if (!acted) {
                if (mBackLog)
                    MoveBackLog();
                else if (mState == 0)
                    MoveText();
                else
                    MoveSelect();
            }
            // The wait icon animates even on frames where a button acted.
            MoveWaitAnime();
        }
    }
    // 6. What changed on screen.
    if (mShow || wasShown) MarkChanges();
}

bool CDIBMesWnd::MoveButtons() {
    Trace("CDIBMesWnd::MoveButtons");
    // Controls are scanned in id order; the first pushed one is handled and ends the scan, so at
    // most one action runs per frame.
    for (int id = 0; id < kButtonCount; ++id) {
        CDIBBaseCtrl* c = GetCtrl(id);
        if (!c || !c->IsPushed()) continue;
        switch (id) {
        case kVoiceBtn: {
            // In the back log, the voice of the page being viewed is played; otherwise the current
            // message's voice is played. An empty name does nothing, and a failed read is not
            // reported here.
            const char* name = mBackLog ? mBLVoice[size_t(mBLView)].data() : mVoiceName.data();
            if (name[0]) gpMainWindow->GetMesVoice()->Play(name);
            break;
        }
        case kBLPrevBtn: OnClickBLPREVBTN(); break;
        case kBLNextBtn:
            // Next only acts while the back log is open.
            if (mBackLog) OnClickBLNEXTBTN();
            break;
        case kQSaveBtn: OnQuickSave(); break;
        case kQLoadBtn: OnQuickLoad(); break;
        case kSaveBtn: OpenSaveLoad(true); break;
        case kLoadBtn: OpenSaveLoad(false); break;
        case kToTitleBtn:
            AskConfirm(mpSave->mReplay ? CDIBConfScreen::kAskReplayEnd : CDIBConfScreen::kAskTitle,
                       kAnswerTitle);
            break;
        case kExitBtn: AskConfirm(CDIBConfScreen::kAskEnd, kAnswerExit); break;
        case kSkipChk: {
            auto* chk = dynamic_cast<CDIBCheckCtrl*>(c);
            SetMesSkip(chk && chk->GetCheck());
            break;
        }
        case kAutoChk: {
            auto* chk = dynamic_cast<CDIBCheckCtrl*>(c);
            SetMesAuto(chk && chk->GetCheck());
            break;
        }
        case kSystemBtn: OnSystemButton(); break;
        default:
            // SYSTEM opens a screen that is wired through OnScreenButton.
            OnScreenButton(id);
            break;
        }
        return true;
    }
    return false;
}

void CDIBMesWnd::MoveText() {
    Trace("CDIBMesWnd::MoveText");
    // Wheel up opens or pages back through the back log when it has entries, and the text does not
    // advance that frame.
    if (Input()->wheel.delta > 0) {
        if (GetBLCount() > 0) OnClickBLPREVBTN();
        return;
    }
    mContinue = false;
    // Each pass either advances the record or ends the loop, so the loop
    // ends at the end record at the latest.
    int guard = 0;
    do {
        mContinue = false;
        // An out-of-range counter restarts at slot 0 with an end record, which ends the message in
        // this pass.
        if (mPC < 0 || mPC >= kGlyphCount) {
            mPC = 0;
            mGlyph[0] = GlyphRecord {};
        }
        switch (mGlyph[size_t(mPC)].kind) {
        case GlyphRecord::kEnd: MovePutNull(); break;
        case GlyphRecord::kPage: MovePutPage(); break;
        case GlyphRecord::kChar: MovePutWord(); break;
        case GlyphRecord::kClear: MovePutClear(); break;
        case GlyphRecord::kClick: MovePutClick(); break;
        case GlyphRecord::kRecordOn:
            // The record on/off events only switch mBLRecord and go straight on to the next record
            // in the same frame.
            mBLRecord = true;
            ++mPC;
            mContinue = true;
            break;
        case GlyphRecord::kRecordOff:
            mBLRecord = false;
            ++mPC;
            mContinue = true;
            break;
        default:
            // Kinds without a meaning (5 included) are passed over.
            ++mPC;
            mContinue = true;
            break;
        }
    } while (mContinue && ++guard < 4 * kGlyphCount);
    // The auto countdown drops by the frame time; OnClickWait lets a wait pass once it reaches
    // zero or below.
    if (mAuto) mAutoTime -= MoveTime();
    UpdataNameVB();
}

// The end record marks the message as read in the save data when it has a read number. Clearing
// mActive stops Move from calling MoveText, and mPC stays on the end record.
void CDIBMesWnd::MovePutNull() {
    Trace("CDIBMesWnd::MovePutNull");
    if (mKidokuNo >= 0 && mpSave) mpSave->SetKidokuFlag(mKidokuNo);
    mContinue = false;
    mWaitClick = false;
    mActive = false;
}

// Types one run of consecutive character records. Positions count tenths of a character (mTypeEnd
// = 10 × run length). The speed is s = max(10, textSpeed × 100 / 255), so textSpeed 128 gives 50,
// and at 16 ms a frame that adds 8 tenths, that is 0.8 characters, per frame.
void CDIBMesWnd::MovePutWord() {
    Trace("CDIBMesWnd::MovePutWord");
    const int32_t speed = std::clamp(mpSave->mConfig.textSpeed, 0, 255);
    const int32_t s = std::max(10, speed * 100 / 255);
    mContinue = false;
    mClicked = false;
    // A position of 0 means a new run starts here: measure it and reset the drawn count.
    if (mTypePos == 0) {
        int n = 0;
        while (mPC + n < kGlyphCount && mGlyph[size_t(mPC + n)].kind == GlyphRecord::kChar) ++n;
        mTypeEnd = 10 * n;
        mTypeCount = 0;
    }
    // Skip draws the whole run and goes on in the same frame. The next key also draws it all, but
    // stops, so that one press does not also pass the click wait that follows.
    if (mSkip || Check(keytbl::kSkipAll)) {
        mContinue = true;
        mTypePos = mTypeEnd;
    } else if (Check(keytbl::kNext) && !IsForcusInAll()) {
        mContinue = false;
        mTypePos = mTypeEnd;
    }
    // textSpeed 255 gives s = 100, which types the whole run at once and goes on.
    if (s == 100) {
        mContinue = true;
        mTypePos = mTypeEnd;
    }
    const int n = mTypeEnd / 10;
    // Draws only the characters that have become due since the last frame. The else branch is a
    // run that is due in full before anything was drawn, which is drawn in one call.
    if (mTypeCount > 0 || mTypePos != mTypeEnd) {
        const int upTo = std::min(mTypePos / 10, n);
        if (upTo > mTypeCount) {
            UpdateTextImage(&mGlyph[size_t(mPC + mTypeCount)], upTo - mTypeCount, false, mTextImageNo);
            mTypeCount = upTo;
        }
    } else {
        UpdateTextImage(&mGlyph[size_t(mPC)], n, false, mTextImageNo);
        mTypeCount = n;
    }
    UpdateWndImage(false);
    // The run is not finished yet: advance the position and stop. The remaining characters are
    // drawn on the next frame, and only then does the run end.
    if (mTypePos < mTypeEnd) {
        mTypePos = std::min(mTypePos + s * MoveTime() / 100, mTypeEnd);
        return;
    }
    // The run is complete: it is passed to the back log, the counter moves past it, and the
    // position is reset for the next run.
    PushBLBuffer();
    mPC += mTypeCount;
    mTypePos = 0;
}

// Checks in order. Under skip, skipMode 1 passes only messages already read, and any other mode
// passes everything. The skip-all key always passes, the skip-read key passes read messages, and
// the next key passes unless a control has focus (setting mClicked). Last, auto passes once its
// countdown has run out.
bool CDIBMesWnd::OnClickWait() {
    Trace("CDIBMesWnd::OnClickWait");
    const bool read = mKidokuNo >= 0 && mpSave->CheckKidokuFlag(mKidokuNo);
    if (mSkip) {
        if (mpSave->mConfig.skipMode != 1 || read) return true;
    }
    if (Check(keytbl::kSkipAll)) return true;
    if (read && Check(keytbl::kSkipRead)) return true;
    if (!IsForcusInAll() && Check(keytbl::kNext)) {
        mClicked = true;
        return true;
    }
    return mAuto && mAutoTime <= 0;
}

void CDIBMesWnd::MovePutClick() {
    Trace("CDIBMesWnd::MovePutClick");
    mContinue = false;
    // The wait icon shows while waiting; once the wait passes, the next record runs in the same
    // frame.
    mWaitClick = true;
    if (OnClickWait()) {
        ++mPC;
        mContinue = true;
        mWaitClick = false;
    }
}

// Three states. In state 0 it waits for a click, then stores the page in the back log. In state 1
// the text scrolls up over pageTime: with pageTime 200, a height of 110 and 100 ms elapsed, the
// scroll is 55. State 2 passes the record, restarts the auto timer for the next part and clears
// the text.
void CDIBMesWnd::MovePutPage() {
    Trace("CDIBMesWnd::MovePutPage");
    const int32_t pageTime = GetMesWndLayout().pageTime;
    mContinue = false;
    if (mPageState == 0) {
        mWaitClick = true;
        if (OnClickWait()) {
            mWaitClick = false;
            mClicked = false;
            AddBLBuffer();
            UpdateEnableBLUpDownBtn();
            mPageTime = 0;
            mPageScroll = 0;
            mPageState = 1;
        }
    } else if (mPageState == 1) {
        if (mPageTime >= pageTime) {
            mPageScroll = 0;
            mPageState = 2;
        } else {
            mPageTime = std::min(mPageTime + MoveTime(), pageTime);
            const int h = mpTextImage[size_t(mTextImageNo)] ? mpTextImage[size_t(mTextImageNo)]->GetHeight() : 0;
            mPageScroll = pageTime > 0 ? mPageTime * h / pageTime : h;
            UpdateWndImage(true);
        }
    } else {
        ++mPC;
        mAutoTime = CalcAutoTime(mPC);
        mPageState = 0;
        ClearTextImage(mTextImageNo);
        UpdateWndImage(true);
    }
}

// The page goes to the back log, then the records after the clear record are moved to the front,
// up to and including the end record, so the rest of the message again has the whole array. If the
// clear record is the last slot, slot 0 becomes an end record.
void CDIBMesWnd::MovePutClear() {
    Trace("CDIBMesWnd::MovePutClear");
    AddBLBuffer();
    UpdateEnableBLUpDownBtn();
    int k = 0;
    for (int i = mPC + 1; i < kGlyphCount; ++i) {
        mGlyph[size_t(k++)] = mGlyph[size_t(i)];
        if (mGlyph[size_t(i)].kind == GlyphRecord::kEnd) break;
    }
    if (k == 0) mGlyph[0] = GlyphRecord {};
    mPC = 0;
    ClearTextImage(mTextImageNo);
    UpdateWndImage(true);
    mClicked = false;
    mContinue = true;
}

void CDIBMesWnd::MoveWaitAnime() {
    Trace("CDIBMesWnd::MoveWaitAnime");
    if (!mWaitClick || !mpPartsSprite) {
        mWaitTime = 0;
        return;
    }
    const MesWndLayout& L = GetMesWndLayout();
    // The wait time cycles over 0..999 ms, and e = -10·sin(t·π/1000) runs from 0 to -10 and back.
    // At t = 500 the icon is 10 pixels larger each way and moved up-left by 5 to stay centred.
    mWaitTime = (mWaitTime + MoveTime()) % 1000;
    const int e = int(-10.0 * std::sin(mWaitTime * 0.0031415927));
    const auto el = mpPartsSprite->GetElement(L.waitIcon[0]);
    mpPartsSprite->SetStretchVertex(mWaitVertex, L.waitIcon[0], L.waitIcon[1] - (-e) / 2, L.waitIcon[2] - (-e) / 2,
                                    el.w - e, el.h - e, 0xFFFFFFFF);
}

// With frameSpeed ≥ 1 the step is frameSpeed × frame time, clamped to int32; otherwise it is half
// the frame time, so at 16 ms a frame the timer gains 8.
int32_t CDIBMesWnd::Step() const {
    Trace("CDIBMesWnd::Step");
    const int32_t fs = mpSave->mConfigEx.frameSpeed;
    return fs >= 1 ? int32_t(std::clamp<int64_t>(int64_t(fs) * MoveTime(), INT32_MIN, INT32_MAX)) : MoveTime() / 2;
}

// ---- opening and closing --------------------------------------------------------

void CDIBMesWnd::GetOpenCloseState(int32_t& offset, uint32_t& alpha) const {
    Trace("CDIBMesWnd::GetOpenCloseState");
    const int32_t slide = GetMesWndLayout().slide;
    // The timer is clamped to 0..duration. When not animating, or with a duration of 1 or less,
    // the end state is returned.
    const int32_t d = mDuration, t = std::clamp(mTimer, 0, std::max(mDuration, 0)), h = d / 2;
    if (!mAnimating || d <= 1) {
        offset = mTargetOpen ? 0 : slide;
        alpha = mTargetOpen ? 255 : 0;
        return;
    }
    // Opening slides the offset from slide to 0, and the alpha stays 0 for the first half, then
    // rises to 255. For example, d = 400, slide = 100, t = 300 gives offset 25 and alpha (300 -
    // 200) × 255 / 200 = 127. Closing slides down and fades out over the first half.
    if (mTargetOpen) {
        offset = slide - t * slide / d;
        alpha = t < h ? 0 : uint32_t(std::min((t - h) * 255 / h, 255));
    } else {
        offset = t * slide / d;
        alpha = t <= h ? uint32_t(std::max(255 - t * 255 / h, 0)) : 0;
    }
}

void CDIBMesWnd::MoveOpenClose() {
    Trace("CDIBMesWnd::MoveOpenClose");
    // Skip, the window-skip key or effects switched off jump the timer straight to the end.
    if (mSkip || Check(keytbl::kWndSkip) || mpSave->mConfigEx.noneEffect) mTimer = mDuration;
    bool ended = false;
    if (mAnimating) {
        if (mTimer < mDuration) {
            mTimer = std::min(mTimer + Step(), mDuration);
        } else {
            if (mTargetOpen) SetAllCtrlInput(true);
            mAnimating = false;
            ended = true;
        }
    }
    int32_t offset;
    uint32_t alpha;
    GetOpenCloseState(offset, alpha);
    for (int i = 0; i < kButtonCount; ++i)
        if (CDIBBaseCtrl* c = GetCtrl(i)) {
            c->SetPos(mCtrlPos[size_t(i)][0], mCtrlPos[size_t(i)][1] + offset);
            c->SetColor(alpha << 24 | 0xFFFFFF);
        }
    // From here on Blt may draw the window.
    mReady = true;
    UpdateWndImageVB();
    UpdataNameVB();
    if (ended) {
        // At the end of a close the name plate is dropped. Both text images are cleared at the end
        // of either direction.
        if (!mTargetOpen) {
            mNameNo = mShowNameNo = -1;
            UpdataNameVB();
        }
        ClearTextImage(0);
        ClearTextImage(1);
        UpdateWndImage(true);
    }
}

void CDIBMesWnd::Open(bool animate) {
    Trace("CDIBMesWnd::Open");
    CDIBBaseWnd::Open(animate);
    if (!animate) {
        // Shown at once: the end state of the animation.
        mAnimating = true;
        // Running one step now places the controls and vertices within this call instead of on the
        // next Move.
        MoveOpenClose();
    }
}

void CDIBMesWnd::Close(bool animate) {
    Trace("CDIBMesWnd::Close");
    CDIBBaseWnd::Close(animate);
    if (!animate) {
        mAnimating = true;
        MoveOpenClose();
    }
}

// ---- pictures ---------------------------------------------------------------------

void CDIBMesWnd::ClearTextImage(int imageNo) {
    Trace("CDIBMesWnd::ClearTextImage");
    CDIBImage* img = mpTextImage[size_t(imageNo & 1)].get();
    auto& box = mTextBox[size_t(imageNo & 1)];
    if (img && box[2] >= box[0] && box[3] >= box[1])
        img->FillBox(0, box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1);
    box = {0, 0, -1, -1};
}

// A negative count draws until the first non-character record. Each glyph is drawn in its own
// (size + 2) square cell, placed at the glyph's window position minus the area's top-left corner,
// and the text image's dirty box grows to cover the clipped cell.
void CDIBMesWnd::UpdateTextImage(const GlyphRecord* first, int count, bool clear, int imageNo) {
    Trace("CDIBMesWnd::UpdateTextImage");
    imageNo &= 1;
    if (clear) ClearTextImage(imageNo);
    CDIBImage* img = mpTextImage[size_t(imageNo)].get();
    if (!img || !img->GetBits() || !mpPartsSprite || !mpTextBuffer || !first) return;
    const CMesTextBuffer& tb = *mpTextBuffer;
    const auto bg = mpPartsSprite->GetElement(0);
    auto& box = mTextBox[size_t(imageNo)];
    const int W = img->GetWidth(), H = img->GetHeight();
    CDIBImage cell;
    for (int i = 0; count < 0 || i < count; ++i) {
        const GlyphRecord& g = first[i];
        if (g.kind != GlyphRecord::kChar) break;
        const int size = std::clamp(g.size, 1, 256);
        const int cs = size + 2;
        const int cx = g.x - tb.areaLeft, cy = g.y - tb.areaTop;
        // The glyph is drawn over the window background in a cell of its own,
        // then every pixel left as the background becomes transparent.
        if (cell.GetWidth() != cs && (!cell.Create(cs, cs) || !cell.GetBits())) return;
        cell.FillFull(0);
        // The cell starts as the window background under the glyph, so comparing against it
        // afterwards tells which pixels were drawn.
        mpPartsSprite->Copy(&cell, 0, 0, bg.x + g.x, bg.y + g.y, cs, cs);
        const std::vector<uint32_t> under(cell.GetBits(), cell.GetBits() + size_t(cs) * size_t(cs));
        if (g.ch[0] == 0x01) {
            // Special glyph numbers start at 1, and sprite elements start at 0.
            if (mpFontSprite && g.ch[1] >= 1 && g.ch[1] <= mpFontSprite->GetElementCount()) {
                VertexSet v;
                if (g.shadow) {
                    mpFontSprite->SetStretchVertex(v, g.ch[1] - 1, 3, 3, size, size, g.shadowColor);
                    mpFontSprite->StretchBltBlend(&cell, v, true);
                }
                mpFontSprite->SetStretchVertex(v, g.ch[1] - 1, 1, 1, size, size, g.color);
                mpFontSprite->StretchBltBlend(&cell, v, true);
            }
        } else {
            const char text[3] = {char(g.ch[0]), char(g.ch[1]), 0};
            // The font number is clamped to the only face name there is.
            const int fontNo = std::clamp(g.fontNo, 0, 0);
            cell.BeginDrawString(CMesTextBuffer::kFaceNames[fontNo], size, g.bold ? 700 : 400, false, false, false, 0);
            if (g.shadow)
                cell.DrawStringS(1, 1, 2, 2, g.color, g.shadowColor, text);
            else
                cell.DrawString(1, 1, g.color, text);
            cell.EndDrawString();
        }
        uint32_t* px = cell.GetBits();
        for (size_t k = 0; k < under.size(); ++k)
            px[k] = ((px[k] ^ under[k]) & 0xFFFFFF) == 0 ? 0 : (px[k] | 0xFF000000u);
        // Onto the text image: drawn pixels replace, transparent ones keep
        // what neighbouring glyphs left there.
        uint32_t* dst = img->GetBits();
        for (int y = 0; y < cs; ++y) {
            const int ty = cy + y;
            if (ty < 0 || ty >= H) continue;
            for (int x = 0; x < cs; ++x) {
                const int tx = cx + x;
                if (tx < 0 || tx >= W) continue;
                const uint32_t p = px[size_t(y) * size_t(cs) + size_t(x)];
                if (p) dst[size_t(ty) * size_t(W) + size_t(tx)] = p;
            }
        }
        // The clipped cell rectangle is in text-image coordinates, and a cell that is entirely
        // outside the image leaves the box unchanged.
        const int l = std::max(cx, 0), t = std::max(cy, 0), r = std::min(cx + cs - 1, W - 1),
                  b = std::min(cy + cs - 1, H - 1);
        if (r < l || b < t) continue;
        if (box[2] < box[0]) {
            box = {l, t, r, b};
        } else {
            box = {std::min(box[0], l), std::min(box[1], t), std::max(box[2], r), std::max(box[3], b)};
        }
    }
}

void CDIBMesWnd::UpdateWndImage(bool full) {
    Trace("CDIBMesWnd::UpdateWndImage");
    if (!mpWndImage || !mpPartsSprite || !mpTextBuffer) return;
    // The version bump tells other code that the image changed.
    ++mWndImageVersion;
    const auto bg = mpPartsSprite->GetElement(0);
    // A full update redraws the whole background; a partial one restores the background only under
    // the text box before blending the text over it.
    if (full) mpPartsSprite->Copy(mpWndImage.get(), 0, 0, bg.x, bg.y, bg.w, bg.h);
    CDIBImage* text = mpTextImage[size_t(mTextImageNo & 1)].get();
    const auto& box = mTextBox[size_t(mTextImageNo & 1)];
    if (!text || box[2] < box[0] || box[3] < box[1]) return;
    const int al = mpTextBuffer->areaLeft, at = mpTextBuffer->areaTop;
    const int w = box[2] - box[0] + 1;
    if (!full)
        mpPartsSprite->Copy(mpWndImage.get(), al + box[0], at + box[1], bg.x + al + box[0], bg.y + at + box[1], w,
                            box[3] - box[1] + 1);
    // The text moves up by the page scroll; rows scrolled out are left out.
    const int s0 = std::max(box[1], mPageScroll);
    const int h = box[3] - s0 + 1;
    if (h <= 0) return;
    text->BltBlend(mpWndImage.get(), al + box[0], at + s0 - mPageScroll, box[0], s0, w, h, 0xFFFFFFFF);
}

void CDIBMesWnd::UpdateWndImageVB() {
    Trace("CDIBMesWnd::UpdateWndImageVB");
    if (!mpWndImage || !mpPartsSprite) return;
    int32_t offset;
    uint32_t alpha;
    GetOpenCloseState(offset, alpha);
    const auto bg = mpPartsSprite->GetElement(0);
    // The window quad sits at the window position plus the slide offset, with the animation's
    // alpha.
    mpWndImage->SetVertex(mWndVertex, mWndX, mWndY + offset, 0, 0, bg.w, bg.h, alpha << 24 | 0xFFFFFF);
}

void CDIBMesWnd::UpdataNameVB() {
    Trace("CDIBMesWnd::UpdataNameVB");
    // With no plate, or a number outside the plate image, the vertex set is emptied. In the back
    // log the plate is tinted grey (0xBFBFBF).
    if (mShowNameNo == -1 || !mpNameSprite || mShowNameNo >= int32_t(mpNameSprite->GetElementCount())) {
        mNameVertex = VertexSet {};
        return;
    }
    const MesWndLayout& L = GetMesWndLayout();
    int32_t offset;
    uint32_t alpha;
    GetOpenCloseState(offset, alpha);
    mpNameSprite->SetVertex(mNameVertex, mShowNameNo, L.namePos[0], L.namePos[1] + offset,
                            alpha << 24 | (mBackLog ? 0xBFBFBF : 0xFFFFFF));
}

void CDIBMesWnd::AddDirty(const VertexSet& q) {
    Trace("CDIBMesWnd::AddDirty");
    CBackBuffer* back = gpMainWindow->GetBackBuffer();
    DirtyPoint quad[4];
    // Copies the quad's four corners into the back buffer's dirty list.
    for (int i = 0; i < 4; ++i) quad[i] = {q.x[i], q.y[i], q.z[i]};
    back->AddDirtyQuad(quad);
}

void CDIBMesWnd::Draw(CDIBImage* target) {
    Trace("CDIBMesWnd::Draw");
    // Into the back buffer the window is blended only inside the dirty
    // rectangles, where the picture under it was just redrawn; elsewhere the
    // back buffer still holds last frame's window.
    const CBackBuffer* back = gpMainWindow->GetBackBuffer();
    const std::vector<plat::Rect>* list = back->GetDirtyList();
    // When the target is not the back buffer, or there is no dirty list, the whole window is drawn
    // once.
    if (!target || !list || back->GetImage() != target) {
        Blt(target);
        return;
    }
    for (const plat::Rect& r : *list) {
        target->SetClip(r);
        Blt(target);
    }
    target->ResetClip();
}

void CDIBMesWnd::Blt(CDIBImage* target) {
    Trace("CDIBMesWnd::Blt");
    // Nothing is drawn while hidden, before the first MoveOpenClose, or when closed and not
    // animating. The window goes first, then the name plate and the wait icon, and the controls
    // last, on top.
    if (!target || !mShow || !mReady) return;
    if (!mTargetOpen && !mAnimating) return;
    if (mpWndImage) mpWndImage->BltBlend(target, mWndVertex);
    if (mShowNameNo != -1 && mpNameSprite) mpNameSprite->BltBlend(target, mNameVertex);
    if (mWaitClick && mpPartsSprite) mpPartsSprite->StretchBltBlend(target, mWaitVertex, true);
    for (CDIBBaseCtrl* c = GetCtrlTop(); c; c = c->GetNext()) c->Blt(target);
}

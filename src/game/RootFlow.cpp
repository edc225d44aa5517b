/*
 * Runs the screen stack and every screen change. The stack holds a current screen, a pending next
 * one and up to kStackSize kept screens. ChangeScreen or ReturnScreen records a change, copies the
 * old screen's picture into image 0, and puts the new screen's picture, or for two stages a flat
 * colour, into image 1. It then starts the overlap effect between them. Move advances the effect
 * and, through MoveMusic, the music step each frame; CompleteChange swaps the screens once both
 * are done. With no change running, Move and Draw pass straight to the current screen.
 */
#include "game/RootFlow.h"

#include <algorithm>
#include <cstring>

#include "game/Input.h"
#include "image/DIBImage.h"
#include "base/ByteIO.h"
#include "format/SnrBuffer.h"
#include "game/BackBuffer.h"
#include "save/SaveData.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"
#include "base/Trace.h"

// ---- music change record ------------------------------------------------------------

std::string BGMChange::Name() const {
    Trace("BGMChange::Name");
    const char* p = reinterpret_cast<const char*>(bytes.data());
    // The name is the leading bytes up to the first zero, at most kNameSize - 1 of them, so an
    // unterminated field still gives a bounded string.
    return std::string(p, strnlen(p, kNameSize - 1));
}
// Flags, wait, fade in and fade out are 32-bit fields at bytes 256, 260, 264 and 268, read and
// written through byteio.
int32_t BGMChange::Flags() const { return byteio::S32(&bytes[256]); }
int32_t BGMChange::Wait() const { return byteio::S32(&bytes[260]); }
int32_t BGMChange::FadeIn() const { return byteio::S32(&bytes[264]); }
int32_t BGMChange::FadeOut() const { return byteio::S32(&bytes[268]); }
void BGMChange::SetName(const char* name) {
    Trace("BGMChange::SetName");
    // The whole name field is zeroed first, so a shorter name leaves no bytes of an older one.
    // Longer names are cut to kNameSize - 1 characters, which keeps a terminating zero.
    std::memset(bytes.data(), 0, kNameSize);
    if (name) std::memcpy(bytes.data(), name, std::min(std::strlen(name), kNameSize - 1));
}
void BGMChange::SetFlags(int32_t v) {
    Trace("BGMChange::SetFlags");
    byteio::Put32(&bytes[256], uint32_t(v));
}
void BGMChange::SetWait(int32_t v) {
    Trace("BGMChange::SetWait");
    byteio::Put32(&bytes[260], uint32_t(v));
}
void BGMChange::SetFadeIn(int32_t v) {
    Trace("BGMChange::SetFadeIn");
    byteio::Put32(&bytes[264], uint32_t(v));
}
void BGMChange::SetFadeOut(int32_t v) {
    Trace("BGMChange::SetFadeOut");
    byteio::Put32(&bytes[268], uint32_t(v));
}

// ---- the flow -----------------------------------------------------------------------

namespace {
// The milliseconds one frame advances. The same step drives both the overlap effect and the music
// wait.
int32_t MoveTime() { return gpMainWindow->GetMoveTime(); }
// Without a sound device the player reads nothing, so every music step takes
// its no-music branch and a change never waits for music.
CBGMBuffer* Music() { return gpMainWindow->GetBGMBuffer(); }
}  // namespace

CRootFlow::CRootFlow() { Trace("CRootFlow::CRootFlow"); }

CRootFlow::~CRootFlow() {
    Trace("CRootFlow::~CRootFlow");
    Release();
}

bool CRootFlow::Initialize() {
    Trace("CRootFlow::Initialize");
    Release();
    {
        // The game cannot start without its first scenario.
        auto start = std::make_unique<CSnrBuffer>();
        // The scenario is read only as a check and is freed at the end of this block.
        if (!start->Read("START")) {
            gpMainWindow->ErrorMsg("データを読み込めませんでした。");
            return false;
        }
    }
    mpOverlap = std::make_unique<CDIBOverlap>();
    // Each picture is back-buffer sized and starts black. A failed allocation stops initialization
    // with an error.
    for (auto& image : mpOVImage) {
        image = std::make_unique<CDIBImage>();
        image->Create(CBackBuffer::kWidth, CBackBuffer::kHeight);
        if (!image->GetBits()) {
            gpMainWindow->ErrorMemory("CRootFlow", "mpOVImage");
            return false;
        }
        image->FillFull(0);
    }
    return true;
}

void CRootFlow::Release() {
    Trace("CRootFlow::Release");
    // The screens go first, then the effect objects. The flags are reset so that a later
    // Initialize starts with no change pending.
    mpCurrent.reset();
    mpNext.reset();
    DeleteStack();
    mpOverlap.reset();
    for (auto& image : mpOVImage) image.reset();
    mChanging = false;
    mTwoStage = false;
    mBGMChangeOn = false;
    mBGMState = kBgmWait;
    mSkip = false;
}

void CRootFlow::DeleteStack() {
    Trace("CRootFlow::DeleteStack");
    // The stack is released from the top down.
    for (int32_t i = mStackCount; i-- > 0;) mpStack[size_t(i)].reset();
    mStackCount = 0;
}

CDIBBaseScreen* CRootFlow::GetStackScreen(int32_t index) const {
    Trace("CRootFlow::GetStackScreen");
    if (index < 0 || index >= mStackCount) return nullptr;
    return mpStack[size_t(index)].get();
}

void CRootFlow::TakeStartPicture() {
    Trace("CRootFlow::TakeStartPicture");
    // Image 0 is the effect's starting picture: the current screen's, or black when there is no
    // current screen.
    if (!Image(0)) return;
    if (mpCurrent) mpCurrent->CopyImage(Image(0));
    else Image(0)->FillFull(0);
}

void CRootFlow::StartMusicChange(const BGMChange* bgm) {
    Trace("CRootFlow::StartMusicChange");
    if (!bgm) {
        mBGMChangeOn = false;
        return;
    }
    mBGMChangeOn = true;
    mBGMChange = *bgm;
    mBGMTimer = 0;
    mSkip = false;
    mBGMState = kBgmWait;
    // Music that will be played is cached now, while the transition runs, before the play step
    // reads it.
    if (mBGMChange.Flags() & BGMChange::kPlay) Music()->Cache(mBGMChange.Name().c_str());
}

bool CRootFlow::ChangeScreen(const EffectParam* effect, const EffectParam* effect2, const BGMChange* bgm,
                             CDIBBaseScreen* screen, bool keep) {
    Trace("CRootFlow::ChangeScreen");
    // Ownership is taken before any check, so a screen refused because a change is running is
    // deleted here.
    std::unique_ptr<CDIBBaseScreen> incoming(screen);
    if (mChanging) return false;  // one change at a time; the unused screen goes
    // A non-keeping change empties the stack before the transition. The old current screen stays
    // until CompleteChange.
    if (!keep) DeleteStack();
    mpNext = std::move(incoming);
    mKeep = keep;
    mChanging = true;
    const EffectParam none;
    TakeStartPicture();
    if (!effect2) {
        if (Image(1)) {
            if (mpNext) {
                // OnChangeScreen1st runs before the picture is taken, so the new screen can
                // prepare what image 1 shows. A change to no screen fades to black.
                mpNext->OnChangeScreen1st();
                mpNext->CopyImage(Image(1));
            } else {
                Image(1)->FillFull(0);
            }
        }
        // A default EffectParam stands in when the caller gives no first stage.
        if (mpOverlap) mpOverlap->InitEffect(Image(0), Image(1), effect ? *effect : none);
        mTwoStage = false;
    } else {
        // Two stages: the first effect runs to a flat mMidColor, and the second is kept in
        // mEffect2 for Move to start.
        if (Image(1)) Image(1)->FillFull(mMidColor);
        if (mpOverlap) mpOverlap->InitEffect(Image(0), Image(1), effect ? *effect : none);
        mTwoStage = true;
        mEffect2 = *effect2;
    }
    StartMusicChange(bgm);
    return true;
}

bool CRootFlow::ReturnScreen(const EffectParam* effect, const EffectParam* effect2, const BGMChange* bgm,
                             int32_t count) {
    Trace("CRootFlow::ReturnScreen");
    if (mChanging) return false;
    // Screens above the one returned to are dropped; a count below 1 drops
    // none and returns one level, like a count of 1.
    for (int32_t i = 0; i < count - 1; ++i) {
        // Example: with three stacked screens and count 2, the loop drops index 2 and index 1
        // becomes next. If the stack runs out first, false comes back and the screens already
        // dropped stay dropped.
        if (mStackCount == 0) return false;
        mpStack[size_t(--mStackCount)].reset();
    }
    if (mStackCount == 0) return false;
    mpNext = std::move(mpStack[size_t(--mStackCount)]);
    // A returning change never keeps the screen it leaves, so CompleteChange destroys it.
    mKeep = false;
    mChanging = true;
    const EffectParam none;
    TakeStartPicture();
    if (!effect2) {
        // The returning screen is shown as it was left: no OnChangeScreen1st.
        if (Image(1)) mpNext->CopyImage(Image(1));
        if (mpOverlap) mpOverlap->InitEffect(Image(0), Image(1), effect ? *effect : none);
        mTwoStage = false;
    } else {
        if (Image(1)) Image(1)->FillFull(mMidColor);
        if (mpOverlap) mpOverlap->InitEffect(Image(0), Image(1), effect ? *effect : none);
        mTwoStage = true;
        mEffect2 = *effect2;
    }
    StartMusicChange(bgm);
    return true;
}

bool CRootFlow::MoveMusic() {
    Trace("CRootFlow::MoveMusic");
    bool proceed = true;
    // Once skipping starts, the player is told to skip fades and the wait is counted as over.
    if (mSkip) {
        Music()->mSkipFade = true;
        mBGMTimer = mBGMChange.Wait();
    }
    const int32_t flags = mBGMChange.Flags();
    switch (mBGMState) {
        case kBgmWait:
            // Example: with a wait of 1000 and a move time of 16, the timer reaches 1000 on the
            // 63rd frame (clamped from 1008). The next frame moves on to the stop step.
            if (mBGMTimer < mBGMChange.Wait())
                mBGMTimer = int32_t(std::min<int64_t>(int64_t(mBGMTimer) + MoveTime(), mBGMChange.Wait()));
            else
                mBGMState = kBgmStop;
            break;
        case kBgmStop:
            if (flags & BGMChange::kStop) {
                Music()->Stop(mBGMChange.FadeOut());
                mBGMState = kBgmStopping;
            } else {
                mBGMState = kBgmPlay;
            }
            // The stop frame and the frames while the old music fades out return false, which
            // holds back the second stage of a two-stage change.
            proceed = false;
            break;
        case kBgmStopping:
            if (Music()->mPlaying || Music()->mFadeMode != 0) proceed = false;
            else mBGMState = kBgmPlay;
            break;
        case kBgmPlay: {
            const std::string name = mBGMChange.Name();
            // With both kPlay and kRestart, the track is read and started even if it already
            // plays. With kPlay alone, it is started only when it is not already playing, and the
            // next pass finds it playing and finishes.
            if ((flags & BGMChange::kPlay) && (flags & BGMChange::kRestart)) {
                // Music that cannot be read is skipped rather than waited for.
                if (Music()->Read(name.c_str())) {
                    Music()->Play(mBGMChange.FadeIn(), true);
                    mBGMState = kBgmStarting;
                } else {
                    mBGMState = kBgmDone;
                }
            } else if (flags & BGMChange::kPlay) {
                // Started here, found playing by the next frame.
                if (!Music()->CheckPlaying(name.c_str()) && Music()->Read(name.c_str()))
                    Music()->Play(mBGMChange.FadeIn(), true);
                else
                    mBGMState = kBgmDone;
            } else {
                mBGMState = kBgmDone;
            }
            break;
        }
        case kBgmStarting:
            // A restarted track counts as started only once it plays with no fade running.
            if (Music()->mPlaying && Music()->mFadeMode == 0) mBGMState = kBgmDone;
            break;
        case kBgmDone:
        default:
            // The step ends here, and Move may complete the change from the next frame.
            mBGMState = kBgmWait;
            mSkip = false;
            mBGMChangeOn = false;
            break;
    }
    return proceed;
}

void CRootFlow::CompleteChange() {
    Trace("CRootFlow::CompleteChange");
    // A kept screen goes on top of the stack. With kStackSize screens already kept, the reset
    // below destroys it instead.
    if (mKeep && mpCurrent && mStackCount < kStackSize) mpStack[size_t(mStackCount++)] = std::move(mpCurrent);
    mpCurrent.reset();  // not kept, or no room left to keep it
    mChanging = false;
    if (mpNext) {
        mpNext->OnChangeScreen2nd();
        mpCurrent = std::move(mpNext);
        // The incoming screen becomes current only after OnChangeScreen2nd, and starts with no
        // control focused.
        mpCurrent->ResetForcusInAll();
    } else {
        plat::PostMessage(plat::WM_CLOSE);  // a change to no screen ends the program
    }
}

bool CRootFlow::IsNoneEffect() const {
    Trace("CRootFlow::IsNoneEffect");
    return gpMainWindow->GetSaveData()->mConfigEx.noneEffect != 0;
}

void CRootFlow::Move() {
    Trace("CRootFlow::Move");
    const bool effectActive = mpOverlap && mpOverlap->IsActive();
    // With no effect, music step or change pending, the current screen moves, updates its focus,
    // then updates, in that order.
    if (!effectActive && !mBGMChangeOn && !mChanging) {
        if (mpCurrent) {
            mpCurrent->Move();
            mpCurrent->UpdateForcus();
            mpCurrent->Update();
        }
        return;
    }
    bool proceed = true;
    // While the music step waits on the old track stopping, proceed is false.
    if (mBGMChangeOn) proceed = MoveMusic();
    // Either the skip keys or the no-effect setting finishes the effect at once. mSkip reaches
    // MoveMusic on the next frame.
    if (gpMainWindow->GetInput()->CheckKeyTbl(keytbl::kEffectSkip) || IsNoneEffect()) {
        if (mpOverlap) mpOverlap->SetSkipRequest(true);
        mSkip = true;
    }
    if (mpOverlap) mpOverlap->Move(MoveTime());
    // A transition the overlap does not run (number 0 or unknown) is over at
    // once: the change then completes as a cut.
    if (!mpOverlap || !mpOverlap->IsActive()) {
        // The first stage is over. The second starts from a mMidColor picture once the music
        // allows it; until then, every frame comes back here.
        if (mTwoStage) {
            if (proceed) {
                if (Image(0)) Image(0)->FillFull(mMidColor);
                if (Image(1)) {
                    if (mpNext) {
                        mpNext->OnChangeScreen1st();
                        mpNext->CopyImage(Image(1));
                    } else {
                        Image(1)->FillFull(0);
                    }
                }
                if (mpOverlap) mpOverlap->InitEffect(Image(0), Image(1), mEffect2);
                mTwoStage = false;
            }
        } else if (!mBGMChangeOn && mChanging) {
            // The change completes only after any music step has ended, so a long music wait keeps
            // the old screens in place.
            CompleteChange();
        }
    }
    CBackBuffer* back = gpMainWindow->GetBackBuffer();
    if (mpOverlap && mpOverlap->IsActive()) {
        const plat::Rect r = mpOverlap->ChangedBounds();
        if (r.right > r.left && r.bottom > r.top) {
            // The overlap gives an exclusive right and bottom; dirty rects are inclusive. Example:
            // {0, 0, 800, 600} becomes {0, 0, 799, 599}, and an empty rect adds nothing.
            DirtyRect d {r.left, r.top, r.right - 1, r.bottom - 1};
            back->AddDirtyRect(d);
        }
    } else {
        // With no effect running, the whole back buffer is redrawn each frame.
        back->AddDirtyAll();
    }
}

void CRootFlow::Draw(CDIBImage* target) {
    Trace("CRootFlow::Draw");
    if (!target) return;
    if (mpOverlap && mpOverlap->IsActive()) {
        const CBackBuffer* back = gpMainWindow->GetBackBuffer();
        const bool intoBack = back->GetImage() == target;
        // The dirty list is passed only when drawing into the back buffer's own image, so any
        // other target is drawn whole.
        mpOverlap->Draw(target, intoBack ? back->GetDirtyList() : nullptr);
        return;
    }
    if (!mpCurrent || mChanging) return;  // the back buffer keeps its picture
    // While a music step runs outside a change, the target is cleared to black rather than showing
    // the screen.
    if (mBGMChangeOn) {
        target->FillFull(0);
        return;
    }
    mpCurrent->Draw(target);
}

/*
 * Joins the scenario interpreter to a message window and takes over the commands that show text,
 * play voices, make choices and end the story. Initialize either reads a scenario and snapshots
 * its start, or keeps a slot number that OnChangeScreen1st loads once the screen is entered. Save
 * and LoadFrom put this screen's 56-byte block after the picture state and the interpreter block
 * in the save data's scene buffer. After a load the window starts closed, and mOpenOnNeed makes
 * the first MSG, MESRUN or SELRUN open it before going on. Waiting commands keep their progress in
 * mStep, and mHalted makes sure an END-type screen change is issued only once.
 */
#include "message/SnrScreen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/DIBBaseCtrl.h"
#include "game/Flow.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "message/MesVoice.h"
#include "message/MesWnd.h"
#include "message/MesWndLayout.h"
#include "platform/Platform.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/FileJoin.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "sound/BGMBuffer.h"
#include "scenario/DIBSnrVVram.h"
#include "shell/MainWindow.h"
#include "screens/SelectScreen.h"
#include "scenario/DebugMonitor.h"
#include "base/Trace.h"

namespace {

// Yields the debug monitor only when it is loaded, so callers can skip all their reports with a
// single null test.
CDebugMonitor* Monitor() {
    CDebugMonitor* m = gpMainWindow->GetDebugMonitor();
    return m->IsLoaded() ? m : nullptr;
}

void ResetLoss() {
    gpMainWindow->ResetLossTime();
}

}  // namespace

CDIBSnrScreen::CDIBSnrScreen(CBaseGame* parent) : CDIBSnrBaseScreen(parent) {
    Trace("CDIBSnrScreen::CDIBSnrScreen");
}

CDIBSnrScreen::~CDIBSnrScreen() {
    Trace("CDIBSnrScreen::~CDIBSnrScreen");
    Release();
}

// The record starts zeroed, and the copies stop at 255 and 63 bytes. The last byte of the 256-byte
// file name field and of the 64-byte music field therefore stays zero and ends the name.
std::array<uint8_t, CDIBSnrBaseScreen::kInitRecordSize> CDIBSnrScreen::MakeRecord(const char* fileName,
                                                                                    const char* music) {
    Trace("CDIBSnrScreen::MakeRecord");
    std::array<uint8_t, kInitRecordSize> r {};
    if (fileName) std::strncpy(reinterpret_cast<char*>(r.data() + kRecFileName), fileName, 255);
    if (music) std::strncpy(reinterpret_cast<char*>(r.data() + kRecMusic), music, 63);
    return r;
}

// Only the load flag, the slot and the music are set. The file name stays empty because the
// scenario comes from the snapshot.
std::array<uint8_t, CDIBSnrBaseScreen::kInitRecordSize> CDIBSnrScreen::MakeLoadRecord(int32_t slot, const char* music) {
    Trace("CDIBSnrScreen::MakeLoadRecord");
    std::array<uint8_t, kInitRecordSize> r {};
    r[kRecLoadFlag] = 1;
    byteio::Put32(r.data() + kRecSlot, uint32_t(slot));
    if (music) std::strncpy(reinterpret_cast<char*>(r.data() + kRecMusic), music, 63);
    return r;
}

std::unique_ptr<CDIBSnrBaseScreen> CDIBSnrScreen::CreateForScenario(const char* name, const char* music) {
    Trace("CDIBSnrScreen::CreateForScenario");
    // A game without the message window's pictures (a bare test scene) runs
    // on the interpreter alone, which passes over the message commands. A
    // parts picture that is there but cannot be read is a damaged game:
    // reported by name, and no screen.
    const char* partsName = GetMesWndLayout().partsName.data();
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    // The parts picture is read only to prove it exists. It is freed again at once.
    CDIBSprite* parts = cache->Read(partsName);
    if (!parts) {
        // A zero from OpenMulti on join 1 sends the game to the bare interpreter screen. Any other
        // result is reported as a read error.
        if (gpMainWindow->GetFileJoin(1)->OpenMulti(partsName) == 0) return CDIBSnrBaseScreen::CreateForScenario(name);
        gpMainWindow->ErrorRead("CDIBMesWnd", partsName);
        return nullptr;
    }
    cache->Free(parts);
    const auto record = MakeRecord(name, music);
    return flow::Make<CDIBSnrScreen>(nullptr, record.data());
}

// The base screen must succeed first, because the window and the snapshot both depend on its
// buffers.
bool CDIBSnrScreen::Initialize(const uint8_t* record) {
    Trace("CDIBSnrScreen::Initialize");
    if (!CDIBSnrBaseScreen::Initialize(record)) {
        gpMainWindow->ErrorETC("CDIBSnrScreen", "CDIBSnrBaseScreen::Initialize()");
        return false;
    }
    mpSave->mCharID = 0;
    mpMesWnd = std::make_unique<CDIBMesWnd>(this);
    if (!mpMesWnd->Initialize()) {
        mpMesWnd.reset();
        gpMainWindow->ErrorETC("CDIBSnrScreen", "mpMesWnd");
        return false;
    }
    // The window starts closed without animation, with its controls active.
    mpMesWnd->Close(false);
    mpMesWnd->SetCtrlActive(true);
    if (mInitRecord[kRecLoadFlag] == 0) {
        char name[257] = {};
        // The name field is 256 bytes; copying it into a 257-byte zeroed buffer ensures it is
        // terminated.
        std::memcpy(name, mInitRecord.data() + kRecFileName, 256);
        if (!ReadScenario(name)) {
            gpMainWindow->ErrorRead("CDIBSnrBaseScreen", name);
            return false;
        }
        // A slot of -1 tells OnChangeScreen1st that there is nothing to load.
        mLoadSlot = -1;
        // A new story starts from a snapshot of its start, not from the
        // previous story's last LPT: a save before the first LPT starts over.
        Save(kStartLoadPoint);
    } else {
        // For a load, the slot is only recorded here. The snapshot is read later, in
        // OnChangeScreen1st.
        mLoadSlot = byteio::S32(mInitRecord.data() + kRecSlot);
    }
    ResetLoss();
    return true;
}

// The base is released before the window is destroyed.
void CDIBSnrScreen::Release() {
    Trace("CDIBSnrScreen::Release");
    CDIBSnrBaseScreen::Release();
    mpMesWnd.reset();
}

void CDIBSnrScreen::Move() {
    Trace("CDIBSnrScreen::Move");
    if (mpMesWnd) {
        // Sets the cursor shape: 1 while the window is hidden, 2 while it waits for a click,
        // otherwise 0.
        const int shape = !mpMesWnd->IsShow() ? 1 : mpMesWnd->IsWaitClick() ? 2 : 0;
        gpMainWindow->ChangeCursor(shape);
    }
    if (mpMesWnd) SetSkipMode(mpMesWnd->IsMesSkip());
    // A load failure flagged in OnChangeScreen1st is acted on here, on the next Move and before
    // the interpreter runs.
    if (mLoadFailed) {
        mLoadFailed = false;
        LeaveStory();
    }
    CDIBSnrBaseScreen::Move();
    // The window moves after the interpreter, so it sees the text queued by this frame's command.
    if (mpMesWnd) mpMesWnd->Move();
}

void CDIBSnrScreen::Draw(CDIBImage* target) {
    Trace("CDIBSnrScreen::Draw");
    CDIBSnrBaseScreen::Draw(target);
    if (mpMesWnd) mpMesWnd->Draw(target);
}

void CDIBSnrScreen::CopyImage(CDIBImage* target) {
    Trace("CDIBSnrScreen::CopyImage");
    CDIBSnrBaseScreen::CopyImage(target);
    if (mpMesWnd) mpMesWnd->Blt(target);
}

void CDIBSnrScreen::OnChangeScreen1st() {
    Trace("CDIBSnrScreen::OnChangeScreen1st");
    // Clearing the slot before loading ensures that a second call loads nothing.
    if (mLoadSlot == -1) return;
    const int32_t slot = mLoadSlot;
    mLoadSlot = -1;
    if (mpSave->LoadGame(slot) && Load(mpSave->GetSceneData())) {
        // The snapshot does not hold the window's state: it is closed now,
        // and the first command that needs it opens it.
        mOpenOnNeed = true;
    } else {
        // Nothing to play (the slot went bad after it was checked): the
        // player is told and taken back, as at the story's end.
        gpMainWindow->ErrorMsg("セーブデータの読み込みに失敗しました。");
        mLoadFailed = true;
    }
    // When the monitor is loaded, it receives every value and the current scenario file name,
    // whether the load succeeded or not.
    if (CDebugMonitor* m = Monitor()) {
        for (int i = 0; i < CSaveData::kValueCount; ++i) m->OVDOnUpdateValue(i, mpSave->mValues[size_t(i)]);
        if (mpBuffer) m->OVDOnSnrFileChange(mpBuffer->GetName());
    }
}

void CDIBSnrScreen::OnChangeScreen2nd() { Trace("CDIBSnrScreen::OnChangeScreen2nd"); }

// ---- saved state --------------------------------------------------------------------

bool CDIBSnrScreen::Save(int32_t loadPoint) {
    Trace("CDIBSnrScreen::Save");
    uint8_t* base = mpSave->GetSceneData();
    // Nothing is written unless the scene buffer, the pictures and the window all exist.
    if (!base || !mpVVram || !mpMesWnd) return false;
    const std::span<uint8_t> all(base, CSaveData::kSceneBufferSize);
    // Writes the picture state first and then the interpreter block. Each step returns the point
    // just past what it wrote, or null when it does not fit.
    uint8_t* p = mpVVram->Save(all);
    if (!p) return false;
    p = SaveState(all.subspan(size_t(p - base)));
    // The remaining room must hold this screen's 56-byte block.
    if (!p || size_t(base + all.size() - p) < kSaveBlockSize) return false;
    const CMesTextBuffer& tb = *mpMesWnd->GetTextBuffer();
    byteio::Put32(p + 0, uint32_t(loadPoint));
    byteio::Put32(p + 4, mWaitLimit);
    byteio::Put32(p + 8, mWaitElapsed);
    // The block holds the load point (0), the wait limit (4), the elapsed wait (8), two switches
    // (12, 13), the text area (14 to 29), the spacings (30, 34), the font number and size (38,
    // 42), two colours (46, 50), bold (54) and shadow (55).
    p[12] = tb.kinsoku ? 1 : 0;
    p[13] = tb.down ? 1 : 0;
    byteio::Put32(p + 14, uint32_t(tb.areaLeft));
    byteio::Put32(p + 18, uint32_t(tb.areaTop));
    byteio::Put32(p + 22, uint32_t(tb.areaRight));
    byteio::Put32(p + 26, uint32_t(tb.areaBottom));
    byteio::Put32(p + 30, uint32_t(tb.lineSpacing));
    byteio::Put32(p + 34, uint32_t(tb.charSpacing));
    byteio::Put32(p + 38, uint32_t(tb.fontNo));
    byteio::Put32(p + 42, uint32_t(tb.fontSize));
    byteio::Put32(p + 46, tb.textColor);
    byteio::Put32(p + 50, tb.shadowColor);
    p[54] = tb.bold ? 1 : 0;
    p[55] = tb.shadow ? 1 : 0;
    // The size recorded covers everything from the buffer start through this block, and Load reads
    // back exactly that much.
    mpSave->mSceneSize = int32_t(p + kSaveBlockSize - base);
    return true;
}

bool CDIBSnrScreen::Load(const uint8_t* source) {
    Trace("CDIBSnrScreen::Load");
    if (!source) return false;
    // The recorded size is clamped to 0 and the buffer size, so a bad value cannot make the read
    // run past the buffer.
    const size_t size = size_t(std::clamp(mpSave->mSceneSize, 0, CSaveData::kSceneBufferSize));
    return LoadFrom(std::span<const uint8_t>(source, size));
}

bool CDIBSnrScreen::LoadFrom(std::span<const uint8_t> src) {
    Trace("CDIBSnrScreen::LoadFrom");
    if (!mpVVram || !mpBuffer || !mpMesWnd) return false;
    const uint8_t* p = mpVVram->Load(src);
    if (!p) return false;
    // The interpreter's block (buffer block of 72 bytes and its return stack)
    // comes before this screen's block, which holds the load point the
    // interpreter needs and the timed-wait pair.
    const size_t at = size_t(p - src.data());
    if (src.size() - at < CSnrBuffer::kSaveHeaderSize) return false;
    // The return count sits at offset 68 of the interpreter header. It must not exceed the stack
    // size before it is used to size the block.
    const uint32_t returns = byteio::U32(p + 68);
    if (returns > uint32_t(CSnrBuffer::kReturnStackSize)) return false;
    // For example, 3 returns give 72 + 12 = 84 interpreter bytes. At least 84 + 56 = 140 bytes
    // must then remain after the pictures.
    const size_t interp = CSnrBuffer::kSaveHeaderSize + 4 * size_t(returns);
    if (src.size() - at < interp + kSaveBlockSize) return false;
    const uint8_t* mine = p + interp;
    const int32_t loadPoint = byteio::S32(mine);
    // The interpreter is restored only after every size check has passed. The load point is read
    // from this screen's block, which comes after the interpreter block.
    const uint8_t* end = LoadState(src.subspan(at, interp), loadPoint);
    if (!end) return false;
    mWaitLimit = byteio::U32(mine + 4);
    mWaitElapsed = byteio::U32(mine + 8);
    CMesTextBuffer& tb = *mpMesWnd->GetTextBuffer();
    tb.kinsoku = mine[12] != 0;
    tb.down = mine[13] != 0;
    tb.areaLeft = byteio::S32(mine + 14);
    tb.areaTop = byteio::S32(mine + 18);
    tb.areaRight = byteio::S32(mine + 22);
    tb.areaBottom = byteio::S32(mine + 26);
    tb.lineSpacing = byteio::S32(mine + 30);
    tb.charSpacing = byteio::S32(mine + 34);
    tb.fontNo = 0;  // the face table has one entry
    // The font size is clamped to 1 to 256, the same range that MESFTSIZE accepts.
    tb.fontSize = std::clamp(byteio::S32(mine + 42), 1, 256);
    tb.textColor = byteio::U32(mine + 46);
    tb.shadowColor = byteio::U32(mine + 50);
    tb.bold = mine[54] != 0;
    tb.shadow = mine[55] != 0;
    // The text images are made for the layout's area: a saved area outside it
    // falls back to the layout's.
    const MesWndLayout& L = GetMesWndLayout();
    // The area is also reset when it is inverted, meaning right is left of left or bottom is above
    // top.
    if (tb.areaLeft < L.area[0] || tb.areaTop < L.area[1] || tb.areaRight > L.area[2] ||
        tb.areaBottom > L.area[3] || tb.areaRight < tb.areaLeft || tb.areaBottom < tb.areaTop) {
        tb.areaLeft = L.area[0];
        tb.areaTop = L.area[1];
        tb.areaRight = L.area[2];
        tb.areaBottom = L.area[3];
    }
    // Rebuilds the page from the restored attributes.
    tb.ChangePage(nullptr);
    return true;
}

// ---- commands ---------------------------------------------------------------------------

bool CDIBSnrScreen::IsCtrlHeld() const {
    Trace("CDIBSnrScreen::IsCtrlHeld");
    // This is true while the skip-all key is held. MESVPLAY and MESVSTOP use it to skip voices.
    return gpMainWindow->GetInput()->CheckKeyTbl(keytbl::kSkipAll);
}

bool CDIBSnrScreen::IsAdvancePressed() const {
    Trace("CDIBSnrScreen::IsAdvancePressed");
    return gpMainWindow->GetInput()->CheckKeyTbl(keytbl::kNext);
}

bool CDIBSnrScreen::ReadOne(const char* name, int32_t& out) {
    Trace("CDIBSnrScreen::ReadOne");
    // Accepts exactly one parameter, which must be a number.
    if (!CheckCount(name, 1, 1)) return false;
    SnrParam p = mpBuffer->GetParam();
    return ReadNum(name, p, 1, out);
}

void CDIBSnrScreen::MoveCmdUnknow() {
    Trace("CDIBSnrScreen::MoveCmdUnknow");
    // SETCHARID is not a base command, so it reaches this screen through the base's
    // unknown-command path.
    if (mpBuffer->GetCmdID() == kCmdSETCHARID)
        MoveCmdSETCHARID();
    else
        CDIBSnrBaseScreen::MoveCmdUnknow();
}

void CDIBSnrScreen::MoveCmdSETCHARID() {
    Trace("CDIBSnrScreen::MoveCmdSETCHARID");
    int32_t n;
    if (!ReadOne("SETCHARID", n)) return;
    // The number is stored even when it is out of range. Only 0 to kCharCount-1 also changes the
    // text colour, to that character's configured colour.
    mpSave->mCharID = n;
    if (n >= 0 && n < GameConfigEx::kCharCount)
        mpMesWnd->GetTextBuffer()->textColor = mpSave->mConfigEx.chars[size_t(n)].PackedColor();
    mStep = 0;
    GoOn();
}

void CDIBSnrScreen::MoveCmdEND() {
    Trace("CDIBSnrScreen::MoveCmdEND");
    // END stays on itself every frame. mHalted ensures the screen change below is issued only on
    // the first pass.
    mActive = false;
    Stay();
    if (mHalted) return;
    mHalted = true;
    const std::string music = GetReturnMusic();
    if (mpSave->mReplay) {
        // Back to the extras screen: its music is started only when it is not
        // already playing, so a piece that plays goes on undisturbed.
        const int32_t flags = music.empty() ? BGMChange::kStop
                              : gpMainWindow->GetBGMBuffer()->CheckPlaying(music.c_str())
                                  ? 0
                                  : BGMChange::kPlay | BGMChange::kStop;
        flow::Return(flow::Fade(1000).ThroughBlack(1000).Music(flow::PlayMusic(music, 1000, 1000, flags)));
        return;
    }
    ToTitle(music);
}

// Leaves a story that cannot go on for the title screen (or ends the
// program without one), as the story's END does.
void CDIBSnrScreen::LeaveStory() {
    Trace("CDIBSnrScreen::LeaveStory");
    mActive = false;
    mHalted = true;
    ToTitle(GetReturnMusic());
}

// The title screen with `music` (made by the main window); without one the
// story's end is the end of the program.
void CDIBSnrScreen::ToTitle(const std::string& music) {
    Trace("CDIBSnrScreen::ToTitle");
    std::unique_ptr<CDIBBaseScreen> title = gpMainWindow->CreateTitleScreen();
    const flow::Change change = flow::Fade(1000).ThroughBlack(1000).Music(
        flow::PlayMusic(music, 1000, 1000, title ? BGMChange::kPlay | BGMChange::kStop : BGMChange::kStop));
    if (title)
        flow::Replace(std::move(title), change);
    else
        flow::End(change);
}

std::string CDIBSnrScreen::GetReturnMusic() const {
    Trace("CDIBSnrScreen::GetReturnMusic");
    const char* name = reinterpret_cast<const char*>(mInitRecord.data() + kRecMusic);
    // Reads at most the 64 bytes of the music field, even when it has no terminator.
    return std::string(name, strnlen(name, 64));
}

bool CDIBSnrScreen::WaitWindowOpen() {
    Trace("CDIBSnrScreen::WaitWindowOpen");
    // Takes three passes. The first opens the window and stays, later passes stay while the
    // animation runs, and the last clears the flag and lets the command go on.
    if (!mOpenOnNeed) return false;
    if (!mpMesWnd->IsOpen()) {
        mpMesWnd->Open(true);
        Stay();
        return true;
    }
    if (mpMesWnd->IsOpenClosing()) {
        Stay();
        return true;
    }
    mOpenOnNeed = false;
    return false;
}

void CDIBSnrScreen::MoveCmdLPT() {
    Trace("CDIBSnrScreen::MoveCmdLPT");
    int32_t point;
    if (!ReadOne("LPT", point)) return;
    // Stores the configuration first, then snapshots the scene with the script's load point.
    mpSave->SaveConfig();
    Save(point);
    GoOn();
}

void CDIBSnrScreen::MoveCmdMSG() {
    Trace("CDIBSnrScreen::MoveCmdMSG");
    // The count is checked before anything is read.
    const int count = mpBuffer->GetNumParam();
    SnrParam p = mpBuffer->GetParam();
    // Parameter 1 must be a number; the count check alone cannot tell that.
    if (count != 4 || mpBuffer->IsStringParam(p)) {
        ErrorNumParam("MSG", count);
        return;
    }
    // The window is checked only on the command's first step, so a message that has already
    // started is not held back.
    if (mStep == 0 && WaitWindowOpen()) return;
    WaitCommand(
        [&] {
            int32_t kidoku, nameNo;
            std::string voice, text;
            if (!ReadNum("MSG", p, 1, kidoku) || !ReadNum("MSG", p, 2, nameNo) || !ReadText("MSG", p, 3, voice) ||
                !ReadText("MSG", p, 4, text))
                return WaitStart::kFailed;
            mpMesWnd->SetOutNameNo(nameNo);
            mpMesWnd->SetOutVFName(voice.c_str());
            // Queues the text between the window functions 0 and 3, then starts output with the
            // read-flag number. The wait lambda keeps the command until the window is no longer
            // active.
            mpMesWnd->AddOutFunc(0);
            mpMesWnd->AddOutString(text.c_str());
            mpMesWnd->AddOutFunc(3);
            mpMesWnd->OutStart(kidoku);
            return WaitStart::kWaitNow;
        },
        [&] { return mpMesWnd->IsActive(); }, &CDIBSnrScreen::GoOn);
}

void CDIBSnrScreen::MoveCmdMESRUN() {
    Trace("CDIBSnrScreen::MoveCmdMESRUN");
    const int count = mpBuffer->GetNumParam();
    SnrParam p = mpBuffer->GetParam();
    // Accepts the read-flag number plus up to 24 items.
    if (count < 1 || count > 25 || mpBuffer->IsStringParam(p)) {
        ErrorNumParam("MESRUN", count);
        return;
    }
    if (mStep == 0 && WaitWindowOpen()) return;
    ResetLoss();
    WaitCommand(
        [&] {
            if (!mpMesWnd->IsOpen()) {
                ErrorMsg("MESRUN", "メッセージウィンドウが開いている時のみ有効です。", true);
                return WaitStart::kFailed;
            }
            const int32_t kidoku = mpBuffer->GetValueParam(p);
            p = mpBuffer->NextParam(p);
            // Each remaining parameter is queued in script order: strings as text, numbers as
            // window functions. For example, MESRUN 5,"a",3 queues the text "a" and function 3
            // under read flag 5.
            for (int i = 1; i < count; ++i, p = mpBuffer->NextParam(p)) {
                if (mpBuffer->IsStringParam(p))
                    mpMesWnd->AddOutString(mpBuffer->GetStringParam(p));
                else
                    mpMesWnd->AddOutFunc(mpBuffer->GetValueParam(p));
            }
            mpMesWnd->OutStart(kidoku);
            return WaitStart::kWait;
        },
        [&] { return mpMesWnd->IsActive(); }, &CDIBSnrScreen::GoOn);
}

void CDIBSnrScreen::MoveCmdMWO() {
    Trace("CDIBSnrScreen::MoveCmdMWO");
    mOpenOnNeed = false;  // the script says what the window does from here
    WaitCommand(
        [&] {
            // If the window is already fully open, the command goes on at once. Otherwise it opens
            // the window if needed and waits while it animates.
            if (mpMesWnd->IsOpen() && !mpMesWnd->IsOpenClosing()) return WaitStart::kGoOn;
            if (!mpMesWnd->IsOpen()) mpMesWnd->Open(true);
            return WaitStart::kWait;
        },
        [&] { return mpMesWnd->IsOpenClosing(); });
}

void CDIBSnrScreen::MoveCmdMWC() {
    Trace("CDIBSnrScreen::MoveCmdMWC");
    mOpenOnNeed = false;  // the script says what the window does from here
    WaitCommand(
        [&] {
            // The mirror of MWO: it goes on at once when the window is fully closed, and otherwise
            // closes it and waits for the animation.
            if (!mpMesWnd->IsOpen() && !mpMesWnd->IsOpenClosing()) return WaitStart::kGoOn;
            if (mpMesWnd->IsOpen()) mpMesWnd->Close(true);
            return WaitStart::kWait;
        },
        [&] { return mpMesWnd->IsOpenClosing(); });
}

void CDIBSnrScreen::MoveCmdSETMESSKIP() {
    Trace("CDIBSnrScreen::MoveCmdSETMESSKIP");
    int32_t on;
    if (!ReadOne("SETMESSKIP", on)) return;
    mpMesWnd->SetMesSkip(on != 0);
    GoOn();
}

void CDIBSnrScreen::MoveCmdMESTXAREA() {
    Trace("CDIBSnrScreen::MoveCmdMESTXAREA");
    // The area is the layout's; the command has no effect and is passed over.
    mStep = 0;
    GoOn();
}

void CDIBSnrScreen::MoveCmdMESFTSIZE() {
    Trace("CDIBSnrScreen::MoveCmdMESFTSIZE");
    int32_t v;
    if (!ReadOne("MESFTSIZE", v)) return;
    if (!CheckRange("MESFTSIZE", 1, v, 1, 256)) return;
    mpMesWnd->GetTextBuffer()->fontSize = v;
    GoOn();
}

void CDIBSnrScreen::MoveCmdMESFTCOLOR() {
    Trace("CDIBSnrScreen::MoveCmdMESFTCOLOR");
    if (!CheckCount("MESFTCOLOR", 4, 4)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!ReadNum("MESFTCOLOR", p, i + 1, v[i])) return;
    if (!CheckRange("MESFTCOLOR", 1, v[0], 0, 1)) return;
    // For example, 0,255,128,0 sets the text colour to 0xFFFF8000. Each component keeps only its
    // low 8 bits, so 300 becomes 44.
    const uint32_t color = 0xFF000000u | uint32_t(v[1] & 0xFF) << 16 | uint32_t(v[2] & 0xFF) << 8 | uint32_t(v[3] & 0xFF);
    CMesTextBuffer& tb = *mpMesWnd->GetTextBuffer();
    (v[0] == 0 ? tb.textColor : tb.shadowColor) = color;
    GoOn();
}

// Each switch command reads one number and sets its text-buffer flag; any nonzero number turns the
// flag on.
#define MES_SWITCH(NAME, FIELD)                              \
    void CDIBSnrScreen::MoveCmd##NAME() {                    \
        Trace("CDIBSnrScreen::MoveCmd" #NAME);               \
        int32_t on;                                          \
        if (!ReadOne(#NAME, on)) return;                     \
        mpMesWnd->GetTextBuffer()->FIELD = on != 0;          \
        GoOn();                                              \
    }
MES_SWITCH(MESFTBLOD, bold)
MES_SWITCH(MESFTSHADOW, shadow)
MES_SWITCH(MESTXKINSOKU, kinsoku)
MES_SWITCH(MESTXDOWN, down)
#undef MES_SWITCH

void CDIBSnrScreen::MoveCmdMESNAME() {
    Trace("CDIBSnrScreen::MoveCmdMESNAME");
    int32_t n;
    if (!ReadOne("MESNAME", n)) return;
    // A bad name number is reported, and the script still goes on.
    if (!mpMesWnd->SetOutNameNo(n)) ErrorMsg("MESNAME", "不正な名札Ｎｏです。", false);
    GoOn();
}

void CDIBSnrScreen::MoveCmdMESVPLAY() {
    Trace("CDIBSnrScreen::MoveCmdMESVPLAY");
    const int count = mpBuffer->GetNumParam();
    SnrParam p = mpBuffer->GetParam();
    if (count != 2 || mpBuffer->IsStringParam(p)) {
        ErrorNumParam("MESVPLAY", count);
        return;
    }
    int32_t kidoku;
    std::string voice;
    if (!ReadNum("MESVPLAY", p, 1, kidoku) || !ReadText("MESVPLAY", p, 2, voice)) return;
    // The voice name is handed to the window even when the voice is not played here.
    mpMesWnd->SetOutVFName(voice.c_str());
    // The number is the next message's: it tells whether that line was read.
    // The flag itself is set by the window once the line has been shown.
    bool skipping = mpMesWnd->IsMesSkip();
    // In skip mode 1, an unread line turns skipping off, so its voice plays.
    if (mpSave->mConfig.skipMode == 1 && !mpSave->CheckKidokuFlag(kidoku)) skipping = false;
    MesVoice* v = gpMainWindow->GetMesVoice();
    if (!skipping && !IsCtrlHeld()) {
        const int32_t id = mpSave->mCharID;
        // A negative character id is always voiced. An id at or beyond kCharCount is never voiced.
        // Otherwise the character's voice switch decides.
        const bool voiced = id < 0 || (id < GameConfigEx::kCharCount && mpSave->mConfigEx.chars[size_t(id)].voice);
        if (!voice.empty() && voiced) {
            if (v->Play(voice.c_str()))
                v->SetSmall(true);
            else
                ErrorSoundRead("MESVPLAY", voice.c_str(), kVoiceArchive);
        } else if (voice.empty()) {
            v->SetSmall(false);
        }
    }
    GoOn();
}

void CDIBSnrScreen::MoveCmdMESVSTOP() {
    Trace("CDIBSnrScreen::MoveCmdMESVSTOP");
    MesVoice* v = gpMainWindow->GetMesVoice();
    // The advance key or the skip-all key cuts the voice short.
    if (IsAdvancePressed() || IsCtrlHeld()) v->Stop();
    // Step 1 is entered only when auto mode is on, the player has not clicked and a voice is
    // playing. Step 1 then stays until the voice ends.
    if (mStep == 0 && !mpMesWnd->IsClicked() && mpMesWnd->IsMesAuto() && v->IsPlaying()) {
        // Auto mode waits for the voice to end.
        mStep = 1;
        Stay();
        return;
    }
    if (mStep == 1 && v->IsPlaying()) {
        Stay();
        return;
    }
    // After the wait, or at once, the voice name is cleared and the voice stopped. The command
    // then goes on, and the small setting is turned off.
    mpMesWnd->SetOutVFName("");
    v->Stop();
    mStep = 0;
    GoOn();
    v->SetSmall(false);
}

void CDIBSnrScreen::MoveCmdSELMAKE() {
    Trace("CDIBSnrScreen::MoveCmdSELMAKE");
    if (!CheckCount("SELMAKE", 9, 9)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t v[9];
    for (int i = 0; i < 9; ++i)
        if (!ReadNum("SELMAKE", p, i + 1, v[i])) return;
    // The slot index must be 0 to kSelMax-1. The other eight numbers are passed unchecked: a
    // switch, two numbers and a five-number array.
    if (!CheckRange("SELMAKE", 1, v[0], 0, CDIBMesWnd::kSelMax - 1)) return;
    mpMesWnd->MakeSelData(v[0], v[1] != 0, v[2], v[3], v + 4);
    GoOn();
}

void CDIBSnrScreen::MoveCmdSELRUN() {
    Trace("CDIBSnrScreen::MoveCmdSELRUN");
    if (mStep == 0) {
        if (!CheckCount("SELRUN", 4, 4)) return;
        SnrParam p = mpBuffer->GetParam();
        int32_t var, count;
        std::string parts, hit;
        if (!ReadNum("SELRUN", p, 1, var) || !ReadNum("SELRUN", p, 2, count) || !ReadText("SELRUN", p, 3, parts) ||
            !ReadText("SELRUN", p, 4, hit))
            return;
        // The choice count must be 1 to kSelMax, and parameter 1 must name a valid variable.
        if (!CheckVar("SELRUN", 1, var) || !CheckRange("SELRUN", 2, count, 1, CDIBMesWnd::kSelMax)) return;
        if (WaitWindowOpen()) return;
        if (!mpMesWnd->IsOpen()) {
            ErrorMsg("SELRUN", "メッセージウィンドウが開いている時のみ有効です。", true);
            return;
        }
        // When none of the first `count` choices is enabled, the variable gets -1 and no choice is
        // shown.
        if (!mpMesWnd->HasEnabledChoice(count)) {
            // Nothing could ever be chosen: the story goes on with -1.
            SetValue(var, -1);
            GoOn();
            return;
        }
        // If the choice controls cannot be made, the game halts.
        if (!mpMesWnd->SelectStart(var, count, parts.c_str(), hit.c_str())) {
            gpMainWindow->ErrorETC("CDIBMesWnd", "MakeControl()");
            Halt();
            return;
        }
        // From step 1 on, the command waits until the window is no longer active, then resets
        // mStep and goes on.
        mStep = 1;
        mCmdContinue = true;
        return;
    }
    if (mpMesWnd->IsActive()) {
        Stay();
        return;
    }
    mStep = 0;
    GoOn();
}

void CDIBSnrScreen::MoveCmdSELECT() {
    Trace("CDIBSnrScreen::MoveCmdSELECT");
    const int count = mpBuffer->GetNumParam();
    // Accepts 4 to 19 parameters, so 1 to 16 items after the variable, the picture name and the
    // item count.
    if (count < 4 || count > 19) {
        ErrorNumParam("SELECT", count);
        return;
    }
    SnrParam p = mpBuffer->GetParam();
    int32_t var, items;
    std::string bg;
    if (!ReadNum("SELECT", p, 1, var) || !ReadText("SELECT", p, 2, bg) || !ReadNum("SELECT", p, 3, items)) return;
    // The count parameter must match the items given. For example, 6 parameters need an item count
    // of 3, read from parameters 4, 5 and 6.
    if (items != count - 3) {
        ErrorNumParam("SELECT", count);
        return;
    }
    if (!CheckVar("SELECT", 1, var)) return;
    SelectRecord rec;
    rec.valNo = var;
    // The copy leaves the last byte of the picture name zero, so the name stays terminated.
    std::strncpy(rec.bgName.data(), bg.c_str(), rec.bgName.size() - 1);
    rec.count = items;
    for (int i = 0; i < items; ++i) {
        if (!ReadNum("SELECT", p, 4 + i, rec.items[size_t(i)])) return;
        // Each item must lie within 0 to kSelItemCount-1.
        if (!CheckRange("SELECT", 4 + i, rec.items[size_t(i)], 0, CSaveData::kSelItemCount - 1)) return;
    }
    auto screen = flow::Make<CDIBSelectScreen>(this, rec);
    const bool made = screen != nullptr;
    flow::Push(std::move(screen), flow::Fade(300));  // one that cannot be made ends the game
    // If the select screen could not be made, the screen halts and stays.
    if (!made) {
        mHalted = true;
        Stay();
        return;
    }
    NextFrame();
}

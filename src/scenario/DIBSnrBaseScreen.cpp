/*
 * Runs a compiled scenario one frame at a time. Initialize binds the save data's variables and
 * strings to a new command buffer and layer screen, and ReadScenario or LoadState later swaps in
 * another buffer and its optional line map. Each frame, Move latches keys, advances the timed wait
 * and dispatches commands through RunCommand until a handler stops the chain, the scenario halts,
 * or the time or count limit is reached. Handlers finish through GoOn, NextFrame, Stay or
 * PassOver, which move the read position and set mCmdContinue for Move's loop. Fatal reports and
 * END set mHalted and close the window.
 */
#include "scenario/DIBSnrBaseScreen.h"

#include <cstring>

#include "game/Input.h"
#include "platform/Platform.h"
#include "platform/Sjis.h"
#include "base/ByteIO.h"
#include "resource/FileJoin.h"
#include "save/SaveData.h"
#include "sound/BGMBuffer.h"
#include "scenario/DIBSnrVVram.h"
#include "shell/MainWindow.h"
#include "scenario/DebugMonitor.h"
#include "base/Trace.h"

namespace {

// Yields the monitor only once it is loaded, so callers test a single pointer; null means no
// monitor events are sent.
CDebugMonitor* Monitor() {
    CDebugMonitor* m = gpMainWindow->GetDebugMonitor();
    return m->IsLoaded() ? m : nullptr;
}

}  // namespace

CDIBSnrBaseScreen::CDIBSnrBaseScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBSnrBaseScreen::CDIBSnrBaseScreen");
}

CDIBSnrBaseScreen::~CDIBSnrBaseScreen() {
    Trace("CDIBSnrBaseScreen::~CDIBSnrBaseScreen");
    // Frees the layer screen and command buffer also when Initialize never finished.
    Release();
}

bool CDIBSnrBaseScreen::Initialize() {
    Trace("CDIBSnrBaseScreen::Initialize");
    return Initialize(nullptr);
}

bool CDIBSnrBaseScreen::Initialize(const uint8_t* record) {
    Trace("CDIBSnrBaseScreen::Initialize");
    // Release first, so a second Initialize drops the previous buffer and layer screen before
    // building new ones.
    Release();
    if (!CBaseGame::Initialize()) return false;
    // record must hold at least kInitRecordSize (328) bytes; exactly that many are copied.
    if (record)
        std::memcpy(mInitRecord.data(), record, kInitRecordSize);
    else
        mInitRecord.fill(0);
    // The save data belongs to the main window; this screen only keeps the pointer.
    mpSave = gpMainWindow->GetSaveData();
    // A new story (not a replay opened from another screen) starts with the
    // game's variables cleared; the global ones (1000..1999) and the strings stay.
    if (!GetParent()) std::fill_n(mpSave->mValues.begin(), CSaveData::kGameValueCount, 0);
    // The monitor hears every game variable, including the freshly zeroed ones, so its view
    // matches the save data from the start.
    if (CDebugMonitor* m = Monitor())
        for (int i = 0; i < CSaveData::kGameValueCount; ++i) m->OVDOnUpdateValue(i, mpSave->mValues[size_t(i)]);

    mpVVram = std::make_unique<CDIBSnrVVram>();
    // On failure mpBuffer is still null from Release, so Move runs no commands on this screen.
    if (!mpVVram->Initialize()) {
        gpMainWindow->ErrorETC("CDIBSnrBaseScreen", "mpVVram");
        return false;
    }
    mpBuffer = std::make_unique<CSnrBuffer>();
    mpBuffer->Initialize();
    // The buffer is bound to the save data's variable and string tables; the binding is repeated
    // wherever mpBuffer is replaced (ReadScenario, LoadState).
    mpBuffer->SetValList(mpSave->mValues);
    for (int i = 0; i < CSaveData::kStringCount; ++i) mpBuffer->SetStrList(i, mpSave->mStrings[size_t(i)].data());
    // Clears interpreter state: no chained command, no timed wait, no latched keys, not halted,
    // step 0.
    mCmdContinue = false;
    mWaitLimit = 0;
    mWaitElapsed = 0;
    mInputTrigger.fill(0);
    mHalted = false;
    mStep = 0;
    mActive = true;
    return true;
}

void CDIBSnrBaseScreen::Release() {
    Trace("CDIBSnrBaseScreen::Release");
    CDIBBaseScreen::Release();
    mpVVram.reset();
    mpBuffer.reset();
    // No voice of this screen lowers the music any more.
    gpMainWindow->GetBGMBuffer()->mSmall = false;
}

bool CDIBSnrBaseScreen::Save(int32_t loadPoint) {
    Trace("CDIBSnrBaseScreen::Save");
    return true;
}

bool CDIBSnrBaseScreen::Load(const uint8_t* source) {
    Trace("CDIBSnrBaseScreen::Load");
    return true;
}

bool CDIBSnrBaseScreen::ReadScenario(const char* name) {
    Trace("CDIBSnrBaseScreen::ReadScenario");
    // Fails before touching anything when Initialize has not built a buffer or no name is given.
    if (!mpBuffer || !name) return false;
    // Read into a new buffer first, so that a file that cannot be read leaves
    // the running scenario untouched.
    auto buffer = std::make_unique<CSnrBuffer>();
    buffer->Initialize();
    // A failed read returns here, leaving the old buffer, line map and scenario name in place.
    if (!buffer->Read(name)) return false;
    buffer->SetValList(mpSave->mValues);
    for (int i = 0; i < CSaveData::kStringCount; ++i) buffer->SetStrList(i, mpSave->mStrings[size_t(i)].data());
    mpBuffer = std::move(buffer);
    // The line map may be absent, which leaves mpLineMap null and error reports without a script
    // place.
    ReadLineMap(name);
    mpSave->mScenarioName.fill(0);
    // Copying size-1 bytes into a zero-filled array keeps the last byte zero, so an overlong name
    // is cut but stays terminated.
    std::strncpy(mpSave->mScenarioName.data(), mpBuffer->GetName(), mpSave->mScenarioName.size() - 1);
    if (CDebugMonitor* m = Monitor()) m->OVDOnSnrFileChange(mpBuffer->GetName());
    // The new scenario's first command starts at step 0 even if the old one was mid-wait.
    mStep = 0;
    return true;
}

std::unique_ptr<CDIBSnrBaseScreen> CDIBSnrBaseScreen::CreateForScenario(const char* name) {
    Trace("CDIBSnrBaseScreen::CreateForScenario");
    // A null parent makes Initialize clear the game variables, as for a new story.
    auto screen = std::make_unique<CDIBSnrBaseScreen>(nullptr);
    // Returns null here without the read report.
    if (!screen->Initialize()) return nullptr;
    if (!screen->ReadScenario(name)) {
        gpMainWindow->ErrorRead("CDIBSnrBaseScreen", name);
        return nullptr;
    }
    return screen;
}

void CDIBSnrBaseScreen::Move() {
    Trace("CDIBSnrBaseScreen::Move");
    const uint32_t start = plat::Now();
    // Entry i is the key for latch i of the Latch enum, so the order must match kLatchLeft through
    // kLatchSpace.
    static constexpr int kKeys[kLatchCount] = {plat::VK_LBUTTON, plat::VK_RBUTTON, plat::VK_RETURN, plat::VK_ESCAPE,
                                               plat::VK_SPACE};
    const CInput* input = gpMainWindow->GetInput();
    for (int i = 0; i < kLatchCount; ++i)
        if (input->keys[size_t(kKeys[i])].pressed) mInputTrigger[size_t(i)] = 1;
    // Counting runs only while a limit is set and not yet reached; kNoLimit turns it off. It can
    // overshoot by one frame: limit 100, elapsed 90, move time 16 gives 106.
    if (mWaitLimit != kNoLimit && mWaitElapsed < mWaitLimit)
        mWaitElapsed += uint32_t(gpMainWindow->GetMoveTime());
    // Cleared here so a Move with no buffer or a halted scenario reports no continuation.
    mCmdContinue = false;
    uint32_t count = 0;
    if (mpBuffer && !mHalted) {
        CDebugMonitor* monitor = Monitor();
        // At least one command runs per Move when the scenario is live.
        for (;;) {
            // Cleared before each command: a handler that sets nothing ends the chain.
            mCmdContinue = false;
            const uint16_t id = mpBuffer->GetCmdID();
            RunCommand(id);
            ++count;
            if (monitor) monitor->OVDOnSnrCmdChange(int32_t(mpBuffer->GetPos()));
            // The count limit ends a chain that never waits even when the clock does not advance.
            if (!mCmdContinue || mHalted || count >= kFrameCommandLimit) break;
            // After quick commands the clock is read every 16th command.
            if ((!IsQuickCommand(id) || (count & 15) == 0) && plat::Now() - start > kFrameBudget - 1) break;
        }
    }
    mLastCommandCount = count;
    // The layer screen advances every frame, also while halted or waiting.
    if (mpVVram) mpVVram->Move(mSkipMode);
}

void CDIBSnrBaseScreen::UpdateForcus() {
    Trace("CDIBSnrBaseScreen::UpdateForcus");
    CBaseGame::UpdateForcus();
}

void CDIBSnrBaseScreen::Update() {
    Trace("CDIBSnrBaseScreen::Update");
}

void CDIBSnrBaseScreen::Draw(CDIBImage* target) {
    Trace("CDIBSnrBaseScreen::Draw");
    // Nothing is drawn until Initialize has built the layer screen.
    if (mpVVram) mpVVram->Draw(target);
}

void CDIBSnrBaseScreen::CopyImage(CDIBImage* target) {
    Trace("CDIBSnrBaseScreen::CopyImage");
    if (mpVVram) mpVVram->Blt(target);
}

// ---- error reports ------------------------------------------------------------

void CDIBSnrBaseScreen::Halt() {
    Trace("CDIBSnrBaseScreen::Halt");
    // mHalted ends Move's current chain right after this command and keeps later frames from
    // running any.
    mHalted = true;
    mCmdContinue = false;
    // true closes without the closing question.
    gpMainWindow->CloseWindow(true);
}

// Every report names the script line of the command when the game carries
// the line maps its builder writes; the text before it is the same either way.
void CDIBSnrBaseScreen::ErrorMsg(const char* name, const char* text, bool fatal) {
    Trace("CDIBSnrBaseScreen::ErrorMsg");
    gpMainWindow->ErrorMsg("【%s】%s%s", name, text, ScriptPlace().c_str());
    // A non-fatal report leaves the scenario running.
    if (fatal) Halt();
}

void CDIBSnrBaseScreen::ErrorNumParam(const char* name, int32_t count) {
    Trace("CDIBSnrBaseScreen::ErrorNumParam");
    // The three parameter reports always halt.
    gpMainWindow->ErrorMsg("【%s】パラメータ数が不正エラー(パラメータ数：%d個)%s", name, count, ScriptPlace().c_str());
    Halt();
}

void CDIBSnrBaseScreen::ErrorTypeParam(const char* name, int32_t number) {
    Trace("CDIBSnrBaseScreen::ErrorTypeParam");
    gpMainWindow->ErrorMsg("【%s】パラメータタイプが不正エラー(パラメータ：%d番)%s", name, number, ScriptPlace().c_str());
    Halt();
}

void CDIBSnrBaseScreen::ErrorParam(const char* name, int32_t number) {
    Trace("CDIBSnrBaseScreen::ErrorParam");
    gpMainWindow->ErrorMsg("【%s】パラメータが不正エラー(パラメータ：%d番)%s", name, number, ScriptPlace().c_str());
    Halt();
}

void CDIBSnrBaseScreen::ErrorRead(const char* name, const char* file, bool fatal) {
    Trace("CDIBSnrBaseScreen::ErrorRead");
    // File names come from the scenario in Shift-JIS; the box shows UTF-8.
    const std::string shown = plat::Sjis::ToUtf8(file ? file : "");
    gpMainWindow->ErrorMsg("【%s】読み込みエラー(ファイル名：%s)%s", name, shown.c_str(), ScriptPlace().c_str());
    if (fatal) Halt();
}

void CDIBSnrBaseScreen::ErrorSoundRead(const char* name, const char* file, int archive) {
    Trace("CDIBSnrBaseScreen::ErrorSoundRead");
    // Null and empty names share one key, so only the first of them is reported.
    const std::string key = file ? file : "";
    // Without a sound device nothing is read, so only a file the archive
    // does not hold is known to be wrong.
    if (!gpMainWindow->HasSoundDevice()) {
        // With no sound device, a nonzero OpenMulti result returns without a report; an empty name
        // always goes on to the report.
        if (!key.empty() && gpMainWindow->GetFileJoin(archive)->OpenMulti(key.c_str()) != 0) return;
    }
    // A line played again and again would otherwise stop the game each time.
    if (!mSoundReported.insert(key).second) return;
    // Sound read failures are never fatal.
    ErrorRead(name, file, false);
}

void CDIBSnrBaseScreen::ReadLineMap(const char* name) {
    Trace("CDIBSnrBaseScreen::ReadLineMap");
    // Reset first, so a scenario without a readable map never reports lines from the previous
    // scenario's map.
    mpLineMap.reset();
    std::vector<uint8_t> bytes;
    if (!name || !gpMainWindow->GetFileJoin(kMsdArchive)->ReadWhole(CSnrLineMap::MapName(name).c_str(), bytes)) return;
    auto map = std::make_unique<CSnrLineMap>();
    // A map whose bytes fail to parse is dropped.
    if (map->Read(bytes)) mpLineMap = std::move(map);
}

std::string CDIBSnrBaseScreen::ScriptPlace() const {
    Trace("CDIBSnrBaseScreen::ScriptPlace");
    if (!mpLineMap || !mpBuffer) return "";
    const std::string place = mpLineMap->Find(mpBuffer->GetPos());
    // An empty result from Find adds no suffix.
    return place.empty() ? "" : "\n(" + place + ")";
}

void CDIBSnrBaseScreen::MoveCmdUnknow() {
    Trace("CDIBSnrBaseScreen::MoveCmdUnknow");
    // An unknown command is fatal.
    ErrorMsg("未知のコマンド", "コマンドシークエラー", true);
}

void CDIBSnrBaseScreen::MoveCmdEND() {
    Trace("CDIBSnrBaseScreen::MoveCmdEND");
    // Stops like Halt, but also clears mActive and, through Stay, ends this frame's chain.
    mHalted = true;
    gpMainWindow->CloseWindow(true);
    mActive = false;
    Stay();
}

// ---- helpers ----------------------------------------------------------------------

void CDIBSnrBaseScreen::GoOn() {
    Trace("CDIBSnrBaseScreen::GoOn");
    // Advances past the current command and chains the next one within this Move, subject to the
    // time and count limits.
    mpBuffer->NextCommand();
    mCmdContinue = true;
}

void CDIBSnrBaseScreen::NextFrame() {
    Trace("CDIBSnrBaseScreen::NextFrame");
    // Advances but ends the chain; the next command runs in the next Move.
    mpBuffer->NextCommand();
    mCmdContinue = false;
}

// Keeps the read position, so the same command runs again next frame; waiting commands poll this
// way.
void CDIBSnrBaseScreen::Stay() { mCmdContinue = false; }

void CDIBSnrBaseScreen::PassOver() {
    Trace("CDIBSnrBaseScreen::PassOver");
    mStep = 0;
    NextFrame();
}

bool CDIBSnrBaseScreen::CheckCount(const char* name, int lo, int hi) {
    Trace("CDIBSnrBaseScreen::CheckCount");
    // Bounds are inclusive: with lo 2 and hi 3, four parameters give ErrorNumParam(name, 4), a
    // halt and false.
    const int n = mpBuffer->GetNumParam();
    if (n >= lo && n <= hi) return true;
    ErrorNumParam(name, n);
    return false;
}

bool CDIBSnrBaseScreen::ReadNum(const char* name, SnrParam& p, int number, int32_t& out) {
    Trace("CDIBSnrBaseScreen::ReadNum");
    // On a type mismatch p is not advanced and the scenario halts.
    if (mpBuffer->IsStringParam(p)) {
        ErrorTypeParam(name, number);
        return false;
    }
    out = mpBuffer->GetValueParam(p);
    p = mpBuffer->NextParam(p);
    return true;
}

bool CDIBSnrBaseScreen::ReadText(const char* name, SnrParam& p, int number, std::string& out) {
    Trace("CDIBSnrBaseScreen::ReadText");
    if (!mpBuffer->IsStringParam(p)) {
        ErrorTypeParam(name, number);
        return false;
    }
    out = mpBuffer->GetStringParam(p);
    p = mpBuffer->NextParam(p);
    return true;
}

bool CDIBSnrBaseScreen::CheckRange(const char* name, int number, int32_t value, int32_t lo, int32_t hi) {
    Trace("CDIBSnrBaseScreen::CheckRange");
    // Inclusive range: with lo 0 and hi 99, 99 passes and 100 halts through ErrorParam.
    if (value >= lo && value <= hi) return true;
    ErrorParam(name, number);
    return false;
}

bool CDIBSnrBaseScreen::Jump(const char* name, int number, int32_t label) {
    Trace("CDIBSnrBaseScreen::Jump");
    if (mpBuffer->JumpToLabel(label)) return true;
    ErrorParam(name, number);
    return false;
}

void CDIBSnrBaseScreen::SetValue(int32_t index, int32_t value) {
    Trace("CDIBSnrBaseScreen::SetValue");
    // The index is used as given, so it must already lie within mValues.
    mpSave->mValues[size_t(index)] = value;
    // Every write is passed to the monitor when one is loaded.
    if (CDebugMonitor* m = Monitor()) m->OVDOnUpdateValue(index, value);
}

// ---- saved state -----------------------------------------------------------------

uint8_t* CDIBSnrBaseScreen::SaveState(std::span<uint8_t> dest) const {
    Trace("CDIBSnrBaseScreen::SaveState");
    if (!mpBuffer) return nullptr;
    return mpBuffer->Save(dest);
}

const uint8_t* CDIBSnrBaseScreen::LoadState(std::span<const uint8_t> src, int32_t loadPoint) {
    Trace("CDIBSnrBaseScreen::LoadState");
    if (!mpBuffer) return nullptr;
    // A null from the buffer returns before any state here changes.
    const uint8_t* p = mpBuffer->Load(src);
    if (!p) return nullptr;
    // Re-read because the loaded block may name a different scenario.
    ReadLineMap(mpBuffer->GetName());
    mpBuffer->SetValList(mpSave->mValues);
    for (int i = 0; i < CSaveData::kStringCount; ++i) mpBuffer->SetStrList(i, mpSave->mStrings[size_t(i)].data());
    // The story resumes at the load point the game was saved after.
    if (loadPoint != kStartLoadPoint && !mpBuffer->JumpToLoadPoint(0, loadPoint)) return nullptr;
    mpSave->mScenarioName.fill(0);
    std::strncpy(mpSave->mScenarioName.data(), mpBuffer->GetName(), mpSave->mScenarioName.size() - 1);
    // Resets step, latches and chaining so the restored command starts fresh.
    mStep = 0;
    mInputTrigger.fill(0);
    mCmdContinue = false;
    return p;
}

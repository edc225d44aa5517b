// Music, voice and sound-effect commands of the interpreter. They drive the
// main window's three players and the save data's music-name, voice-prefix
// and effect-handle tables; the waiting forms keep step 1 until the sound
// condition is met. With no sound device the players refuse every file: the
// commands then pass quietly, the game runs silent.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "game/Input.h"
#include "save/SaveData.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"
#include "sound/BGMBuffer.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"

namespace {

// The last valid index of the music-name, voice-prefix and effect-handle tables, used in every
// range check here.
constexpr int32_t kLastTable = CSaveData::kTableCount - 1;

// Each helper asks the main window again on every call.
CBGMBuffer* Music() { return gpMainWindow->GetBGMBuffer(); }
CVoiceBuffer* Voice() { return gpMainWindow->GetVoiceBuffer(); }
CSEBuffer* Effects() { return gpMainWindow->GetSEBuffer(); }

// The wait skip: an advance key pressed, skip mode, Ctrl held or effects off.
bool WaitSkip(bool skipMode, const CSaveData* save) {
    // Skip mode wins at once; otherwise the advance or skip-all key, and then the save data's
    // noneEffect setting, decide.
    if (skipMode) return true;
    const CInput* in = gpMainWindow->GetInput();
    if (in->CheckKeyTbl(keytbl::kNext) || in->CheckKeyTbl(keytbl::kSkipAll)) return true;
    return save->mConfigEx.noneEffect != 0;
}

// Copies a script text into a 64-byte table entry, cut to 63 bytes.
void StoreName(CSaveData::Name& entry, const std::string& text) {
    // Zeroing first leaves the end of the entry zero, and at most size-1 bytes are copied, so the
    // last byte always stays 0. A 70-byte text keeps its first 63 bytes.
    entry.fill(0);
    std::memcpy(entry.data(), text.data(), std::min(text.size(), entry.size() - 1));
}

std::string TableName(const CSaveData::Name& entry) {
    const std::string_view all(entry.data(), entry.size());
    // When the entry has no zero byte, find returns npos and the whole entry is used.
    return std::string(all.substr(0, all.find('\0')));
}

// Finishes a running fade of the music at once. Only while one runs: the
// player keeps the flag until its next fade otherwise.
void SkipMusicFade(CBGMBuffer* bgm) {
    if (bgm->mPlaying && bgm->mFadeMode != 0) bgm->mSkipFade = true;
}

}  // namespace

// ---- music ------------------------------------------------------------------------

void CDIBSnrBaseScreen::MoveCmdBGMLIST() {
    Trace("CDIBSnrBaseScreen::MoveCmdBGMLIST");
    if (!CheckCount("BGMLIST", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t number;
    std::string name;
    if (!ReadNum("BGMLIST", p, 1, number) || !ReadText("BGMLIST", p, 2, name)) return;
    if (!CheckRange("BGMLIST", 1, number, 0, kLastTable)) return;
    StoreName(mpSave->mBGMNames[size_t(number)], name);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdBGMPLAY() {
    Trace("CDIBSnrBaseScreen::MoveCmdBGMPLAY");
    if (!CheckCount("BGMPLAY", 4, 4)) return;
    SnrParam p = mpBuffer->GetParam();
    std::string name;
    // The type of parameter 1 decides the source: a text is the file name, and a number picks a
    // BGMLIST entry.
    if (mpBuffer->IsStringParam(p)) {
        if (!ReadText("BGMPLAY", p, 1, name)) return;
    } else {
        int32_t number;
        if (!ReadNum("BGMPLAY", p, 1, number) || !CheckRange("BGMPLAY", 1, number, 0, kLastTable)) return;
        name = TableName(mpSave->mBGMNames[size_t(number)]);
    }
    int32_t wait, loop, fade;
    if (!ReadNum("BGMPLAY", p, 2, wait) || !ReadNum("BGMPLAY", p, 3, loop) || !ReadNum("BGMPLAY", p, 4, fade)) return;
    // The skip state is taken once per call of the command, and both lambdas read this same value.
    const bool skip = WaitSkip(mSkipMode, mpSave);
    CBGMBuffer* bgm = Music();
    // The lambdas capture locals by reference, so they may be used only while this call of
    // WaitCommand runs.
    WaitCommand(
        [&] {
            // On a skip, the music starts without a fade and the command does not wait.
            if (skip) {
                wait = 0;
                fade = 0;
            }
            if (!bgm->Read(name.c_str())) {
                ErrorSoundRead("BGMPLAY", name.c_str(), kBgmArchive);
                return WaitStart::kFinished;
            }
            // The && binds before ?:, so Play always runs and the wait starts only when Play
            // succeeds and wait is nonzero.
            return bgm->Play(fade, loop != 0) && wait != 0 ? WaitStart::kWait : WaitStart::kFinished;
        },
        [&] {
            if (skip) SkipMusicFade(bgm);
            // A piece that ends or is stopped while it fades in ends the wait too.
            return bgm->mPlaying && bgm->mFadeMode == 1;
        });
}

void CDIBSnrBaseScreen::MoveCmdBGMSTOP() {
    Trace("CDIBSnrBaseScreen::MoveCmdBGMSTOP");
    if (!CheckCount("BGMSTOP", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t wait, fade;
    if (!ReadNum("BGMSTOP", p, 1, wait) || !ReadNum("BGMSTOP", p, 2, fade)) return;
    const bool skip = WaitSkip(mSkipMode, mpSave);
    CBGMBuffer* bgm = Music();
    WaitCommand(
        [&] {
            if (skip) {
                wait = 0;
                fade = 0;
            }
            // Stop is called even when no music plays.
            bgm->Stop(fade);
            return wait != 0 ? WaitStart::kWait : WaitStart::kFinished;
        },
        [&] {
            if (skip) SkipMusicFade(bgm);
            // Either a running mode-2 fade or playing music keeps the wait going.
            return bgm->mFadeMode == 2 || bgm->mPlaying;
        });
}

void CDIBSnrBaseScreen::MoveCmdBGMWAIT() {
    Trace("CDIBSnrBaseScreen::MoveCmdBGMWAIT");
    if (!CheckCount("BGMWAIT", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t kind;
    if (!ReadNum("BGMWAIT", p, 1, kind) || !CheckRange("BGMWAIT", 1, kind, 0, 1)) return;
    CBGMBuffer* bgm = Music();
    if (WaitSkip(mSkipMode, mpSave)) SkipMusicFade(bgm);
    // Kind 0 waits out fade mode 1 and kind 1 waits out mode 2. Music that is not playing ends the
    // wait at once.
    if (bgm->mPlaying && bgm->mFadeMode == (kind == 0 ? 1 : 2)) {
        Stay();
        return;
    }
    NextFrame();
}

// ---- voice ------------------------------------------------------------------------

void CDIBSnrBaseScreen::MoveCmdVOICELIST() {
    Trace("CDIBSnrBaseScreen::MoveCmdVOICELIST");
    if (!CheckCount("VOICELIST", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t number;
    std::string prefix;
    if (!ReadNum("VOICELIST", p, 1, number) || !ReadText("VOICELIST", p, 2, prefix)) return;
    if (!CheckRange("VOICELIST", 1, number, 0, kLastTable)) return;
    StoreName(mpSave->mVoiceLists[size_t(number)], prefix);
    GoOn();
}

void CDIBSnrBaseScreen::MoveCmdVOICEPLAY() {
    Trace("CDIBSnrBaseScreen::MoveCmdVOICEPLAY");
    SnrParam p = mpBuffer->GetParam();
    const bool byName = mpBuffer->IsStringParam(p);
    // A text first parameter means 2 parameters (file, wait); a number means 3 (list, number,
    // wait).
    if (!CheckCount("VOICEPLAY", byName ? 2 : 3, byName ? 2 : 3)) return;
    std::string file;
    if (byName) {
        if (!ReadText("VOICEPLAY", p, 1, file)) return;
    } else {
        int32_t list, number;
        if (!ReadNum("VOICEPLAY", p, 1, list) || !CheckRange("VOICEPLAY", 1, list, 0, kLastTable)) return;
        if (!ReadNum("VOICEPLAY", p, 2, number)) return;
        char digits[16];
        // The prefix is followed by the number in at least four digits: 12 gives "0012", 12345
        // gives "12345" and -5 gives "-005".
        std::snprintf(digits, sizeof digits, "%04d", int(number));
        file = TableName(mpSave->mVoiceLists[size_t(list)]) + digits;
    }
    int32_t wait;
    // The wait flag is the last parameter, 2 or 3 depending on the form.
    if (!ReadNum("VOICEPLAY", p, byName ? 2 : 3, wait)) return;
    const bool skip = WaitSkip(mSkipMode, mpSave);
    CVoiceBuffer* voice = Voice();
    WaitCommand(
        [&] {
            // A line skipped over is not played at all.
            if (skip) return WaitStart::kFinished;
            if (!voice->Read(file.c_str())) {
                ErrorSoundRead("VOICEPLAY", file.c_str(), kVoiceArchive);
                return WaitStart::kFinished;
            }
            // Voices always play once from the start, without a fade or a loop.
            voice->Play(0, false);
            return wait != 0 ? WaitStart::kWait : WaitStart::kFinished;
        },
        [&] {
            // On a skip, every check stops the voice again before reading mPlaying.
            if (skip) voice->Stop(0);
            return voice->mPlaying.load();
        });
}

void CDIBSnrBaseScreen::MoveCmdVOICESTOP() {
    Trace("CDIBSnrBaseScreen::MoveCmdVOICESTOP");
    if (!CheckCount("VOICESTOP", 0, 0)) return;
    Voice()->Stop(0);
    mStep = 0;
    NextFrame();
}

void CDIBSnrBaseScreen::MoveCmdVOICEWAIT() {
    Trace("CDIBSnrBaseScreen::MoveCmdVOICEWAIT");
    if (!CheckCount("VOICEWAIT", 0, 0)) return;
    CVoiceBuffer* voice = Voice();
    // A skip stops the voice before the check, so the wait ends as soon as the player no longer
    // reports playing.
    if (WaitSkip(mSkipMode, mpSave)) voice->Stop(0);
    if (voice->mPlaying) {
        Stay();
        return;
    }
    NextFrame();
}

// ---- sound effects ------------------------------------------------------------------

void CDIBSnrBaseScreen::MoveCmdSEREAD() {
    Trace("CDIBSnrBaseScreen::MoveCmdSEREAD");
    if (!CheckCount("SEREAD", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t slot;
    std::string file;
    if (!ReadNum("SEREAD", p, 1, slot) || !ReadText("SEREAD", p, 2, file)) return;
    if (!CheckRange("SEREAD", 1, slot, 0, kLastTable)) return;
    CSEBuffer* se = Effects();
    int32_t& handle = mpSave->mSEHandles[size_t(slot)];
    // Only positive handles are freed, so an empty slot (0) is never passed to Free.
    if (handle > 0) se->Free(handle);
    handle = se->Read(file.c_str());
    // A failed read stores 0 as well, so the slot then reads as empty to SEPLAY, SESTOP and
    // SEWAIT.
    if (handle == 0) ErrorSoundRead("SEREAD", file.c_str(), kSeArchive);
    mStep = 0;
    NextFrame();
}

void CDIBSnrBaseScreen::MoveCmdSEFREE() {
    Trace("CDIBSnrBaseScreen::MoveCmdSEFREE");
    if (!CheckCount("SEFREE", 1, 1)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t slot;
    if (!ReadNum("SEFREE", p, 1, slot) || !CheckRange("SEFREE", 1, slot, 0, kLastTable)) return;
    int32_t& handle = mpSave->mSEHandles[size_t(slot)];
    if (handle > 0) Effects()->Free(handle);
    handle = 0;
    mStep = 0;
    NextFrame();
}

void CDIBSnrBaseScreen::MoveCmdSEPLAY() {
    Trace("CDIBSnrBaseScreen::MoveCmdSEPLAY");
    SnrParam p = mpBuffer->GetParam();
    const bool byName = mpBuffer->IsStringParam(p);
    // A text first parameter means 3 parameters (file, fade, wait) and no loop; a number means 4
    // (slot, fade, wait, loop).
    if (!CheckCount("SEPLAY", byName ? 3 : 4, byName ? 3 : 4)) return;
    std::string file;
    int32_t slot = 0, fade, wait, loop = 0;
    if (byName) {
        if (!ReadText("SEPLAY", p, 1, file)) return;
    } else if (!ReadNum("SEPLAY", p, 1, slot) || !CheckRange("SEPLAY", 1, slot, 0, kLastTable)) {
        return;
    }
    if (!ReadNum("SEPLAY", p, 2, fade) || !ReadNum("SEPLAY", p, 3, wait)) return;
    if (!byName && !ReadNum("SEPLAY", p, 4, loop)) return;
    const bool skip = WaitSkip(mSkipMode, mpSave);
    CSEBuffer* se = Effects();
    WaitCommand(
        [&] {
            if (skip) fade = 0;
            bool started = false;
            if (byName) {
                // The handle is kept in a member so that the wait lambda can find it on later
                // calls.
                mSEAutoHandle = se->PlayAutoFree(file.c_str(), fade);
                if (mSEAutoHandle == 0) ErrorSoundRead("SEPLAY", file.c_str(), kSeArchive);
                // Only a handle of 0 is reported; a negative handle is not reported, but it does
                // not count as started either.
                started = mSEAutoHandle > 0;
            } else {
                started = se->Play(mpSave->mSEHandles[size_t(slot)], fade, loop != 0);
            }
            // Nothing started (an empty slot, a file that cannot be read): no wait.
            return wait != 0 && started ? WaitStart::kWait : WaitStart::kFinished;
        },
        [&] {
            // The slot handle is read again from the save data on each check.
            const int32_t handle = byName ? mSEAutoHandle : mpSave->mSEHandles[size_t(slot)];
            if (skip && handle > 0) se->SetSkipFade(handle);
            // Waits while the effect's fade mode is 1.
            return handle > 0 && se->GetFadeMode(handle) == 1;
        });
}

void CDIBSnrBaseScreen::MoveCmdSESTOP() {
    Trace("CDIBSnrBaseScreen::MoveCmdSESTOP");
    if (!CheckCount("SESTOP", 3, 3)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t slot, fade, wait;
    if (!ReadNum("SESTOP", p, 1, slot) || !ReadNum("SESTOP", p, 2, fade) || !ReadNum("SESTOP", p, 3, wait)) return;
    if (!CheckRange("SESTOP", 1, slot, 0, kLastTable)) return;
    const bool skip = WaitSkip(mSkipMode, mpSave);
    CSEBuffer* se = Effects();
    // The handle is taken once here; both lambdas use this copy.
    const int32_t handle = mpSave->mSEHandles[size_t(slot)];
    WaitCommand(
        [&] {
            if (skip) fade = 0;
            // An empty slot stops nothing, and its wait check returns false at once.
            if (handle > 0) se->Stop(handle, fade);
            return wait != 0 ? WaitStart::kWait : WaitStart::kFinished;
        },
        [&] {
            if (skip && handle > 0) se->SetSkipFade(handle);
            return handle > 0 && se->IsPlay(handle);
        });
}

void CDIBSnrBaseScreen::MoveCmdSEWAIT() {
    Trace("CDIBSnrBaseScreen::MoveCmdSEWAIT");
    if (!CheckCount("SEWAIT", 2, 2)) return;
    SnrParam p = mpBuffer->GetParam();
    int32_t slot, kind;
    if (!ReadNum("SEWAIT", p, 1, slot) || !ReadNum("SEWAIT", p, 2, kind)) return;
    if (!CheckRange("SEWAIT", 1, slot, 0, kLastTable)) return;
    // Other kinds would neither act nor finish: the script would stop there.
    if (!CheckRange("SEWAIT", 2, kind, 0, 2)) return;
    const bool skip = WaitSkip(mSkipMode, mpSave);
    CSEBuffer* se = Effects();
    const int32_t handle = mpSave->mSEHandles[size_t(slot)];
    // An empty slot counts as not playing, so every kind ends at once.
    const bool playing = handle > 0 && se->IsPlay(handle);
    // Kind 2 waits for the sound to end, and a skip stops it.
    if (kind == 2) {
        if (!playing) {
            NextFrame();
            return;
        }
        // Stopped now, the wait ends in the next frame.
        if (skip) se->Stop(handle, 0);
        Stay();
        return;
    }
    // Kinds 0 and 1 wait for fade mode 1 and 2, as BGMWAIT does, and a skip finishes the fade.
    if (skip && playing) se->SetSkipFade(handle);
    if (playing && se->GetFadeMode(handle) == (kind == 0 ? 1 : 2)) {
        Stay();
        return;
    }
    NextFrame();
}

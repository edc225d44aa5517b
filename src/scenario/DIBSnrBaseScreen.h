#pragma once
// The screen that runs a compiled scenario: each frame it executes commands
// from the read position, chaining those that finish at once within a 30 ms
// budget, until one has to wait. Every command is a virtual handler, so the
// scenario screen replaces the message, choice, movie and end commands while
// inheriting the rest. Pictures are built in the virtual screen of layers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "game/DIBBaseScreen.h"
#include "format/SnrBuffer.h"
#include "format/SnrLineMap.h"

class CDIBSnrVVram;
class CSaveData;

class CDIBSnrBaseScreen : public CDIBBaseScreen {
public:
    static constexpr size_t kInitRecordSize = 328;
    static constexpr uint32_t kNoLimit = 0xFFFFFFFF;
    static constexpr uint32_t kFrameBudget = 30;  // ms of commands per frame
    // Commands per frame when the clock does not move (the virtual clock of
    // fixed-step runs), so that a scenario that never waits cannot hold the
    // frame; about what 30 ms allow on the real clock.
    static constexpr uint32_t kFrameCommandLimit = 1u << 20;
    enum Latch { kLatchLeft, kLatchRight, kLatchEnter, kLatchEsc, kLatchSpace, kLatchCount };

    explicit CDIBSnrBaseScreen(CBaseGame* parent);
    ~CDIBSnrBaseScreen() override;

    bool Initialize() override;  // with an all-zero record
    void Release() override;
    void Move() override;
    void UpdateForcus() override;
    void Update() override;
    void Draw(CDIBImage* target) override;
    void CopyImage(CDIBImage* target) override;

    virtual bool Initialize(const uint8_t* record);
    virtual bool Save(int32_t loadPoint);
    virtual bool Load(const uint8_t* source);
    virtual void ErrorMsg(const char* name, const char* text, bool fatal);
    virtual void ErrorNumParam(const char* name, int32_t count);
    virtual void ErrorTypeParam(const char* name, int32_t number);
    virtual void ErrorParam(const char* name, int32_t number);
    virtual void ErrorRead(const char* name, const char* file, bool fatal);
    // A music, effect or voice file that could not be read: reported once
    // per name; without a sound device only a file missing from `archive`.
    void ErrorSoundRead(const char* name, const char* file, int archive);
    // The main window's archives by number (DATA, MGD, MSD, SE, BGM, VOICE).
    static constexpr int kMsdArchive = 2, kSeArchive = 3, kBgmArchive = 4, kVoiceArchive = 5;
    virtual void MoveCmdUnknow();
    virtual void MoveCmdEND();
    virtual void MoveCmdLPT();
    virtual void MoveCmdLS();
    virtual void MoveCmdJP();
    virtual void MoveCmdONJP();
    virtual void MoveCmdMOV();
    virtual void MoveCmdIF();
    virtual void MoveCmdATIMES();
    virtual void MoveCmdAWAIT();
    virtual void MoveCmdRANDOM();
    virtual void MoveCmdCMPSTR();
    virtual void MoveCmdIMREAD();
    virtual void MoveCmdIMFREE();
    virtual void MoveCmdLYIMAGE();
    virtual void MoveCmdLYPOS();
    virtual void MoveCmdLYSIZE();
    virtual void MoveCmdLYCOLOR();
    virtual void MoveCmdLYBLEND();
    virtual void MoveCmdLYANTI();
    virtual void MoveCmdLYACTION();
    virtual void MoveCmdLYCAMSTATE();
    virtual void MoveCmdOVERLAP();
    virtual void MoveCmdCAMMOVE();
    virtual void MoveCmdCURSOR();
    virtual void MoveCmdMOVIE();
    virtual void MoveCmdBGMLIST();
    virtual void MoveCmdBGMPLAY();
    virtual void MoveCmdBGMSTOP();
    virtual void MoveCmdBGMWAIT();
    virtual void MoveCmdVOICELIST();
    virtual void MoveCmdVOICEPLAY();
    virtual void MoveCmdVOICESTOP();
    virtual void MoveCmdVOICEWAIT();
    virtual void MoveCmdSEPLAY();
    virtual void MoveCmdSESTOP();
    virtual void MoveCmdSEWAIT();
    virtual void MoveCmdSEREAD();
    virtual void MoveCmdSEFREE();
    virtual void MoveCmdMSG();
    virtual void MoveCmdMWO();
    virtual void MoveCmdMWC();
    virtual void MoveCmdSELECT();
    virtual void MoveCmdCHKSCEXEC();
    virtual void MoveCmdSUBTITLE();
    virtual void MoveCmdSETCGFLAG();
    virtual void MoveCmdSETSCENEFLAG();
    virtual void MoveCmdSETMESSKIP();
    virtual void MoveCmdSELITEM();
    virtual void MoveCmdMESFTSIZE();
    virtual void MoveCmdMESFTCOLOR();
    virtual void MoveCmdMESFTBLOD();
    virtual void MoveCmdMESFTSHADOW();
    virtual void MoveCmdMESTXAREA();
    virtual void MoveCmdMESTXKINSOKU();
    virtual void MoveCmdMESTXDOWN();
    virtual void MoveCmdMESNAME();
    virtual void MoveCmdMESVPLAY();
    virtual void MoveCmdMESVSTOP();
    virtual void MoveCmdMESRUN();
    virtual void MoveCmdBLOGSAVEBEGIN();
    virtual void MoveCmdBLOGSAVEEND();
    virtual void MoveCmdSELMAKE();
    virtual void MoveCmdSELRUN();
    virtual void MoveCmdACTMAKE();
    virtual void MoveCmdACTFREE();
    virtual void MoveCmdACTPLAY();
    virtual void MoveCmdACTSTOP();
    virtual void MoveCmdSCREENACT();
    virtual void MoveCmdSAVESAM();
    virtual void MoveCmdFACE();
    virtual void MoveCmdMOVIEPAUSE();
    virtual void MoveCmdMOVIERATE();
    virtual void MoveCmdMOVIELOOP();

    // Reads the named scenario file from the MSD archive and starts at its
    // first command: the file name becomes the save data's scenario name and
    // the debug monitor hears of it. False (nothing changed) when it cannot
    // be read. Used by LS and by whoever starts a scenario on this screen.
    bool ReadScenario(const char* name);

    // A screen running the named scenario from its first command (the
    // --start-scenario aid), or null after the error report.
    static std::unique_ptr<CDIBSnrBaseScreen> CreateForScenario(const char* name);

    // Runs the command at the read position (dispatch by id through the
    // command list; an id without a handler runs MoveCmdUnknow).
    void RunCommand(uint16_t id);
    // Jumps, branches and variable commands: cheap enough that the frame
    // budget is checked only every 16th of them.
    static bool IsQuickCommand(uint16_t id) {
        const int row = SnrCommandIndex(id);
        return row >= 0 && kSnrCommands[row].quick;
    }

    CDIBSnrVVram* GetVVram() const { return mpVVram.get(); }
    CSnrBuffer* GetBuffer() const { return mpBuffer.get(); }
    CSaveData* GetSaveData() const { return mpSave; }
    bool GetCmdContinue() const { return mCmdContinue; }
    void SetSkipMode(bool skip) { mSkipMode = skip; }
    uint32_t GetWaitLimit() const { return mWaitLimit; }
    uint32_t GetWaitElapsed() const { return mWaitElapsed; }
    const std::array<uint8_t, kLatchCount>& GetInputTrigger() const { return mInputTrigger; }
    // A fatal error or END stopped the scenario; nothing more of it runs.
    bool IsHalted() const { return mHalted; }
    // The number of commands run in the last Move (tests, benchmarks).
    uint32_t GetLastCommandCount() const { return mLastCommandCount; }

    // The load point of a snapshot taken when a story starts: the story
    // resumes at the saved position (its first command), not at an LPT.
    static constexpr int32_t kStartLoadPoint = -1;
    // The interpreter's part of a saved game: the buffer's block (name,
    // position, return stack). The timed-wait pair belongs to it too, but the
    // scenario screen writes and reads the pair in its own block, once.
    uint8_t* SaveState(std::span<uint8_t> dest) const;
    // Reads the buffer's block and moves to `loadPoint` of load-point table 0
    // (kStartLoadPoint: stays at the saved position).
    const uint8_t* LoadState(std::span<const uint8_t> src, int32_t loadPoint);

protected:
    // ---- helpers of the command handlers ----
    // Finishing: advance and continue, advance and stop, or stay.
    void GoOn();
    void NextFrame();
    void Stay();
    // Passes over a command whose handler belongs to a later part of the
    // engine: step 0, advance, next frame.
    void PassOver();

    // What the start of a waiting command asks for.
    enum class WaitStart : uint8_t {
        kFailed,    // an error was reported: neither advance nor wait
        kFinished,  // nothing to wait for: finish at once
        kGoOn,      // nothing to wait for: advance and continue in this frame
        kWait,      // step 1, stay: the wait is looked at next frame
        kWaitNow,   // step 1, and looked at again in this frame
    };
    // The step rule of a waiting command. At step 0 `start` does the
    // command's work and says what follows; at later steps the command stays
    // while `busy` holds, then goes back to step 0 and finishes. `finish`
    // is how it finishes: NextFrame or GoOn.
    template <typename Start, typename Busy>
    void WaitCommand(Start&& start, Busy&& busy,
                     void (CDIBSnrBaseScreen::*finish)() = &CDIBSnrBaseScreen::NextFrame) {
        if (mStep == 0) {
            switch (start()) {
            case WaitStart::kFailed: return;
            case WaitStart::kFinished: (this->*finish)(); return;
            case WaitStart::kGoOn: GoOn(); return;
            case WaitStart::kWait: mStep = 1; Stay(); return;
            case WaitStart::kWaitNow: mStep = 1; mCmdContinue = true; return;
            }
            return;
        }
        if (busy()) {
            Stay();
            return;
        }
        mStep = 0;
        (this->*finish)();
    }

    // The count check: false (after ErrorNumParam) outside lo..hi.
    bool CheckCount(const char* name, int lo, int hi);
    // Reads a number parameter and steps to the next; false after
    // ErrorTypeParam for a text. `number` is the 1-based parameter number.
    bool ReadNum(const char* name, SnrParam& p, int number, int32_t& out);
    // Reads a text parameter into `out` and steps; false after ErrorTypeParam.
    bool ReadText(const char* name, SnrParam& p, int number, std::string& out);
    // Range checks reporting ErrorParam with the parameter number.
    bool CheckRange(const char* name, int number, int32_t value, int32_t lo, int32_t hi);
    bool CheckVar(const char* name, int number, int32_t index) {
        return CheckRange(name, number, index, 0, CSnrBuffer::kValueCount - 1);
    }
    // Jumps to label `label` (parameter `number`); false after ErrorParam.
    bool Jump(const char* name, int number, int32_t label);
    void SetValue(int32_t index, int32_t value);
    // Ends the program after a fatal report: the window closes without the
    // closing question and no further command runs.
    void Halt();
    // Reads the line map beside the scenario `name`, when the game has one.
    void ReadLineMap(const char* name);
    // "\n(file:line)" of the command running, or empty without a line map.
    std::string ScriptPlace() const;

    std::array<uint8_t, kInitRecordSize> mInitRecord {};
    std::unique_ptr<CDIBSnrVVram> mpVVram;
    std::unique_ptr<CSnrBuffer> mpBuffer;
    std::unique_ptr<CSnrLineMap> mpLineMap;  // only for error reports
    std::set<std::string> mSoundReported;    // sound names already reported
    bool mCmdContinue = false;
    bool mSkipMode = false;
    uint32_t mWaitLimit = 0;
    uint32_t mWaitElapsed = 0;
    std::array<uint8_t, kLatchCount> mInputTrigger {};
    CSaveData* mpSave = nullptr;  // the variables and tables (not owned)
    bool mHalted = false;
    uint32_t mLastCommandCount = 0;
    int32_t mSEAutoHandle = 0;  // the last effect SEPLAY played by file name
};

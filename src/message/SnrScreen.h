#pragma once
// The scenario screen of the game: the interpreter joined with the message
// window. It replaces the interpreter's message, choice and end commands,
// saves and restores the text attributes with the game, and loads a save
// slot when it is entered from a load.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "scenario/DIBSnrBaseScreen.h"

class CDIBMesWnd;
class CSpriteCache;

class CDIBSnrScreen : public CDIBSnrBaseScreen {
public:
    static constexpr size_t kSaveBlockSize = 56;
    static constexpr uint16_t kCmdSETCHARID = SnrCmd("SETCHARID");
    // Initialisation record fields.
    enum : size_t { kRecLoadFlag = 0, kRecSlot = 4, kRecFileName = 8, kRecMusic = 264 };

    explicit CDIBSnrScreen(CBaseGame* parent);
    ~CDIBSnrScreen() override;

    using CDIBSnrBaseScreen::Initialize;
    bool Initialize(const uint8_t* record) override;
    void Release() override;
    void Move() override;
    void Draw(CDIBImage* target) override;
    void CopyImage(CDIBImage* target) override;
    void OnChangeScreen1st() override;
    void OnChangeScreen2nd() override;
    bool Save(int32_t loadPoint) override;
    bool Load(const uint8_t* source) override;
    // Reads a snapshot of `size` bytes (Load reads the save data's buffer).
    bool LoadFrom(std::span<const uint8_t> source);

    // An initialisation record for a scenario file, or for a save slot.
    static std::array<uint8_t, kInitRecordSize> MakeRecord(const char* fileName, const char* music = "");
    static std::array<uint8_t, kInitRecordSize> MakeLoadRecord(int32_t slot, const char* music = "");
    // A screen running the named scenario (the title's START, the
    // --start-scenario aid) with the music to go back to at its end, or null
    // after the report. A game without the window's parts image gets the
    // interpreter screen alone.
    static std::unique_ptr<CDIBSnrBaseScreen> CreateForScenario(const char* name, const char* music = "");

    CDIBMesWnd* GetMesWnd() const { return mpMesWnd.get(); }
    // The music to go back to when the story ends (the record's music name).
    std::string GetReturnMusic() const;
    // After a load: the window opens before the next message or choice.
    bool IsOpenOnNeed() const { return mOpenOnNeed; }
    int32_t GetLoadSlot() const { return mLoadSlot; }

    void MoveCmdUnknow() override;
    void MoveCmdEND() override;
    void MoveCmdLPT() override;
    void MoveCmdMSG() override;
    void MoveCmdMWO() override;
    void MoveCmdMWC() override;
    void MoveCmdSELECT() override;
    void MoveCmdMOVIE() override;
    void MoveCmdSETMESSKIP() override;
    void MoveCmdMESFTSIZE() override;
    void MoveCmdMESFTCOLOR() override;
    void MoveCmdMESFTBLOD() override;
    void MoveCmdMESFTSHADOW() override;
    void MoveCmdMESTXAREA() override;
    void MoveCmdMESTXKINSOKU() override;
    void MoveCmdMESTXDOWN() override;
    void MoveCmdMESNAME() override;
    void MoveCmdMESVPLAY() override;
    void MoveCmdMESVSTOP() override;
    void MoveCmdMESRUN() override;
    void MoveCmdSELMAKE() override;
    void MoveCmdSELRUN() override;
    void MoveCmdSETCHARID();

private:
    // The one-number switches and sizes: reads parameter 1 into `out`.
    bool ReadOne(const char* name, int32_t& out);
    bool IsCtrlHeld() const;
    bool IsAdvancePressed() const;
    // After a load the window is closed (the snapshot does not hold its
    // state); the first message, choice or MESRUN opens it, animated, and
    // waits for it: true while it does (the command stays).
    bool WaitWindowOpen();
    // Leaves for the title screen as the story's END does.
    void LeaveStory();
    void ToTitle(const std::string& music);

    int32_t mLoadSlot = -1;
    bool mOpenOnNeed = false;
    bool mLoadFailed = false;
    std::unique_ptr<CDIBMesWnd> mpMesWnd;
};

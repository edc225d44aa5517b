#pragma once
// Everything the game keeps between runs and between sessions of play: the
// player's settings, the scenario's variables, the state of a saved game,
// the read-text flags and the unlock flags of the gallery and scene replay.
//
// Files (in the folder "SAVE" under the installation folder):
//   "GAME%02d.SAV"  one saved game per slot: signature, a block of length L
//                   with sub-title, thumbnail, variables, names and sound
//                   state, then the scrambled scene state of size S;
//   "CONFIG.SAV"    global variables, read-text flags, unlock flags, settings.
// The extended settings live in "Novel.ini" (sections "ConfigEx", "char%03d").
//
// Every file is written to a temporary name and renamed into place, so a
// failed write keeps the previous file and reports false. Files are outside
// data: a file whose sizes disagree with its length is refused whole and
// nothing in memory changes. A refused "CONFIG.SAV" is kept beside the new
// one as "CONFIG.SAV.damaged" (the last one only), so that its flags are not
// lost without a word. Temporary files left by a write that a kill cut short
// are removed at start-up.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "save/SaveRecords.h"

class CDIBImage;
class CDIBSprite;
class CFileJoin;
class CSpriteCache;
namespace plat {
class Profile;
}

// The lists of the extras screen, read at start-up and shared by all.
inline constexpr int kCGGroups = 20;
inline constexpr int kCGRows = 100;
inline constexpr int kCGVariants = 20;
inline constexpr int kSceneGroups = 20;
inline constexpr int kScenesPerGroup = 20;
using ListName = std::array<char, 64>;
extern std::array<std::array<std::array<ListName, kCGVariants>, kCGRows>, kCGGroups> gCGList;
extern std::array<int32_t, kCGGroups> gCGRows;  // rows filled in each group
extern std::array<std::array<ListName, kScenesPerGroup>, kSceneGroups> gSceneList;
extern std::array<int32_t, kSceneGroups> gSceneCount;

class CSaveData {
public:
    static constexpr int kValueCount = 2000;
    static constexpr int kGameValueCount = 1000;  // 0..999 saved with a game
    static constexpr int kStringCount = 256;
    static constexpr int kNameSize = 64;
    static constexpr int kTableCount = 256;  // images, music, effects, voice lists
    static constexpr int kSelItemCount = 256;
    static constexpr int kSceneBufferSize = 1048576;
    static constexpr int kScenarioNameSize = 256;
    static constexpr int kKidokuCount = 1000;
    static constexpr int32_t kMaxKidokuFlag = 1 << 24;  // flags per scenario file
    static constexpr int kThumbWidth = 160;
    static constexpr int kThumbHeight = 120;
    static constexpr int kSignatureSize = 32;

    // Layout of "GAME%02d.SAV" (offsets after the thumbnail are + P).
    static constexpr size_t kSaveHeaderSize = 112;  // signature .. thumbnail height
    static constexpr size_t kSERecordSize = 34;
    static constexpr size_t kSaveBlockFixed = 78642;  // L − P
    // Layout of "CONFIG.SAV".
    static constexpr size_t kKidokuNameField = 256;
    static constexpr size_t kCGFlagCount = size_t(kCGGroups) * kCGRows * kCGVariants;
    static constexpr size_t kSceneFlagCount = size_t(kSceneGroups) * kScenesPerGroup;
    static constexpr size_t kConfigFileFixed = 44436;  // without the read-text records

    using Name = std::array<char, kNameSize>;

    CSaveData();
    virtual ~CSaveData();
    CSaveData(const CSaveData&) = delete;
    CSaveData& operator=(const CSaveData&) = delete;

    virtual bool Initialize();
    virtual void Release();

    // Saved games.
    bool SaveGame(int slot);
    bool LoadGame(int slot);
    // The slot's sub-title (64 bytes at `text`), optionally its thumbnail
    // (owned by the caller) and last-write time (seconds since 1970, UTC).
    // False, with the outputs cleared, unless the file exists and is whole.
    bool GetSubTitle(int slot, char* text, std::unique_ptr<CDIBImage>* image, int64_t* time);
    // The slot's file is whole: LoadGame would take it. Changes nothing.
    bool CheckGame(int slot) const;
    // Makes the next save's thumbnail from the picture of the current screen.
    bool CreateSaveSum(CDIBImage* source);

    // "CONFIG.SAV".
    bool SaveConfig();
    bool LoadConfig();
    // "Novel.ini": the extended settings from and into the settings file the
    // main window holds in memory, every value within what its user can hold.
    void ReadConfigEx(const plat::Profile& ini);
    void PutConfigEx(plat::Profile& ini) const;
    // The same over the file itself (one read; WriteConfigEx one write).
    void ReadConfigEx();
    bool WriteConfigEx();

    // Read-text flags of the scenario file `mScenarioName`.
    KidokuEntry* SearchKidokuBuff(const char* name);
    bool SetupKidoku(KidokuEntry* entry, int32_t n);
    bool CheckKidokuFlag(int32_t n);
    void SetKidokuFlag(int32_t n);

    // Unlock flags by picture or scene name (an extension is ignored).
    void SetCGFlag(const char* name);
    void SetSceneFlag(const char* name);

    // The lists from the scenario archive (the main window's MSD archive
    // unless one is given). False, with the list empty, when unreadable.
    static bool ReadCGList(CFileJoin* archive = nullptr);
    static bool ReadSceneList(CFileJoin* archive = nullptr);

    // Creates every missing folder of `path`; false if one cannot be created
    // or a part of the path is a file.
    static bool CreateDirectoryA(const std::string& path);
    // The save folder exists as a folder.
    bool IsExistFile() const;

    // What the scenario commands store.
    void SetSubTitle(const char* text);
    bool SetSelItem(int item, const SelItem& record);
    // Thumbnail of the next save: modes 0, 10, 20, 30 with a number; 40 with
    // a picture name.
    void SetThumbMode(int32_t mode, uint32_t param);
    void SetThumbFile(const char* name);
    // Image slot `slot` takes over one reference of `sprite` (may be null)
    // and gives the previous picture back to the sprite cache.
    bool SetImage(int slot, CDIBSprite* sprite);
    CDIBSprite* GetImage(int slot) const;

    // Where pictures and sounds come from.
    void SetSpriteCache(CSpriteCache* cache) { mpSpriteCache = cache; }

    // The save folder ("SAVE" in the installation folder), learnt once at
    // Initialize; "" before, when nothing is read or written.
    const std::string& GetSaveFolder() const { return mSaveFolder; }
    std::string GetSlotPath(int slot) const;
    std::string GetConfigPath() const;
    // 32 lower-case hexadecimal characters: the MD5 digest of the scramble key.
    static std::string GetSignature();
    // Scrambles (or unscrambles) a scene state with the scramble key.
    static void ScrambleScene(std::span<uint8_t> data);

    CDIBImage* GetThumbnail() const { return mpThumbnail.get(); }
    uint8_t* GetSceneData() const { return mpSceneData.get(); }
    KidokuEntry& GetKidoku(int index) { return mKidoku[size_t(index)]; }
    // Index of (group, row, variant) in mCGFlags and of (group, index) in mSceneFlags.
    static size_t CGIndex(int group, int row, int variant) {
        return (size_t(group) * kCGRows + size_t(row)) * kCGVariants + size_t(variant);
    }
    static size_t SceneIndex(int group, int index) { return size_t(group) * kScenesPerGroup + size_t(index); }

    // The file images in memory: LoadGame and LoadConfig after the file is
    // read, and the fuzz harnesses. Refused images change nothing.
    std::vector<uint8_t> BuildGameFile() const;
    std::vector<uint8_t> BuildConfigFile() const;
    bool LoadGameImage(std::span<const uint8_t> file);
    bool LoadConfigImage(std::span<const uint8_t> file);

    // ---- state read and written by the interpreter, the screens and the
    // sound objects ----
    GameConfig mConfig;
    GameConfigEx mConfigEx;
    int32_t mThumbMode = 0;
    uint32_t mThumbParam = 0xFFFFFFFF;
    Name mThumbName {};  // mode 40
    std::array<int32_t, kValueCount> mValues {};
    std::array<Name, kStringCount> mStrings {};
    std::array<Name, kTableCount> mBGMNames {};
    std::array<int32_t, kTableCount> mSEHandles {};
    std::array<Name, kTableCount> mVoiceLists {};
    Name mSubTitle {};
    std::array<SelItem, kSelItemCount> mSelItems {};
    int32_t mSceneSize = 0;
    std::array<char, kScenarioNameSize> mScenarioName {};
    std::array<uint8_t, kCGFlagCount> mCGFlags {};
    std::array<uint8_t, kSceneFlagCount> mSceneFlags {};
    bool mReplay = false;
    int32_t mCharCount = 256;
    int32_t mCharID = 0;

private:
    void FreeKidoku();
    void FreeImages();
    // Checks a whole save file; the thumbnail size and the scene size on success.
    static bool CheckGameFile(std::span<const uint8_t> file, uint32_t& pixels, int32_t& width,
                              int32_t& height, uint32_t& sceneSize);

    std::string mSaveFolder;
    std::unique_ptr<CDIBImage> mpThumbnail;
    std::unique_ptr<uint8_t[]> mpSceneData;
    std::array<CDIBSprite*, kTableCount> mpImages {};  // lent by the sprite cache
    std::array<KidokuEntry, kKidokuCount> mKidoku;
    CSpriteCache* mpSpriteCache = nullptr;
};

/*
 * Keeps the save data's memory state and its save folder. Initialize learns the folder under the
 * installation folder, reads the extras lists, allocates the scene buffer and thumbnail, removes
 * stale temporary files, and loads "CONFIG.SAV" or falls back to default settings; Release undoes
 * this. Image slots and mode-40 thumbnails borrow references from the sprite cache and give them
 * back through it, so without SetSpriteCache replaced pictures are not given back. Read-text flags
 * are per-scenario bit buffers in mKidoku, and unlock flags are bytes indexed by CGIndex and
 * SceneIndex.
 */
#include "save/SaveData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "image/DIBImage.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "format/MD5.h"
#include "save/SaveText.h"
#include "format/Scramble.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

namespace {

// "CONFIG.SAV", "GAME00.SAV" … "GAME99.SAV": the files the save data writes.
bool IsSaveFileName(std::string_view name) {
    // Filter for RemoveStaleTemps: "GAME07.SAV" passes, while "GAME7.SAV" (9 characters) and
    // "GAMEAB.SAV" do not. The comparison is case-sensitive.
    if (name == "CONFIG.SAV") return true;
    return name.size() == 10 && name.substr(0, 4) == "GAME" && name.substr(6) == ".SAV" &&
           std::isdigit(uint8_t(name[4])) && std::isdigit(uint8_t(name[5]));
}

// A "CONFIG.SAV" that exists but was refused: its read-text and unlock flags
// would be lost with the next write of the defaults. The file is moved aside
// (replacing an older one) and the player is told.
void KeepDamagedConfig(const std::string& path) {
    Trace("KeepDamagedConfig");
    Trace("KeepDamagedConfig: CONFIG.SAV refused, kept as CONFIG.SAV.damaged");
    // The message names the kept file only when the rename worked; either way the defaults are
    // used.
    const std::string kept = path + ".damaged";
    if (plat::RenameFile(path, kept))
        plat::PrintError("novel: " + path + " is damaged; kept as " + kept + ", starting with the default settings");
    else
        plat::PrintError("novel: " + path + " is damaged; starting with the default settings");
}

}  // namespace

CSaveData::CSaveData() = default;

CSaveData::~CSaveData() {
    Trace("CSaveData::~CSaveData");
    Release();
}

bool CSaveData::Initialize() {
    Trace("CSaveData::Initialize");
    // Release comes first, so a repeated Initialize frees the old buffers and gives image
    // references back before anything is rebuilt.
    Release();
    mSaveFolder = gpMainWindow->GetInstallPath() + "SAVE";
    ReadCGList();
    ReadSceneList();
    mpSceneData = std::make_unique<uint8_t[]>(kSceneBufferSize);  // zeroed
    mSceneSize = 0;
    mpThumbnail = std::make_unique<CDIBImage>();
    if (!mpThumbnail->Create(kThumbWidth, kThumbHeight) || !mpThumbnail->GetBits()) {
        mpThumbnail.reset();
        return false;
    }
    mpThumbnail->FillFull(0);
    mThumbMode = 0;
    // All ones is the mode-0 parameter until a scenario sets another one.
    mThumbParam = 0xFFFFFFFF;
    mThumbName.fill(0);
    // Temporary files of writes that a kill cut short: no one else writes
    // this folder while the game runs.
    // A SAVE that is no real folder is never touched (IsExistFile).
    if (plat::IsLink(GetSaveFolder()))
        plat::PrintError("novel: " + GetSaveFolder() + " is a link, not a folder of the game's own; nothing is saved there");
    if (IsExistFile()) plat::RemoveStaleTemps(GetSaveFolder() + "/", IsSaveFileName);
    // LoadConfig also fails on a first run, so the defaults are always restored then. The file is
    // moved aside only when something (file, folder or link) is at its path; a missing file gives
    // no message.
    if (!LoadConfig()) {
        mConfig = GameConfig {};
        if (IsExistFile() && (plat::GetPathKind(GetConfigPath()) != plat::PathKind::None || plat::IsLink(GetConfigPath())))
            KeepDamagedConfig(GetConfigPath());
    }
    mCharCount = 256;
    mCharID = 0;
    return true;
}

void CSaveData::Release() {
    Trace("CSaveData::Release");
    mpSceneData.reset();
    mpThumbnail.reset();
    FreeImages();
    FreeKidoku();
}

void CSaveData::FreeImages() {
    Trace("CSaveData::FreeImages");
    for (CDIBSprite*& image : mpImages) {
        if (image && mpSpriteCache) mpSpriteCache->Free(image);
        image = nullptr;
    }
}

void CSaveData::FreeKidoku() {
    Trace("CSaveData::FreeKidoku");
    for (KidokuEntry& e : mKidoku) {
        e.pData.reset();
        e.size = 0;
        e.name.fill(0);
    }
}

// ---- paths and folders ----------------------------------------------------

std::string CSaveData::GetSlotPath(int slot) const {
    Trace("CSaveData::GetSlotPath");
    char name[32];
    std::snprintf(name, sizeof name, "/GAME%02d.SAV", slot);
    return GetSaveFolder() + name;
}

std::string CSaveData::GetConfigPath() const {
    Trace("CSaveData::GetConfigPath");
    return GetSaveFolder() + "/CONFIG.SAV";
}

std::string CSaveData::GetSignature() {
    Trace("CSaveData::GetSignature");
    return CMD5::GetMD5(GetScrambleKey());
}

void CSaveData::ScrambleScene(std::span<uint8_t> data) {
    Trace("CSaveData::ScrambleScene");
    ScrambleBlocks(data, GetScrambleKey());
}

bool CSaveData::IsExistFile() const {
    Trace("CSaveData::IsExistFile");
    // A link named SAVE would put the player's saves elsewhere: refused.
    return !mSaveFolder.empty() && plat::IsRealFolder(mSaveFolder);
}

// Checks each prefix ending before a separator or at the end: "/a/b" checks "/a", then "/a/b".
// Starting at index 1 skips the root's separator, and a separator after another one or at the end
// adds no prefix, so "a//b/" checks "a" and "a//b". Missing prefixes are created in order, a file
// fails, and only the last prefix must be a real folder.
bool CSaveData::CreateDirectoryA(const std::string& path) {
    Trace("CSaveData::CreateDirectoryA");
    if (path.empty()) return false;
    // Every separator (but the root's) and the end of the path mark a folder.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        if (path[i - 1] == '/') continue;  // doubled or trailing separator
        const std::string part = path.substr(0, i);
        switch (plat::GetPathKind(part)) {
        case plat::PathKind::Folder:
            if (i == path.size() && !plat::IsRealFolder(part)) return false;  // the folder itself: no link
            break;
        case plat::PathKind::File:
            return false;
        case plat::PathKind::None:
            if (!plat::CreateFolder(part)) return false;
            break;
        }
    }
    return true;
}

// ---- what the scenario commands store -------------------------------------

void CSaveData::SetSubTitle(const char* text) {
    Trace("CSaveData::SetSubTitle");
    savetext::CopyField(mSubTitle, text);
}

bool CSaveData::SetSelItem(int item, const SelItem& record) {
    Trace("CSaveData::SetSelItem");
    // Out-of-range items are refused. Both name fields get a final NUL, so later reads stay within
    // their arrays even when the record had none.
    if (item < 0 || item >= kSelItemCount) return false;
    mSelItems[size_t(item)] = record;
    mSelItems[size_t(item)].partsName.back() = '\0';
    mSelItems[size_t(item)].hitName.back() = '\0';
    return true;
}

void CSaveData::SetThumbMode(int32_t mode, uint32_t param) {
    Trace("CSaveData::SetThumbMode");
    mThumbMode = mode;
    mThumbParam = param;
}

void CSaveData::SetThumbFile(const char* name) {
    Trace("CSaveData::SetThumbFile");
    mThumbMode = 40;
    savetext::CopyField(mThumbName, name);
}

bool CSaveData::SetImage(int slot, CDIBSprite* sprite) {
    Trace("CSaveData::SetImage");
    if (slot < 0 || slot >= kTableCount) return false;
    // The old picture goes back to the cache before the slot takes the new one; a null sprite just
    // empties the slot.
    CDIBSprite*& image = mpImages[size_t(slot)];
    if (image && mpSpriteCache) mpSpriteCache->Free(image);
    image = sprite;
    return true;
}

CDIBSprite* CSaveData::GetImage(int slot) const {
    Trace("CSaveData::GetImage");
    if (slot < 0 || slot >= kTableCount) return nullptr;
    return mpImages[size_t(slot)];
}

// ---- thumbnail -------------------------------------------------------------

bool CSaveData::CreateSaveSum(CDIBImage* source) {
    // The thumbnail is cleared to 0 first, so an unknown mode, or a null source in modes 0, 10 and
    // 20, leaves it cleared. Mode 0 draws with StretchBltBlend using mThumbParam, 10 and 20 copy
    // and then apply Mozaiku or Befog, 30 fills with mThumbParam, and 40 copies the named picture.
    // Only mode 40 can return false, with the thumbnail left cleared.
    Trace("CSaveData::CreateSaveSum");
    CDIBImage* thumb = mpThumbnail.get();
    if (!thumb) return false;
    thumb->FillFull(0);
    VertexSet v {};
    switch (mThumbMode) {
    case 0:
        if (source) {
            source->SetStretchVertex(v, 0, 0, kThumbWidth, kThumbHeight, mThumbParam);
            source->StretchBltBlend(thumb, v, false);
        }
        break;
    case 10:
    case 20:
        if (source) {
            source->SetStretchVertex(v, 0, 0, kThumbWidth, kThumbHeight, 0xFFFFFFFF);
            source->StretchBltCopy(thumb, v, false);
        }
        // Sizes and levels come from scripts: bounded so that a typing error
        // cannot stall a save.
        if (mThumbMode == 10)
            thumb->Mozaiku(int(std::clamp<uint32_t>(mThumbParam, 1, 255)), true, true);
        else
            thumb->Befog(int(std::min<uint32_t>(mThumbParam, 255)));
        break;
    case 30:
        thumb->FillFull(mThumbParam);
        break;
    case 40: {
        CDIBSprite* picture = mpSpriteCache ? mpSpriteCache->Read(mThumbName.data()) : nullptr;
        if (!picture) return false;
        // The qualified call uses CDIBImage's SetStretchVertex even if CDIBSprite declares its
        // own.
        picture->CDIBImage::SetStretchVertex(v, 0, 0, kThumbWidth, kThumbHeight, 0xFFFFFFFF);
        picture->StretchBltCopy(thumb, v, false);
        // Gives back the reference Read took, so the cache count ends where it began.
        mpSpriteCache->Free(picture);
        break;
    }
    default:
        break;
    }
    thumb->FillAlpha(255);
    return true;
}

// ---- read-text flags -------------------------------------------------------

KidokuEntry* CSaveData::SearchKidokuBuff(const char* name) {
    // Matches the name without its extension, cut to kNameSize − 1 characters and ignoring case.
    // An unmatched name claims the first entry without data by writing its name there, and
    // SetupKidoku allocates the buffer later. Returns null when all entries hold data.
    Trace("CSaveData::SearchKidokuBuff");
    std::string_view key = savetext::CutExtension(name);
    key = key.substr(0, KidokuEntry::kNameSize - 1);
    for (KidokuEntry& e : mKidoku) {
        if (savetext::EqualNoCase(savetext::View(e.name), key)) return &e;
    }
    for (KidokuEntry& e : mKidoku) {
        if (!e.pData) {
            savetext::CopyField(e.name, key);
            return &e;
        }
    }
    return nullptr;
}

bool CSaveData::SetupKidoku(KidokuEntry* entry, int32_t n) {
    Trace("CSaveData::SetupKidoku");
    // Flag numbers come from scenario files; a wild number may not make the
    // buffer grow beyond 2 MiB.
    if (!entry || n < 0 || n >= kMaxKidokuFlag) return false;
    if (!entry->pData) {
        // First use allocates 1024 zeroed bytes, room for flags 0..8191.
        entry->pData = std::make_unique<uint8_t[]>(1024);
        entry->size = 1024;
    }
    const int64_t need = int64_t(n / 8) + 1;
    if (entry->size < need) {
        // Rounds the need up to whole KiB and adds one: n = 10000 needs 1251 bytes, giving 1024 ×
        // (2 + 1) = 3072. The new buffer starts zeroed before the old bytes are copied in, so new
        // flags read 0.
        const int64_t size = 1024 * ((need + 1023) / 1024 + 1);
        auto grown = std::make_unique<uint8_t[]>(size_t(size));
        std::memcpy(grown.get(), entry->pData.get(), size_t(entry->size));
        entry->pData = std::move(grown);
        entry->size = int32_t(size);
    }
    return true;
}

bool CSaveData::CheckKidokuFlag(int32_t n) {
    Trace("CSaveData::CheckKidokuFlag");
    KidokuEntry* entry = SearchKidokuBuff(mScenarioName.data());
    if (!SetupKidoku(entry, n)) return false;
    // Flag n is bit n % 8 of byte n / 8: flag 10 is bit 2 of byte 1. A check may also allocate or
    // grow the buffer, which CONFIG.SAV then stores.
    return (entry->pData[size_t(n / 8)] >> (n % 8)) & 1;
}

void CSaveData::SetKidokuFlag(int32_t n) {
    Trace("CSaveData::SetKidokuFlag");
    KidokuEntry* entry = SearchKidokuBuff(mScenarioName.data());
    if (!SetupKidoku(entry, n)) return;
    entry->pData[size_t(n / 8)] |= uint8_t(1u << (n % 8));
}

// ---- unlock flags ----------------------------------------------------------

void CSaveData::SetCGFlag(const char* name) {
    Trace("CSaveData::SetCGFlag");
    const std::string_view key = savetext::CutExtension(name);
    if (key.empty()) return;
    // Scans all 40000 names, including rows past gCGRows, and marks only the first match.
    for (int g = 0; g < kCGGroups; ++g)
        for (int r = 0; r < kCGRows; ++r)
            for (int v = 0; v < kCGVariants; ++v) {
                if (savetext::EqualNoCase(savetext::View(gCGList[g][r][v]), key)) {
                    mCGFlags[CGIndex(g, r, v)] = 1;
                    return;
                }
            }
}

void CSaveData::SetSceneFlag(const char* name) {
    Trace("CSaveData::SetSceneFlag");
    const std::string_view key = savetext::CutExtension(name);
    if (key.empty()) return;
    for (int g = 0; g < kSceneGroups; ++g)
        for (int i = 0; i < kScenesPerGroup; ++i) {
            const std::string_view entry = savetext::View(gSceneList[g][i]);
            // Each group is searched only up to its first empty name.
            if (entry.empty()) break;
            if (savetext::EqualNoCase(entry, key)) {
                mSceneFlags[SceneIndex(g, i)] = 1;
                return;
            }
        }
}

// "CONFIG.SAV" and the extended settings in "Novel.ini".

#include <cstdio>
#include <cstring>

#include "platform/File.h"
#include "platform/Profile.h"
#include "base/ByteIO.h"
#include "save/SaveData.h"
#include "save/SaveText.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

namespace {

// Globals are the values kGameValueCount..kValueCount−1: 1000 of them, 4 bytes each. With the
// 4-byte record count and the tail, the assertion below fixes GameConfig::kSize at 44436 − 4000 −
// 4 − 40400 = 32.
constexpr size_t kGlobalBytes = 4 * (CSaveData::kValueCount - CSaveData::kGameValueCount);
constexpr size_t kTailBytes = CSaveData::kCGFlagCount + CSaveData::kSceneFlagCount + GameConfig::kSize;
static_assert(CSaveData::kConfigFileFixed == kGlobalBytes + 4 + kTailBytes);
static_assert(CSaveData::kCGFlagCount == 40000 && CSaveData::kSceneFlagCount == 400);
// Largest "CONFIG.SAV" read: generous for 1000 scenario files of read-text flags.
constexpr uint64_t kMaxConfigFile = 64ull << 20;

constexpr const char* kSection = "ConfigEx";
// Highest "FrameSpeed" taken from the settings file: 3 already ends every
// transition at once; the bound keeps move time × speed small.
constexpr int kMaxFrameSpeed = 100;

// "a,b,c,d": each number that is present replaces its byte (limited to 0..255).
void ParseColor(const std::string& text, std::array<uint8_t, 4>& color) {
    // Only the first n bytes change: for "10,20", color[0] and color[1] become 10 and 20, and the
    // other two keep the value the caller gave them.
    int v[4];
    const size_t n = plat::ParseProfileInts(text, 0, 255, v);
    for (size_t i = 0; i < n; ++i) color[i] = uint8_t(v[i]);
}

}  // namespace

// Writes the layout LoadConfigImage reads: globals, record count, then one record per entry
// holding data (zero-padded 256-byte name, size, flag bytes), then CG flags, scene flags and
// settings. Both passes skip entries without data, so the count matches the records written.
std::vector<uint8_t> CSaveData::BuildConfigFile() const {
    Trace("CSaveData::BuildConfigFile");
    std::vector<uint8_t> out;
    byteio::Writer w(out);
    for (int i = kGameValueCount; i < kValueCount; ++i) w.U32(uint32_t(mValues[size_t(i)]));
    uint32_t count = 0;
    for (const KidokuEntry& e : mKidoku) count += e.pData ? 1 : 0;
    w.U32(count);
    for (const KidokuEntry& e : mKidoku) {
        if (!e.pData) continue;
        std::array<uint8_t, kKidokuNameField> field {};
        const std::string_view name = savetext::View(e.name);
        std::memcpy(field.data(), name.data(), name.size());
        w.Bytes(field);
        w.U32(uint32_t(e.size));
        w.Bytes({e.pData.get(), size_t(e.size)});
    }
    w.Bytes(mCGFlags);
    w.Bytes(mSceneFlags);
    uint8_t config[GameConfig::kSize];
    mConfig.Write(config);
    w.Bytes(config);
    return out;
}

bool CSaveData::SaveConfig() {
    Trace("CSaveData::SaveConfig");
    // Nothing is written before a save folder is learnt. A missing folder is created first, and
    // failing to create it fails the save.
    if (mSaveFolder.empty() || (!IsExistFile() && !CreateDirectoryA(mSaveFolder))) return false;
    return plat::WriteFileAtomic(GetConfigPath(), BuildConfigFile());
}

bool CSaveData::LoadConfig() {
    Trace("CSaveData::LoadConfig");
    if (!IsExistFile()) return false;
    // If the capped read yields no data, the load fails.
    auto data = plat::ReadWholeFile(GetConfigPath(), kMaxConfigFile);
    return data && LoadConfigImage(*data);
}

bool CSaveData::LoadConfigImage(std::span<const uint8_t> file) {
    Trace("CSaveData::LoadConfigImage");
    byteio::Reader r(file);

    // The whole file is checked and read aside before anything changes.
    const uint8_t* globals = r.Take(kGlobalBytes);
    uint32_t count = 0;
    // At most kKidokuCount records, one per mKidoku slot; a larger count is refused before the
    // records vector is sized.
    if (!globals || !r.ReadU32(count) || count > uint32_t(kKidokuCount)) return false;
    struct Record {
        const uint8_t* name;
        uint32_t size;
        const uint8_t* bits;
    };
    std::vector<Record> records(count);
    for (Record& rec : records) {
        rec.name = r.Take(kKidokuNameField);
        // Sizes are kept in an int32_t, hence the INT32_MAX bound. A null from Take means the file
        // is shorter than it claims.
        if (!rec.name || !r.ReadU32(rec.size) || rec.size > uint32_t(INT32_MAX)) return false;
        rec.bits = r.Take(rec.size);
        if (!rec.bits) return false;
    }
    // The tail must be exactly what is left: count 0 in a 44436-byte file leaves 40432 bytes,
    // which is kTailBytes. One byte more or less refuses the file.
    if (r.Left() != kTailBytes) return false;
    const uint8_t* tail = r.Take(kTailBytes);

    // Copies are made while mKidoku is still untouched, so the file span need not outlive the
    // call.
    std::vector<KidokuEntry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        savetext::ReadField(entries[i].name, records[i].name);
        entries[i].pData = std::make_unique<uint8_t[]>(records[i].size);
        if (records[i].size) std::memcpy(entries[i].pData.get(), records[i].bits, records[i].size);
        entries[i].size = int32_t(records[i].size);
    }

    for (int i = kGameValueCount; i < kValueCount; ++i, globals += 4) mValues[size_t(i)] = byteio::S32(globals);
    // All slots are emptied first, so slots past count keep nothing from before.
    FreeKidoku();
    for (size_t i = 0; i < count; ++i) mKidoku[i] = std::move(entries[i]);
    std::memcpy(mCGFlags.data(), tail, kCGFlagCount);
    std::memcpy(mSceneFlags.data(), tail + kCGFlagCount, kSceneFlagCount);
    mConfig.Read(tail + kCGFlagCount + kSceneFlagCount);
    return true;
}

void CSaveData::ReadConfigEx() {
    Trace("CSaveData::ReadConfigEx");
    plat::Profile ini;
    ini.Load(gpMainWindow->GetIniPath());
    ReadConfigEx(ini);
}

bool CSaveData::WriteConfigEx() {
    Trace("CSaveData::WriteConfigEx");
    plat::Profile ini;
    // Loading first lets Save write back the file's other contents along with the keys set here.
    ini.Load(gpMainWindow->GetIniPath());
    PutConfigEx(ini);
    return ini.Save();
}

// Switches become 0 or 1 (any non-zero value is 1), and FrameSpeed is bounded to
// 1..kMaxFrameSpeed. Each character is reset to the CharConfig defaults first, so a color with
// fewer than four numbers keeps the default bytes.
void CSaveData::ReadConfigEx(const plat::Profile& ini) {
    Trace("CSaveData::ReadConfigEx");
    const GameConfigEx def;
    auto flag = [&](const char* key, uint8_t value) {
        return uint8_t(ini.GetInt(kSection, key, value) != 0 ? 1 : 0);
    };
    mConfigEx.noneEffect = flag("NoneEffect", def.noneEffect);
    mConfigEx.frameSpeed = ini.GetInt(kSection, "FrameSpeed", def.frameSpeed, 1, kMaxFrameSpeed);
    mConfigEx.altAndEnter = flag("AltAndEnter", def.altAndEnter);
    mConfigEx.systemSE = flag("SystemSE", def.systemSE);
    mConfigEx.nonePause = flag("NonePause", def.nonePause);
    mConfigEx.bgmSmallVolume = flag("BGMSmallVolume", def.bgmSmallVolume);
    for (int c = 0; c < GameConfigEx::kCharCount; ++c) {
        char section[16];
        std::snprintf(section, sizeof section, "char%03d", c);
        CharConfig& ch = mConfigEx.chars[size_t(c)];
        ch = CharConfig {};
        ch.voice = ini.GetInt(section, "voice", 1) != 0 ? 1 : 0;
        ParseColor(ini.GetString(section, "color", "255,255,255,255"), ch.color);
    }
}

// Switches are written as 0 or 1. Sections go only to the first mCharCount characters, held to
// 0..kCharCount, with color as four decimals such as "255,255,255,255".
void CSaveData::PutConfigEx(plat::Profile& ini) const {
    Trace("CSaveData::PutConfigEx");
    auto put = [&](const char* section, const char* key, int value) { ini.SetString(section, key, std::to_string(value)); };
    put(kSection, "NoneEffect", mConfigEx.noneEffect != 0);
    put(kSection, "FrameSpeed", mConfigEx.frameSpeed);
    put(kSection, "AltAndEnter", mConfigEx.altAndEnter != 0);
    put(kSection, "SystemSE", mConfigEx.systemSE != 0);
    put(kSection, "NonePause", mConfigEx.nonePause != 0);
    put(kSection, "BGMSmallVolume", mConfigEx.bgmSmallVolume != 0);
    const int chars = std::clamp(mCharCount, 0, int(GameConfigEx::kCharCount));
    for (int c = 0; c < chars; ++c) {
        char section[16], color[48];
        std::snprintf(section, sizeof section, "char%03d", c);
        const CharConfig& ch = mConfigEx.chars[size_t(c)];
        put(section, "voice", ch.voice != 0);
        std::snprintf(color, sizeof color, "%d,%d,%d,%d", ch.color[0], ch.color[1], ch.color[2], ch.color[3]);
        ini.SetString(section, "color", color);
    }
}

// "CONFIG.SAV" (layout, round trip, damaged files) and the extended
// settings in "Novel.ini".

#include <cstring>
#include <functional>

#include "SaveTestUtil.h"
#include "platform/File.h"
#include "platform/Profile.h"

namespace {

// Three read-text entries of different sizes, in that order.
void FillKidoku(CSaveData& s) {
    // The copy includes the terminator; SetKidokuFlag records the flag under whatever name
    // mScenarioName holds at the time of the call.
    std::memcpy(s.mScenarioName.data(), "START", 6);
    s.SetKidokuFlag(5);
    // The entry appears in the file as "ZZZ", so the extension is dropped from the key.
    std::memcpy(s.mScenarioName.data(), "ZZZ.MSD", 8);
    s.SetKidokuFlag(8192);  // grows to 3072 bytes
    std::memcpy(s.mScenarioName.data(), "APPENDIX", 9);
    // Flags 0 and 17 land in bytes 0 and 2 (bit 1) of the same APPENDIX record.
    s.SetKidokuFlag(0);
    s.SetKidokuFlag(17);
}

}  // namespace

// The file a headless run leaves at exit: global variables, read-text
// records, flags and settings at the offsets of the layout.
TEST_F(SaveTest, ConfigFileLayout) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    // Every variable is filled, but the file starts with mValues[1000]: only 1000..1999 are
    // stored, 4 bytes each, in offsets 0 to 3999.
    for (int i = 0; i < CSaveData::kValueCount; ++i) s.mValues[size_t(i)] = 1000000 + i;
    s.mValues[1000] = -2;
    s.mValues[1999] = 0x12345678;
    FillKidoku(s);
    s.mCGFlags[CSaveData::CGIndex(19, 99, 19)] = 1;
    s.mCGFlags[CSaveData::CGIndex(0, 1, 2)] = 1;
    s.mSceneFlags[CSaveData::SceneIndex(3, 4)] = 1;
    s.mConfig.fullScreen = 1;
    s.mConfig.skipMode = 0;
    s.mConfig.textSpeed = 200;
    s.mConfig.autoSpeed = 7;
    s.mConfig.seOn = 0;
    s.mConfig.bgmVolume = 255;
    s.mConfig.seVolume = 0;
    s.mConfig.voiceVolume = 99;
    ASSERT_TRUE(s.SaveConfig());

    const auto f = ReadBytes(SavePath("CONFIG.SAV"));
    // Each read-text record is a 256-byte name, a 4-byte size and the flag bytes.
    const size_t records = (260 + 1024) + (260 + 3072) + (260 + 1024);
    // The fixed part is 4000 bytes of globals, a 4-byte entry count, 40000 CG bytes, 400 scene
    // bytes and 32 config bytes: 44436.
    ASSERT_EQ(f.size(), 44436 + records);
    EXPECT_EQ(byteio::S32(&f[0]), -2);
    EXPECT_EQ(byteio::S32(&f[4 * 500]), 1000000 + 1500);
    EXPECT_EQ(byteio::S32(&f[3996]), 0x12345678);
    EXPECT_EQ(byteio::U32(&f[4000]), 3u);
    size_t at = 4004;
    const std::pair<const char*, uint32_t> expect[] = {{"START", 1024}, {"ZZZ", 3072}, {"APPENDIX", 1024}};
    for (auto [name, size] : expect) {
        EXPECT_EQ(Field(f, at, 256), name);
        for (size_t i = std::strlen(name); i < 256; ++i) ASSERT_EQ(f[at + i], 0) << name;
        EXPECT_EQ(byteio::U32(&f[at + 256]), size);
        at += 260 + size;
    }
    EXPECT_EQ(f[4004 + 260 + 0], 1 << 5);                    // START flag 5
    // ZZZ starts 1284 bytes after the first record; flag 8192 is bit 0 of byte 8192 / 8 = 1024 of
    // its data.
    EXPECT_EQ(f[4004 + 1284 + 260 + 1024], 1);               // ZZZ flag 8192
    EXPECT_EQ(f[4004 + 1284 + 3332 + 260 + 2], 1 << 1);      // APPENDIX flag 17
    const size_t cg = 4004 + records;
    // CGIndex(19, 99, 19) is 39999, the last of the 40000 CG bytes.
    EXPECT_EQ(f[cg + 39999], 1);
    EXPECT_EQ(f[cg + 22], 1);  // (0, 1, 2): row 1 × 20 + 2
    size_t set = 0;
    for (size_t i = 0; i < 40000; ++i) set += f[cg + i];
    EXPECT_EQ(set, 2u);
    // The 400 scene bytes follow the CG bytes; SceneIndex(3, 4) is 3 × 20 + 4 = 64.
    EXPECT_EQ(f[cg + 40000 + 3 * 20 + 4], 1);
    // The 32 config bytes end the file: four 32-bit settings, four one-byte switches at 16..19
    // (seOn was set to 0 above), then the three volumes.
    const uint8_t* c = &f[cg + 40400];
    EXPECT_EQ(byteio::U32(c + 0), 1u);
    EXPECT_EQ(byteio::S32(c + 4), 0);
    EXPECT_EQ(byteio::S32(c + 8), 200);
    EXPECT_EQ(byteio::S32(c + 12), 7);
    EXPECT_EQ(c[16], 1);
    EXPECT_EQ(c[17], 0);
    EXPECT_EQ(c[18], 1);
    EXPECT_EQ(c[19], 0);
    EXPECT_EQ(byteio::S32(c + 20), 255);
    EXPECT_EQ(byteio::S32(c + 24), 0);
    EXPECT_EQ(byteio::S32(c + 28), 99);
}

TEST_F(SaveTest, ConfigRoundTripKeepsEntryOrder) {
    CSaveData a;
    ASSERT_TRUE(a.Initialize());
    for (int i = 1000; i < 2000; ++i) a.mValues[size_t(i)] = i * 3;
    FillKidoku(a);
    a.mCGFlags[CSaveData::CGIndex(2, 50, 3)] = 1;
    a.mSceneFlags[CSaveData::SceneIndex(19, 19)] = 1;
    a.mConfig.textSpeed = 1;
    ASSERT_TRUE(a.SaveConfig());

    // Initialize loads the file; variables 0..999 are not part of it.
    CSaveData b;
    // Variables 0..999 are not in the file, so the 55 set before Initialize survives the load.
    b.mValues[5] = 55;
    ASSERT_TRUE(b.Initialize());
    EXPECT_EQ(b.mValues[5], 55);
    EXPECT_TRUE(std::equal(a.mValues.begin() + 1000, a.mValues.end(), b.mValues.begin() + 1000));
    const char* names[] = {"START", "ZZZ", "APPENDIX"};
    for (int i = 0; i < 3; ++i) {
        // Entries come back in file order, not sorted by name.
        KidokuEntry& e = b.GetKidoku(i);
        EXPECT_STREQ(e.name.data(), names[i]);
        ASSERT_EQ(e.size, a.GetKidoku(i).size);
        EXPECT_EQ(0, std::memcmp(e.pData.get(), a.GetKidoku(i).pData.get(), size_t(e.size)));
    }
    EXPECT_FALSE(b.GetKidoku(3).pData);
    EXPECT_EQ(b.mCGFlags, a.mCGFlags);
    EXPECT_EQ(b.mSceneFlags, a.mSceneFlags);
    EXPECT_EQ(b.mConfig.textSpeed, 1);
    // The lower-case name finds the ZZZ entry, so CheckKidokuFlag matches names without regard to
    // case.
    std::memcpy(b.mScenarioName.data(), "zzz", 4);
    EXPECT_TRUE(b.CheckKidokuFlag(8192));
    EXPECT_FALSE(b.CheckKidokuFlag(8191));
}

TEST_F(SaveTest, DamagedConfigFilesAreRefusedWhole) {
    CSaveData a;
    ASSERT_TRUE(a.Initialize());
    for (int i = 1000; i < 2000; ++i) a.mValues[size_t(i)] = i;
    FillKidoku(a);
    a.mConfig.textSpeed = 3;
    ASSERT_TRUE(a.SaveConfig());
    const auto good = ReadBytes(SavePath("CONFIG.SAV"));
    // The file is removed so that b below starts from a first-start state.
    ASSERT_TRUE(plat::RemoveFile(SavePath("CONFIG.SAV")));

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each case truncates the good file, pads it, or rewrites the entry count K at offset 4000 or
    // the first record size at 4004 + 256.
    const Case cases[] = {
        {"empty", [](auto& f) { f.clear(); }},
        {"cut in the globals", [](auto& f) { f.resize(3999); }},
        {"cut in K", [](auto& f) { f.resize(4002); }},
        {"cut in a name field", [](auto& f) { f.resize(4004 + 100); }},
        {"cut in the flag bits", [](auto& f) { f.resize(4004 + 260 + 10); }},
        {"cut by one byte", [](auto& f) { f.pop_back(); }},
        {"one byte too many", [](auto& f) { f.push_back(0); }},
        {"K one larger", [](auto& f) { byteio::Put32(&f[4000], 4); }},
        {"K one smaller", [](auto& f) { byteio::Put32(&f[4000], 2); }},
        {"K beyond the entries", [](auto& f) { byteio::Put32(&f[4000], 1001); }},
        {"K huge", [](auto& f) { byteio::Put32(&f[4000], 0xFFFFFFFFu); }},
        {"record size past the end", [](auto& f) { byteio::Put32(&f[4004 + 256], 0x7FFFFFFF); }},
        {"record size negative", [](auto& f) { byteio::Put32(&f[4004 + 256], 0xFFFFFFFFu); }},
    };
    // b gets state that differs from the file in every checked part, so any partial load would
    // show.
    CSaveData b;
    ASSERT_TRUE(b.Initialize());
    for (int i = 0; i < 2000; ++i) b.mValues[size_t(i)] = -i;
    std::memcpy(b.mScenarioName.data(), "OTHER", 6);
    b.SetKidokuFlag(9);
    b.mCGFlags[7] = 1;
    b.mConfig.textSpeed = 77;
    const auto values = b.mValues;
    const auto cgFlags = b.mCGFlags;
    for (const Case& c : cases) {
        auto f = good;
        c.damage(f);
        testutil::WriteFile(SavePath("CONFIG.SAV"), f);
        // Each damaged file must be refused with b left exactly as it was: globals, CG flags,
        // config and its single OTHER read-text entry.
        EXPECT_FALSE(b.LoadConfig()) << c.what;
        EXPECT_EQ(b.mValues, values) << c.what;
        EXPECT_EQ(b.mCGFlags, cgFlags) << c.what;
        EXPECT_EQ(b.mConfig.textSpeed, 77) << c.what;
        EXPECT_STREQ(b.GetKidoku(0).name.data(), "OTHER") << c.what;
        EXPECT_TRUE(b.CheckKidokuFlag(9)) << c.what;
        EXPECT_FALSE(b.GetKidoku(1).pData) << c.what;
    }
    // The untouched bytes still load, so each refusal above came from the damage alone.
    testutil::WriteFile(SavePath("CONFIG.SAV"), good);
    EXPECT_TRUE(b.LoadConfig());
    EXPECT_EQ(b.mConfig.textSpeed, 3);
    EXPECT_STREQ(b.GetKidoku(0).name.data(), "START");
}

// A refused "CONFIG.SAV" is not replaced by the defaults without a word: it
// is kept as "CONFIG.SAV.damaged" (the last one only) and the game starts
// with the defaults. A missing file is simply a first start.
TEST_F(SaveTest, ADamagedConfigIsKeptAside) {
    CSaveData a;
    ASSERT_TRUE(a.Initialize());
    EXPECT_FALSE(testutil::Exists(SavePath("CONFIG.SAV.damaged")));
    a.mConfig.textSpeed = 3;
    a.mCGFlags[5] = 1;
    ASSERT_TRUE(a.SaveConfig());
    std::vector<uint8_t> damaged = ReadBytes(SavePath("CONFIG.SAV"));
    // Dropping the last byte makes the file one byte short, which LoadConfig refuses.
    damaged.pop_back();
    // Two different damaged files are written in turn; the second must replace the first as
    // CONFIG.SAV.damaged.
    for (uint8_t mark : {1, 2}) {
        damaged[0] = mark;
        testutil::WriteFile(SavePath("CONFIG.SAV"), damaged);
        CSaveData b;
        ASSERT_TRUE(b.Initialize());
        // The refused file is set aside, so b starts from the defaults, not from a's saved
        // settings.
        EXPECT_EQ(b.mConfig.textSpeed, GameConfig {}.textSpeed);
        EXPECT_EQ(b.mCGFlags[5], 0);
        EXPECT_FALSE(testutil::Exists(SavePath("CONFIG.SAV")));
        EXPECT_EQ(ReadBytes(SavePath("CONFIG.SAV.damaged")), damaged) << int(mark);
    }
}

// Out-of-range settings from a file are clamped for the readers of mConfig.
TEST_F(SaveTest, ConfigValuesAreClampedOnRead) {
    GameConfig c;
    uint8_t bytes[32] = {};
    // 0x101 keeps only its low byte, 1. skipMode 5 is limited to 1, textSpeed 1000 to 255,
    // autoSpeed -5 to 0, bgmVolume 256 to 255. seVolume 0x80000000, the most negative value, is
    // limited to 0.
    byteio::Put32(bytes + 0, 0x101);
    byteio::Put32(bytes + 4, 5);
    byteio::Put32(bytes + 8, 1000);
    byteio::Put32(bytes + 12, uint32_t(-5));
    byteio::Put32(bytes + 20, 256);
    byteio::Put32(bytes + 24, 0x80000000u);
    byteio::Put32(bytes + 28, 255);
    c.Read(bytes);
    EXPECT_EQ(c.fullScreen, 1);  // low byte
    EXPECT_EQ(c.skipMode, 1);
    EXPECT_EQ(c.textSpeed, 255);
    EXPECT_EQ(c.autoSpeed, 0);
    EXPECT_EQ(c.bgmVolume, 255);
    EXPECT_EQ(c.seVolume, 0);
    EXPECT_EQ(c.voiceVolume, 255);
}

TEST_F(SaveTest, ExtendedSettingsInNovelIni) {
    // Defaults without a settings file.
    CSaveData a;
    ASSERT_TRUE(a.Initialize());
    // With no Novel.ini, ReadConfigEx leaves every setting at its default, including white for
    // each character colour.
    a.ReadConfigEx();
    EXPECT_EQ(a.mConfigEx.noneEffect, 0);
    EXPECT_EQ(a.mConfigEx.frameSpeed, 1);
    EXPECT_EQ(a.mConfigEx.systemSE, 1);
    EXPECT_EQ(a.mConfigEx.chars[255].voice, 1);
    EXPECT_EQ(a.mConfigEx.chars[0].PackedColor(), 0xFFFFFFFFu);

    // Written values come back; only mCharCount character sections are written.
    a.mConfigEx.noneEffect = 1;
    a.mConfigEx.frameSpeed = 3;
    a.mConfigEx.altAndEnter = 1;
    a.mConfigEx.systemSE = 0;
    a.mConfigEx.nonePause = 1;
    a.mConfigEx.bgmSmallVolume = 1;
    a.mConfigEx.chars[1].voice = 0;
    // Colour components pack first-to-top-byte, so {1, 2, 3, 250} gives 0x010203FA.
    a.mConfigEx.chars[2].color = {1, 2, 3, 250};
    a.mConfigEx.chars[3].voice = 0;  // beyond mCharCount: not written
    // Sections char000..char002 are written; char003 is not, so the lookup below returns the
    // "none" fallback.
    a.mCharCount = 3;
    ASSERT_TRUE(a.WriteConfigEx());
    EXPECT_EQ(plat::GetProfileString("ConfigEx", "FrameSpeed", "", gIniPath), "3");
    EXPECT_EQ(plat::GetProfileString("char002", "color", "", gIniPath), "1,2,3,250");
    EXPECT_EQ(plat::GetProfileString("char001", "voice", "", gIniPath), "0");
    EXPECT_EQ(plat::GetProfileString("char003", "voice", "none", gIniPath), "none");

    CSaveData b;
    ASSERT_TRUE(b.Initialize());
    b.ReadConfigEx();
    EXPECT_EQ(b.mConfigEx.noneEffect, 1);
    EXPECT_EQ(b.mConfigEx.frameSpeed, 3);
    EXPECT_EQ(b.mConfigEx.altAndEnter, 1);
    EXPECT_EQ(b.mConfigEx.systemSE, 0);
    EXPECT_EQ(b.mConfigEx.nonePause, 1);
    EXPECT_EQ(b.mConfigEx.bgmSmallVolume, 1);
    EXPECT_EQ(b.mConfigEx.chars[0].voice, 1);
    EXPECT_EQ(b.mConfigEx.chars[1].voice, 0);
    EXPECT_EQ(b.mConfigEx.chars[2].PackedColor(), 0x010203FAu);
    // chars[3] was never written, so b reads the default voice 1.
    EXPECT_EQ(b.mConfigEx.chars[3].voice, 1);

    // Hand-edited values: a speed below 1 is raised, any non-zero is true,
    // colour numbers are limited to bytes, a short colour keeps the defaults
    // it lacks.
    testutil::WriteFile(gIniPath,
                        "[ConfigEx]\r\nFrameSpeed=-4\r\nNoneEffect=7\r\n[char010]\r\ncolor=256,2\r\n"
                        "[char011]\r\ncolor=junk\r\nvoice=0x1\r\n");
    // Rereading over b shows bad values are corrected. -4 is raised to 1, and 7 counts as 1. In
    // "256,2", 256 is limited to 255 and the two missing components stay 255, giving 0xFF02FFFF.
    // "junk" leaves the whole colour at its default.
    b.ReadConfigEx();
    EXPECT_EQ(b.mConfigEx.frameSpeed, 1);
    EXPECT_EQ(b.mConfigEx.noneEffect, 1);
    EXPECT_EQ(b.mConfigEx.chars[10].PackedColor(), 0xFF02FFFFu);
    EXPECT_EQ(b.mConfigEx.chars[11].PackedColor(), 0xFFFFFFFFu);
    EXPECT_EQ(b.mConfigEx.chars[11].voice, 0);  // "%d" reads the leading 0
}

// After Initialize every one of the 256 character sections is written.
TEST_F(SaveTest, WriteConfigExWritesAllCharacterSections) {
    // A comment line and a foreign section are placed first to show that WriteConfigEx keeps them.
    testutil::WriteFile(gIniPath, "; settings\r\n[MainWindow]\r\nPos=10,20\r\n");
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    s.ReadConfigEx();
    s.mConfigEx.chars[255].color = {9, 8, 7, 6};
    ASSERT_TRUE(s.WriteConfigEx());
    // char000 was never changed, yet its default voice and colour are still written.
    EXPECT_EQ(plat::GetProfileString("char000", "voice", "", gIniPath), "1");
    EXPECT_EQ(plat::GetProfileString("char000", "color", "", gIniPath), "255,255,255,255");
    EXPECT_EQ(plat::GetProfileString("char255", "color", "", gIniPath), "9,8,7,6");
    EXPECT_EQ(plat::GetProfileString("MainWindow", "Pos", "", gIniPath), "10,20");
    EXPECT_EQ(testutil::ReadFile(gIniPath).rfind("; settings\r\n", 0), 0u);
}

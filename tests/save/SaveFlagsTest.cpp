// Read-text flags, the gallery and scene lists with their unlock flags,
// and the commands' helpers.

#include <cstring>

#include "SaveTestUtil.h"
#include "support/ScenarioFile.h"
#include "platform/File.h"
#include "resource/FileJoin.h"

namespace {

// Clears the whole array before copying, so no bytes from a longer earlier name trail the new one.
// The name must fit the array together with its NUL.
void SetScenario(CSaveData& s, const char* name) {
    s.mScenarioName.fill(0);
    std::strcpy(s.mScenarioName.data(), name);
}

}  // namespace

TEST_F(SaveTest, KidokuEntriesAndGrowth) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    SetScenario(s, "START");
    // Reading flag 0 of a new file creates its entry with 1024 zero bytes.
    EXPECT_FALSE(s.CheckKidokuFlag(0));
    // The test keeps this reference and reads size and pData through it after the buffer grows
    // below.
    KidokuEntry& e = s.GetKidoku(0);
    EXPECT_STREQ(e.name.data(), "START");
    ASSERT_EQ(e.size, 1024);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(e.pData[size_t(i)], 0);
    // 8191 is the last flag of 1024 bytes; 8192 grows the buffer to 3072.
    s.SetKidokuFlag(8191);
    EXPECT_EQ(e.size, 1024);
    // Flag n is bit n % 8 of byte n / 8. Flag 8191 is byte 1023, bit 7, which is 0x80.
    EXPECT_EQ(e.pData[1023], 0x80);
    s.SetKidokuFlag(3);
    // Flag 8192 needs byte 1024, so 1025 bytes. The size rounds up to whole kilobytes and adds one
    // more: 1024 × (2 + 1) = 3072. Bytes already set are kept.
    s.SetKidokuFlag(8192);
    ASSERT_EQ(e.size, 3072);
    // Flag 3 is byte 0, bit 3 (0x08), and flag 8192 is byte 1024, bit 0 (0x01).
    EXPECT_EQ(e.pData[0], 0x08);
    EXPECT_EQ(e.pData[1023], 0x80);
    EXPECT_EQ(e.pData[1024], 0x01);
    for (int n : {3, 8191, 8192}) EXPECT_TRUE(s.CheckKidokuFlag(n)) << n;
    // Checking a flag beyond the buffer also grows it, which the next line measures, but the check
    // itself still answers false.
    for (int n : {0, 2, 4, 8190, 8193, 30000}) EXPECT_FALSE(s.CheckKidokuFlag(n)) << n;
    EXPECT_EQ(e.size, 5120);  // flag 30000 needs 3751 bytes: 1024 × (4 + 1)
    // Another file has its own entry; the name matches without extension or case.
    SetScenario(s, "APPENDIX");
    EXPECT_FALSE(s.CheckKidokuFlag(3));
    EXPECT_STREQ(s.GetKidoku(1).name.data(), "APPENDIX");
    SetScenario(s, "start.msd");
    EXPECT_TRUE(s.CheckKidokuFlag(3));
    // Matching "start.msd" to the "START" entry made no third entry, so slot 2 still has no
    // buffer.
    EXPECT_FALSE(s.GetKidoku(2).pData);
    EXPECT_EQ(s.SearchKidokuBuff("Start.MSD"), &e);
    // SetupKidoku takes an entry and the highest flag it must hold. It refuses a negative flag, a
    // flag of kMaxKidokuFlag or more, and a null entry.
    EXPECT_FALSE(s.SetupKidoku(&e, -1));
    EXPECT_FALSE(s.SetupKidoku(&e, CSaveData::kMaxKidokuFlag));  // no 2 MiB+ buffers from a script
    EXPECT_TRUE(s.SetupKidoku(&e, CSaveData::kMaxKidokuFlag - 1));
    // Same sizing rule as flag 8192: kMaxKidokuFlag / 8 bytes rounded up to kilobytes, plus one
    // spare kilobyte.
    EXPECT_EQ(e.size, 1024 * ((CSaveData::kMaxKidokuFlag / 8 + 1023) / 1024 + 1));
    EXPECT_FALSE(s.SetupKidoku(nullptr, 0));
}

TEST_F(SaveTest, KidokuWhenAllEntriesAreTaken) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    // Gives every entry a distinct name "F0", "F1", ..., so none is left for a new scenario.
    for (int i = 0; i < CSaveData::kKidokuCount; ++i) {
        SetScenario(s, ("F" + std::to_string(i)).c_str());
        s.SetKidokuFlag(1);
    }
    SetScenario(s, "ONE_MORE");
    // With every entry taken, the search finds nothing rather than reusing an existing entry.
    EXPECT_EQ(s.SearchKidokuBuff("ONE_MORE"), nullptr);
    s.SetKidokuFlag(1);  // does nothing
    EXPECT_FALSE(s.CheckKidokuFlag(1));
    // This holds only if the loop made an entry named "F999", so the test takes kKidokuCount to be
    // at least 1000.
    SetScenario(s, "F999");
    EXPECT_TRUE(s.CheckKidokuFlag(1));
}

// Shift-JIS names compare their second bytes exactly: "ア" (83 41) is not "ャ" (83 61).
TEST_F(SaveTest, KidokuNamesCompareDoubleByteCharactersExactly) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    SetScenario(s, "\x83\x41");
    s.SetKidokuFlag(0);
    SetScenario(s, "\x83\x61");
    EXPECT_FALSE(s.CheckKidokuFlag(0));
    // The second name did not match the first, so it got its own fresh entry in slot 1, where flag
    // 0 reads clear.
    EXPECT_STREQ(s.GetKidoku(1).name.data(), "\x83\x61");
}

namespace {

// A folder archive "MSD" holding the given list files.
class ListFiles {
public:
    // Files go in "MSD/" under the given folder, which is the folder name and ".MSD" extension
    // that Open passes to CFileJoin::Initialize.
    ListFiles(const std::string& dir) : mDir(dir + "MSD/") { testutil::MakeDir(mDir); }
    void Add(const char* name, const snrtest::File& file) { testutil::WriteFile(mDir + name + ".MSD", file.Bytes()); }
    // Each call replaces the kept CFileJoin, which ends any pointer from an earlier call. The
    // returned pointer lives only as long as this object, and is null when Initialize fails.
    CFileJoin* Open(const std::string& installDir) {
        mJoin = std::make_unique<CFileJoin>();
        return mJoin->Initialize(installDir.c_str(), "MSD", ".MSD") ? mJoin.get() : nullptr;
    }

private:
    std::string mDir;
    std::unique_ptr<CFileJoin> mJoin;
};

// Builds one gallery row: 100 marks it a CG row, the 0 must stay zero, then come the number of
// names, the group and the picture names.
snrtest::Params CGRow(int names, int group, std::initializer_list<const char*> pictures) {
    snrtest::Params p;
    p.Num(100).Num(0).Num(names).Num(group);
    for (const char* name : pictures) p.Text(name);
    return p;
}

}  // namespace

TEST_F(SaveTest, GalleryListRules) {
    ListFiles files(mDir.Path());
    snrtest::File cg;
    cg.Cmd(0, CGRow(1, 0, {"CG_TOWER"}));
    cg.Cmd(0, CGRow(2, 0, {"CG_SEA", "CG_SEA_B"}));
    cg.Cmd(7, CGRow(1, 3, {"OTHER_ID"}));                // any command id
    cg.Cmd(0, CGRow(1, 20, {"BAD_GROUP"}));              // group out of range
    cg.Cmd(0, CGRow(1, -1, {"BAD_GROUP"}));
    // The second parameter is 1 instead of 0, so the row is dropped.
    cg.Cmd(0, snrtest::Params().Num(100).Num(1).Num(1).Num(0).Text("NOT_ZERO"));
    // The name count is given as text, so the row is dropped.
    cg.Cmd(0, snrtest::Params().Num(100).Num(0).Text("x").Num(0).Text("TEXT_COUNT"));
    // A scene row (101) is not part of the gallery.
    cg.Cmd(0, snrtest::Params().Num(101).Num(0).Num(0).Text("SCENE"));
    cg.Cmd(0, CGRow(5, 1, {"SHORT"}));                   // fewer names than said
    {
        snrtest::Params p = CGRow(21, 2, {});
        for (int i = 0; i < 21; ++i) p.Text("TOO_MANY");  // 25 parameters
        cg.Cmd(0, p);
        // Twenty names is the most a row takes: 4 + 20 = 24 parameters. This row is kept as group
        // 2.
        snrtest::Params q = CGRow(20, 2, {});
        for (int i = 0; i < 20; ++i) q.Text(("V" + std::to_string(i)).c_str());
        cg.Cmd(0, q);
    }
    cg.Cmd(0, CGRow(1, 4, {"A_NAME_OF_SEVENTY_CHARACTERS_IS_CUT_TO_SIXTY_THREE_0123456789012345678"}));
    // Sends 101 rows to group 5, which holds 100, so "ROW100" is left out.
    for (int i = 0; i < 101; ++i) cg.Cmd(0, CGRow(1, 5, {("ROW" + std::to_string(i)).c_str()}));
    files.Add("CGLIST", cg);
    CFileJoin* join = files.Open(mDir.Path());
    ASSERT_TRUE(join);
    ASSERT_TRUE(CSaveData::ReadCGList(join));

    // gCGList is indexed [group][row][picture], and gCGRows counts the rows kept per group. Group
    // 0 keeps only its two valid rows.
    EXPECT_EQ(gCGRows[0], 2);
    EXPECT_STREQ(gCGList[0][0][0].data(), "CG_TOWER");
    EXPECT_STREQ(gCGList[0][1][1].data(), "CG_SEA_B");
    // The row sent with command id 7 still counts in group 3.
    EXPECT_EQ(gCGRows[3], 1);
    EXPECT_EQ(gCGRows[1], 1);
    EXPECT_STREQ(gCGList[1][0][0].data(), "SHORT");
    // The four names "SHORT" lacks stay empty strings.
    EXPECT_STREQ(gCGList[1][0][1].data(), "");
    EXPECT_EQ(gCGRows[2], 1);
    EXPECT_STREQ(gCGList[2][0][19].data(), "V19");
    // The 70-character name is cut to 63 bytes, which leaves room for the NUL.
    EXPECT_EQ(std::strlen(gCGList[4][0][0].data()), 63u);
    EXPECT_EQ(gCGRows[5], 100);
    EXPECT_STREQ(gCGList[5][99][0].data(), "ROW99");
    // Groups 6 to 19 received no rows. Group 19 is the last valid one, since 20 was refused.
    for (int g : {6, 19}) EXPECT_EQ(gCGRows[size_t(g)], 0);

    // Names with and without an extension, in any case, set the same flag.
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    ASSERT_TRUE(CSaveData::ReadCGList(join));  // Initialize had no archive
    // Matching ignores the ".mgd" extension and case, so this sets picture 1 of row 1 in group 0.
    s.SetCGFlag("cg_sea_b.mgd");
    EXPECT_EQ(s.mCGFlags[CSaveData::CGIndex(0, 1, 1)], 1);
    s.SetCGFlag("CG_SEA");
    EXPECT_EQ(s.mCGFlags[CSaveData::CGIndex(0, 1, 0)], 1);
    s.SetCGFlag("V19");
    EXPECT_EQ(s.mCGFlags[CSaveData::CGIndex(2, 0, 19)], 1);
    s.SetCGFlag("CG_SE");    // a prefix is no match
    s.SetCGFlag("");
    s.SetCGFlag(nullptr);
    // Each flag is 0 or 1, so the sum counts the names that matched. Only the three real names may
    // have set one.
    size_t set = 0;
    for (uint8_t f : s.mCGFlags) set += f;
    EXPECT_EQ(set, 3u);

    // A missing list leaves it empty.
    testutil::TempDir empty;
    ListFiles none(empty.Path());
    // The "MSD" folder exists but holds no CGLIST, so the read fails. The tables the earlier read
    // filled are emptied, since these globals are shared by every CSaveData.
    EXPECT_FALSE(CSaveData::ReadCGList(none.Open(empty.Path())));
    EXPECT_EQ(gCGRows[0], 0);
    EXPECT_STREQ(gCGList[0][0][0].data(), "");
}

TEST_F(SaveTest, SceneListRulesAndFlags) {
    ListFiles files(mDir.Path());
    snrtest::File sc;
    // A scene row is 101, a zero, the group and the name: exactly four parameters.
    auto scene = [](int group, const char* name) {
        return snrtest::Params().Num(101).Num(0).Num(group).Text(name);
    };
    sc.Cmd(0, scene(0, "SCENE01"));
    sc.Cmd(0, scene(0, "SCENE02"));
    sc.Cmd(0, scene(1, "Other"));
    // Group 20 is past the last group, so the row is dropped.
    sc.Cmd(0, scene(20, "BAD_GROUP"));
    sc.Cmd(0, scene(0, ""));                                        // empty: skipped
    // Five parameters: the row is dropped, so group 0 keeps two scenes.
    sc.Cmd(0, snrtest::Params().Num(101).Num(0).Num(0).Text("A").Text("FIVE"));
    // The name is given as a number, so the row is dropped.
    sc.Cmd(0, snrtest::Params().Num(101).Num(0).Num(0).Num(4));     // no name
    // Sends 21 scenes to group 3, which keeps 20. "S20" is the one left out.
    for (int i = 0; i < 21; ++i) sc.Cmd(0, scene(3, ("S" + std::to_string(i)).c_str()));
    files.Add("SCENELIST", sc);
    CFileJoin* join = files.Open(mDir.Path());
    ASSERT_TRUE(join);
    ASSERT_TRUE(CSaveData::ReadSceneList(join));
    EXPECT_EQ(gSceneCount[0], 2);
    EXPECT_STREQ(gSceneList[0][1].data(), "SCENE02");
    EXPECT_EQ(gSceneCount[1], 1);
    EXPECT_EQ(gSceneCount[3], 20);
    EXPECT_STREQ(gSceneList[3][19].data(), "S19");

    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    // The list is read again after Initialize before any flag is set, as in the gallery test.
    ASSERT_TRUE(CSaveData::ReadSceneList(join));
    // Extension and case are ignored, so "scene02.msd" sets scene 1 of group 0 and "OTHER" sets
    // scene 0 of group 1.
    s.SetSceneFlag("scene02.msd");
    s.SetSceneFlag("OTHER");
    s.SetSceneFlag("S20");  // not in the list
    EXPECT_EQ(s.mSceneFlags[CSaveData::SceneIndex(0, 1)], 1);
    EXPECT_EQ(s.mSceneFlags[CSaveData::SceneIndex(1, 0)], 1);
    // Flags are 0 or 1, so the sum counts how many names matched.
    size_t set = 0;
    for (uint8_t f : s.mSceneFlags) set += f;
    EXPECT_EQ(set, 2u);
}

TEST_F(SaveTest, CommandHelpers) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    // The sub-title keeps 63 bytes and its NUL.
    const std::string longText(100, 'a');
    // The 100 characters are cut to 63.
    s.SetSubTitle(longText.c_str());
    EXPECT_EQ(std::strlen(s.mSubTitle.data()), 63u);
    // A null text empties the sub-title.
    s.SetSubTitle(nullptr);
    EXPECT_EQ(s.mSubTitle[0], '\0');

    SelItem item;
    std::strcpy(item.partsName.data(), "SEL_P");
    item.parts = {1, 2, 3, 4, 5};
    std::strcpy(item.hitName.data(), "SEL_HIT");
    item.region = 7;
    item.x = -3;
    item.y = 480;
    item.enabled = 1;
    item.nav = {10, 11, 12, 13, -1};
    // Item indexes run from 0 to 255.
    EXPECT_TRUE(s.SetSelItem(255, item));
    EXPECT_FALSE(s.SetSelItem(256, item));
    EXPECT_FALSE(s.SetSelItem(-1, item));
    uint8_t bytes[SelItem::kSize];
    // Write lays the item out as follows: partsName in bytes 0 to 63, the five parts as 32-bit
    // values from 64, hitName from 84, region at 148, x at 152, y at 156, the enabled byte at 160
    // and the five nav values from 164.
    s.mSelItems[255].Write(bytes);
    EXPECT_STREQ(reinterpret_cast<char*>(bytes), "SEL_P");
    // parts[4] sits at 64 + 4 × 4 = 80.
    EXPECT_EQ(byteio::S32(bytes + 64 + 16), 5);
    EXPECT_STREQ(reinterpret_cast<char*>(bytes + 84), "SEL_HIT");
    EXPECT_EQ(byteio::S32(bytes + 148), 7);
    EXPECT_EQ(byteio::S32(bytes + 152), -3);
    EXPECT_EQ(byteio::S32(bytes + 156), 480);
    EXPECT_EQ(bytes[160], 1);
    EXPECT_EQ(byteio::S32(bytes + 164), 10);
    // nav[4] sits at 164 + 16 = 180, and a negative value keeps its sign.
    EXPECT_EQ(byteio::S32(bytes + 180), -1);
    SelItem back;
    // Read takes back the same layout that Write produced.
    back.Read(bytes);
    EXPECT_EQ(back.nav, item.nav);
    EXPECT_EQ(back.parts, item.parts);
    EXPECT_EQ(back.hitName, item.hitName);

    // SetThumbMode stores the mode and the parameter unchanged. SetThumbFile switches the mode to
    // 40 and keeps the name.
    s.SetThumbMode(30, 0xFF102030);
    EXPECT_EQ(s.mThumbMode, 30);
    EXPECT_EQ(s.mThumbParam, 0xFF102030u);
    s.SetThumbFile("THUMB01");
    EXPECT_EQ(s.mThumbMode, 40);
    EXPECT_STREQ(s.mThumbName.data(), "THUMB01");
    // Image slots end at 255, like the selection items.
    EXPECT_FALSE(s.SetImage(256, nullptr));
}

TEST_F(SaveTest, CreateDirectoryMakesEveryMissingFolder) {
    // Creates every missing level of the path below the test folder.
    EXPECT_TRUE(CSaveData::CreateDirectoryA(mDir / "a/b/c"));
    EXPECT_EQ(plat::GetPathKind(mDir / "a/b/c"), plat::PathKind::Folder);
    // A folder that already exists counts as success, even with a trailing slash.
    EXPECT_TRUE(CSaveData::CreateDirectoryA(mDir / "a/b/c/"));  // exists
    // The empty part between the two slashes does not stop creation.
    EXPECT_TRUE(CSaveData::CreateDirectoryA(mDir / "a//d"));
    testutil::WriteFile(mDir / "file", "x");
    // A path naming a file fails, and so does a path below that file.
    EXPECT_FALSE(CSaveData::CreateDirectoryA(mDir / "file"));
    EXPECT_FALSE(CSaveData::CreateDirectoryA(mDir / "file/sub"));
    EXPECT_FALSE(CSaveData::CreateDirectoryA(""));
}

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "TestUtil.h"
#include "platform/Profile.h"

TEST(ProfileTest, ReadsWithDefaultsAndWritesKeepingTheRest) {
    testutil::TempDir dir;
    const std::string ini = dir / "Novel.ini";
    EXPECT_EQ(plat::GetProfileString("MainWindow", "Pos", "1,2", ini), "1,2");  // no file
    testutil::WriteFile(ini, "; comment\r\n[ConfigEx]\r\nA=1\r\n\r\n[mainwindow]\r\nPOS = 10,20\r\nOther=x\r\n");
    EXPECT_EQ(plat::GetProfileString("MainWindow", "Pos", "", ini), "10,20");  // names ignore case
    EXPECT_EQ(plat::GetProfileInt("ConfigEx", "A", 7, ini), 1);
    EXPECT_EQ(plat::GetProfileInt("ConfigEx", "B", 7, ini), 7);

    ASSERT_TRUE(plat::WriteProfileString("MainWindow", "Pos", "5,6", ini));
    ASSERT_TRUE(plat::WriteProfileString("ConfigEx", "B", "2", ini));
    ASSERT_TRUE(plat::WriteProfileString("New", "K", "v", ini));
    EXPECT_EQ(testutil::ReadFile(ini),
              "; comment\r\n[ConfigEx]\r\nA=1\r\nB=2\r\n\r\n[mainwindow]\r\nPos=5,6\r\nOther=x\r\n[New]\r\nK=v\r\n");
}

// One parse per start: reads and changes work on what Load read, and the file
// changes only on Save, once, keeping every line the engine does not know.
TEST(ProfileTest, ParsedOnceAndWrittenOnceOnSave) {
    testutil::TempDir dir;
    const std::string ini = dir / "Novel.ini";
    const std::string text = "junk without equals\r\n[A]\r\n; note\r\nx=1\r\n\x01\x02 odd=\r\n\r\n[B]\r\ny=\"q\"\r\n";
    testutil::WriteFile(ini, text);
    plat::Profile p;
    ASSERT_TRUE(p.Load(ini));
    std::filesystem::remove(ini);
    EXPECT_EQ(p.GetInt("a", "X", 0), 1);
    EXPECT_EQ(p.GetString("B", "y", ""), "q");
    p.SetString("A", "x", "1");  // the same value: nothing to write
    EXPECT_FALSE(p.IsChanged());
    EXPECT_TRUE(p.Save());
    EXPECT_FALSE(testutil::Exists(ini));

    p.SetString("A", "z", "two\nlines");
    p.SetString("C", "w", "3");
    EXPECT_EQ(p.GetString("A", "z", ""), "two lines");
    EXPECT_FALSE(testutil::Exists(ini));
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(testutil::ReadFile(ini), "junk without equals\r\n[A]\r\n; note\r\nx=1\r\n\x01\x02 odd=\r\nz=two lines\r\n\r\n"
                                       "[B]\r\ny=\"q\"\r\n[C]\r\nw=3\r\n");
}

// A settings file that exists but cannot be read is never replaced.
TEST(ProfileTest, UnreadableFileIsNotOverwritten) {
    testutil::TempDir dir;
    const std::string ini = dir / "Novel.ini";
    std::filesystem::create_directory(ini);  // not a file
    plat::Profile p;
    EXPECT_FALSE(p.Load(ini));
    EXPECT_EQ(p.GetInt("MainWindow", "DebugWndAttach", 5), 5);
    p.SetString("MainWindow", "Pos", "1,2");
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(std::filesystem::is_directory(ini));

    // A link named Novel.ini is not read through, nor written through.
    testutil::TempDir elsewhere;
    testutil::WriteFile(elsewhere / "other.ini", std::string("[MainWindow]\r\nDebugWndAttach=1\r\n"));
    const std::string link = dir / "Link.ini";
    std::filesystem::create_symlink(elsewhere / "other.ini", link);
    plat::Profile q;
    EXPECT_FALSE(q.Load(link));
    EXPECT_EQ(q.GetInt("MainWindow", "DebugWndAttach", 5), 5);
    q.SetString("MainWindow", "Pos", "1,2");
    EXPECT_FALSE(q.Save());
    EXPECT_EQ(testutil::ReadFile(elsewhere / "other.ini"), "[MainWindow]\r\nDebugWndAttach=1\r\n");
}

// Numbers are read like "%d" but never wrap: any count of digits saturates
// and the result stays inside the range the reader asks for.
TEST(ProfileTest, NumbersAreBounded) {
    struct Case {
        const char* text;
        int min, max;
        bool ok;
        int value;
    } cases[] = {
        {"12", INT_MIN, INT_MAX, true, 12},
        {"  -7xyz", INT_MIN, INT_MAX, true, -7},
        {"+3", INT_MIN, INT_MAX, true, 3},
        {"2147483647", INT_MIN, INT_MAX, true, INT_MAX},
        {"2147483648", INT_MIN, INT_MAX, true, INT_MAX},
        {"-2147483649", INT_MIN, INT_MAX, true, INT_MIN},
        {"99999999999999999999999999", INT_MIN, INT_MAX, true, INT_MAX},
        {"-99999999999999999999999999", INT_MIN, INT_MAX, true, INT_MIN},
        {"71582789", 1, 100, true, 100},
        {"0", 1, 100, true, 1},
        {"abc", 0, 10, false, 0},
        {"-", 0, 10, false, 0},
        {"", 0, 10, false, 0},
    };
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(plat::ParseProfileInt(c.text, c.min, c.max, v), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    }
    int xy[2] = {0, 0};
    EXPECT_EQ(plat::ParseProfileInts("2147483647,-99999999999", -100, 100, xy), 2u);
    EXPECT_EQ(xy[0], 100);
    EXPECT_EQ(xy[1], -100);
    EXPECT_EQ(plat::ParseProfileInts("5,,6", -100, 100, xy), 1u);
}

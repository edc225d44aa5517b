#include <gtest/gtest.h>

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

// CFile: creation dispositions and the all-or-nothing transfer counts.

#include <gtest/gtest.h>

#include "ResourceTestUtil.h"
#include "resource/File.h"

namespace {

// With no file yet, kOpenExisting and kTruncateExisting both fail, so kCreateNew is the first
// disposition that can open the path.
TEST(CFile, DispositionsAndExactTransfers) {
    restest::TempDir dir;
    const std::string path = dir.Path("SAVE.DAT");
    CFile f;
    EXPECT_FALSE(f.Open(path.c_str(), CFile::kRead, CFile::kOpenExisting));
    EXPECT_FALSE(f.Open(path.c_str(), CFile::kRead | CFile::kWrite, CFile::kTruncateExisting));
    ASSERT_TRUE(f.Open(path.c_str(), CFile::kWrite, CFile::kCreateNew));
    EXPECT_EQ(f.Write("abcdef", 6), 6u);
    f.Close();
    EXPECT_FALSE(f.Open(path.c_str(), CFile::kWrite, CFile::kCreateNew));  // exists now

    ASSERT_TRUE(f.Open(path.c_str(), CFile::kRead, CFile::kOpenExisting));
    EXPECT_EQ(f.Size(), 6u);
    char buf[8] = {};
    EXPECT_EQ(f.Seek(2, CFile::kBegin), 2);
    EXPECT_EQ(f.Read(buf, 4), 4u);
    EXPECT_STREQ(buf, "cdef");
    // Seeking 5 back from the end of the 6-byte file lands at offset 1, and Seek returns that new
    // position.
    EXPECT_EQ(f.Seek(-5, CFile::kEnd), 1);
    EXPECT_EQ(f.Read(buf, 8), 0u);  // only 5 bytes left: a short read is 0
    EXPECT_EQ(f.Write("x", 1), 0u);  // opened for reading

    // The object is reopened without a Close in between, and the test expects that to succeed.
    ASSERT_TRUE(f.Open(path.c_str(), CFile::kRead | CFile::kWrite, CFile::kOpenAlways));
    EXPECT_EQ(f.Size(), 6u);  // kept
    ASSERT_TRUE(f.Open(path.c_str(), CFile::kWrite, CFile::kCreateAlways));
    EXPECT_EQ(f.Size(), 0u);  // truncated
    f.Close();
    // A closed file reports size 0 and transfers nothing.
    EXPECT_EQ(f.Size(), 0u);
    EXPECT_EQ(f.Read(buf, 1), 0u);
    // A missing parent folder makes even kCreateAlways fail.
    EXPECT_FALSE(f.Open(dir.Path("no/such/folder/X").c_str(), CFile::kWrite, CFile::kCreateAlways));
}

}  // namespace

// The sprite cache: sharing by name, case-sensitive keys, eviction past
// 20 MiB, the full cache, composed sprites and movie names.

#include <gtest/gtest.h>

#include "ResourceTestUtil.h"
#include "base/ByteIO.h"
#include "resource/FileJoin.h"
#include "resource/MgdFormat.h"
#include "resource/SpriteCache.h"

namespace {

// An opaque white picture as SGD data made of alpha runs only, so that large
// pictures cost nothing to write.
std::vector<uint8_t> Mgd(int w, int h) {
    std::vector<uint8_t> alpha;
    size_t left = size_t(w) * h;
    while (left) {
        const size_t n = std::min<size_t>(left, 0x8000);
        alpha.push_back(uint8_t(n - 1));
        alpha.push_back(uint8_t(0x80 | ((n - 1) >> 8)));
        alpha.push_back(0xFF);
        left -= n;
    }
    std::vector<uint8_t> data;
    byteio::Writer wr(data);
    wr.U32(uint32_t(alpha.size()));
    wr.Bytes(alpha);
    wr.U32(0);
    return mgd::BuildFile(w, h, mgd::kSgd, data, std::vector<mgd::Element>{}, 4);
}

class SpriteCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(mDir.Path("MGD"));
        ASSERT_TRUE(mJoin.Initialize(mDir.Folder().c_str(), "MGD", ".MGD"));
        mCache.Initialize(&mJoin);
    }
    void Add(const std::string& name, int w = 2, int h = 2) { restest::WriteFile(mDir.Path("MGD/" + name), Mgd(w, h)); }
    void Remove(const std::string& name) { std::filesystem::remove(mDir.Path("MGD/" + name)); }

    restest::TempDir mDir;
    CFileJoin mJoin;
    CSpriteCache mCache;
};

TEST_F(SpriteCacheTest, SharesOnePictureAndKeepsItAfterFree) {
    Add("A.MGD");
    CDIBSprite* a = mCache.Read("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(mCache.Read("A"), a);
    EXPECT_EQ(mCache.GetRefCount(a), 2);
    EXPECT_STREQ(mCache.GetDataID(a), "A");
    EXPECT_EQ(mCache.GetTotalBytes(), 16);

    // Once read, the file is not needed again while the picture is cached.
    Remove("A.MGD");
    mCache.Free(a);
    mCache.Free(a);
    EXPECT_EQ(mCache.GetRefCount(a), 0);
    mCache.Free(a);  // one Free too many changes nothing
    EXPECT_EQ(mCache.GetRefCount(a), 0);
    EXPECT_EQ(mCache.Read("A"), a);
    EXPECT_EQ(mCache.GetRefCount(a), 1);

    CDIBSprite stranger;
    mCache.Free(&stranger);
    mCache.Free(nullptr);
    EXPECT_EQ(mCache.GetDataID(&stranger), nullptr);
}

TEST_F(SpriteCacheTest, KeysAreCaseSensitive) {
    Add("NAME.MGD");
    CDIBSprite* upper = mCache.Read("NAME.MGD");
    CDIBSprite* lower = mCache.Read("name.mgd");  // the archive finds the same file
    ASSERT_TRUE(upper);
    ASSERT_TRUE(lower);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(mCache.GetUsedEntries(), 2);
}

TEST_F(SpriteCacheTest, FailedReadsLeaveNoEntry) {
    restest::WriteFile(mDir.Path("MGD/BAD.MGD"), {1, 2, 3});
    EXPECT_EQ(mCache.Read("BAD"), nullptr);
    EXPECT_EQ(mCache.Read("MISSING"), nullptr);
    EXPECT_EQ(mCache.Read(""), nullptr);
    EXPECT_EQ(mCache.Read(nullptr), nullptr);
    Add("ABCDEFGHIJKLMNOPQRSTUVWXYZ01.MGD");  // 32 characters: does not fit a key
    EXPECT_EQ(mCache.Read("ABCDEFGHIJKLMNOPQRSTUVWXYZ01.MGD"), nullptr);
    EXPECT_EQ(mCache.GetUsedEntries(), 0);
    EXPECT_EQ(mCache.GetTotalBytes(), 0);
}

TEST_F(SpriteCacheTest, EvictsLeastRecentlyUsedUntilBelowTheLimit) {
    // 1024 x 1024 pictures are 4 MiB each; five fill the 20 MiB exactly.
    for (const char* n : {"P1", "P2", "P3", "P4", "P5", "P6"}) Add(std::string(n) + ".MGD", 1024, 1024);
    std::vector<CDIBSprite*> p;
    for (const char* n : {"P1", "P2", "P3", "P4", "P5"}) p.push_back(mCache.Read(n));
    for (CDIBSprite* s : p) ASSERT_TRUE(s);
    for (CDIBSprite* s : p) mCache.Free(s);  // at the limit, not above: nothing goes
    EXPECT_EQ(mCache.GetUsedEntries(), 5);
    EXPECT_EQ(mCache.GetTotalBytes(), 0x1400000);

    CDIBSprite* p6 = mCache.Read("P6");
    ASSERT_TRUE(p6);
    EXPECT_EQ(mCache.GetTotalBytes(), 0x1800000);
    for (const char* n : {"P1", "P2", "P3", "P4", "P5", "P6"}) Remove(std::string(n) + ".MGD");
    mCache.Free(p6);
    // P1 goes (20 MiB is not below the limit), then P2 (16 MiB), and no more.
    EXPECT_EQ(mCache.GetTotalBytes(), 0x1000000);
    EXPECT_EQ(mCache.GetUsedEntries(), 4);
    EXPECT_EQ(mCache.Read("P1"), nullptr);
    EXPECT_EQ(mCache.Read("P2"), nullptr);
    EXPECT_EQ(mCache.Read("P3"), p[2]);
    EXPECT_EQ(mCache.Read("P6"), p6);
}

TEST_F(SpriteCacheTest, PicturesInUseAreNeverEvicted) {
    for (const char* n : {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6"}) Add(std::string(n) + ".MGD", 1024, 1024);
    std::vector<CDIBSprite*> q;
    for (const char* n : {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6"}) q.push_back(mCache.Read(n));
    ASSERT_EQ(mCache.Read("Q2"), q[1]);
    mCache.Free(q[1]);  // still one user: nothing is unused, nothing goes
    EXPECT_EQ(mCache.GetTotalBytes(), 0x1800000);
    EXPECT_EQ(mCache.GetUsedEntries(), 6);
    mCache.Free(q[5]);  // Q6 is unused now and goes
    EXPECT_EQ(mCache.GetTotalBytes(), 0x1400000);
    EXPECT_EQ(mCache.GetRefCount(q[1]), 1);
    EXPECT_EQ(mCache.GetRefCount(q[0]), 1);
}

TEST_F(SpriteCacheTest, FullCacheRefusesNewNames) {
    std::vector<CDIBSprite*> all;
    for (int i = 0; i < CSpriteCache::kEntryCount; ++i) {
        const std::string name = "S" + std::to_string(i);
        Add(name + ".MGD", 1, 1);
        all.push_back(mCache.Read(name.c_str()));
        ASSERT_TRUE(all.back()) << i;
    }
    Add("NEW.MGD", 1, 1);
    EXPECT_EQ(mCache.Read("NEW"), nullptr);
    EXPECT_EQ(mCache.Read("S7"), all[7]);  // names already cached still work
    mCache.Free(all[3]);                    // unused but cached: still occupies its entry
    EXPECT_EQ(mCache.Read("NEW"), nullptr);

    auto composed = std::make_unique<CDIBSprite>();
    composed->Create(2, 2);
    composed->SetTempName();
    EXPECT_FALSE(mCache.AddSprite(composed));
    EXPECT_TRUE(composed);  // still the caller's

    mCache.Release();
    EXPECT_EQ(mCache.GetUsedEntries(), 0);
    EXPECT_EQ(mCache.GetTotalBytes(), 0);
    EXPECT_TRUE(mCache.Read("NEW"));
}

TEST_F(SpriteCacheTest, ComposedSprites) {
    auto composed = std::make_unique<CDIBSprite>();
    composed->Create(4, 4);
    composed->SetTempName();
    const std::string name = composed->GetName();
    CDIBSprite* raw = composed.get();
    ASSERT_TRUE(mCache.AddSprite(composed));
    EXPECT_FALSE(composed);
    EXPECT_EQ(mCache.GetRefCount(raw), 1);
    EXPECT_EQ(mCache.GetDataID(raw), name);
    EXPECT_EQ(mCache.Read(name.c_str()), raw);
    EXPECT_EQ(mCache.GetRefCount(raw), 2);
    EXPECT_EQ(mCache.GetTotalBytes(), 64);

    auto twin = std::make_unique<CDIBSprite>();
    twin->Create(1, 1);
    twin->SetName(name.c_str());
    EXPECT_FALSE(mCache.AddSprite(twin));
    EXPECT_TRUE(twin);
}

TEST_F(SpriteCacheTest, MovieNames) {
    Add("OP.MPG");  // a picture file under a movie name is still not read as a picture
    EXPECT_EQ(mCache.Read("OP.MPG"), nullptr);
    EXPECT_EQ(mCache.Read("op.Mpg"), nullptr);
    EXPECT_EQ(mCache.GetUsedEntries(), 0);

    std::string asked;
    mCache.SetMovieFactory([&](const char* name) {
        asked = name;
        auto s = std::make_unique<CDIBSprite>();
        s->Create(8, 8);
        return s;
    });
    CDIBSprite* movie = mCache.Read("OP.MPG");
    ASSERT_TRUE(movie);
    EXPECT_EQ(asked, "OP.MPG");
    EXPECT_EQ(mCache.Read("OP.MPG"), movie);
}

}  // namespace

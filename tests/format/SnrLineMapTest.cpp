// The line map beside a compiled scenario: written by the compiler, read by
// the engine only to name script lines, refused when damaged.

#include <gtest/gtest.h>

#include "format/SnrLineMap.h"
#include "snrc/SnrCompiler.h"

namespace {

CSnrLineMap Sample() {
    CSnrLineMap map;
    const uint16_t start = map.AddFile("scenario/START.txt");
    const uint16_t common = map.AddFile("scenario/include/common.txt");
    map.Add(0, start, 3);
    map.Add(12, common, 7);
    map.Add(40, start, 9);
    return map;
}

}  // namespace

TEST(SnrLineMap, FindsTheLineOfEveryRecord) {
    CSnrLineMap map;
    ASSERT_TRUE(map.Read(Sample().Write()));
    const struct {
        uint32_t position;
        const char* place;
    } cases[] = {
        {0, "scenario/START.txt:3"},  {11, "scenario/START.txt:3"}, {12, "scenario/include/common.txt:7"},
        {40, "scenario/START.txt:9"}, {9999, "scenario/START.txt:9"},
    };
    for (const auto& c : cases) EXPECT_EQ(map.Find(c.position), c.place) << c.position;
    EXPECT_EQ(CSnrLineMap::MapName("START"), "START.MAP");
    EXPECT_EQ(CSnrLineMap::MapName("START.MSD"), "START.MAP");
    EXPECT_EQ(CSnrLineMap().Find(0), "");
}

TEST(SnrLineMap, RefusesDamagedMaps) {
    const std::vector<uint8_t> good = Sample().Write();
    std::vector<std::vector<uint8_t>> bad;
    for (size_t cut : {size_t(0), size_t(7), size_t(11), good.size() - 1}) bad.emplace_back(good.begin(), good.begin() + long(cut));
    auto magic = good;
    magic[0] = 'X';
    bad.push_back(magic);
    auto files = good;
    files[8] = 0xFF;  // far more files than bytes
    files[11] = 0x7F;
    bad.push_back(files);
    auto fileIndex = good;
    fileIndex[good.size() - 10 + 4] = 9;  // the last entry names file 9 of 2
    bad.push_back(fileIndex);
    for (size_t i = 0; i < bad.size(); ++i) {
        CSnrLineMap map;
        EXPECT_FALSE(map.Read(bad[i])) << i;
        EXPECT_EQ(map.Find(0), "") << i;
    }
}

TEST(SnrLineMap, TheCompilerMapsEachCommandToItsLine) {
    snrc::Compiler compiler;
    std::vector<uint8_t> out;
    ASSERT_TRUE(compiler.CompileText("A.txt", "; comment\n\nMOV 0, 1\n\n*label\nJP *label\n", out))
        << (compiler.GetDiagnostics().empty() ? "" : compiler.GetDiagnostics()[0].message);
    const CSnrLineMap& map = compiler.GetLineMap();
    ASSERT_GE(map.GetEntries().size(), 2u);
    EXPECT_EQ(map.Find(map.GetEntries()[0].position), "A.txt:3");
    EXPECT_EQ(map.Find(map.GetEntries()[1].position), "A.txt:6");
}

// Whole runs of the game with --start-scenario: a scene composed by layer
// commands and shown through a transition, and the refusal of a missing file.

#include <gtest/gtest.h>

#include "support/ScenarioFile.h"
#include "TestUtil.h"
#include "image/DIBImage.h"
#include "resource/MgdFormat.h"
#include "resource/Png.h"

using testutil::Quote;

namespace {

void WritePicture(const std::string& path, int w, int h, uint32_t color) {
    std::vector<uint32_t> px(size_t(w) * size_t(h), color);
    std::vector<uint8_t> data;
    ASSERT_TRUE(mgd::EncodePixels(mgd::kRaw, px.data(), w, h, data));
    testutil::WriteFile(path, mgd::BuildFile(w, h, mgd::kRaw, data, {}, 4));
}

// A game folder whose START scenario is a single END (the root flow wants one).
void MakeGame(const testutil::TempDir& game) {
    testutil::MakeEmptyGame(game.Path());
    snrtest::File start;
    start.Cmd(10000);
    testutil::WriteFile(game / "MSD/START.MSD", start.Bytes());
}

snrtest::Params Nums(std::initializer_list<int32_t> values) {
    snrtest::Params p;
    for (int32_t v : values) p.Num(v);
    return p;
}

}  // namespace

TEST(StartScenarioTest, ShowsTheComposedScene) {
    testutil::TempDir game;
    MakeGame(game);
    WritePicture(game / "MGD/BG.MGD", 800, 600, 0xFF336699);
    WritePicture(game / "MGD/BOX.MGD", 100, 50, 0xFFFFFFFF);
    snrtest::File f;
    f.Cmd(102, snrtest::Params().Num(0).Text("BG"));
    f.Cmd(106, Nums({0, 0}));               // the background copied as it is
    f.Cmd(102, snrtest::Params().Num(1).Text("BOX"));
    f.Cmd(103, Nums({1, 200, 100, 0}));
    f.Cmd(104, Nums({1, 200, 100}));        // twice the picture's size
    f.Cmd(105, Nums({1, 255, 255, 0, 0}));  // tinted red
    f.Cmd(110, Nums({0, 0}));               // a cut
    f.Cmd(7, Nums({-1}));
    f.Cmd(8, Nums({0, 0, 1, 2, 3, 4}));     // waits for ever
    testutil::WriteFile(game / "MSD/SCENE.MSD", f.Bytes());
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game.Path()) +
                                 " --headless --fixed-step --frames 62 --start-scenario SCENE --screenshot 60:" +
                                 Quote(game / "s.png"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string png = testutil::ReadFile(game / "s.png");
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(pngio::DecodeRGBA({reinterpret_cast<const uint8_t*>(png.data()), png.size()}, w, h, rgba));
    ASSERT_EQ(w, 800);
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * 800 + size_t(x)) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    // The box: the white picture tinted red, stretched and blended over the background.
    CDIBImage page, box;
    page.Create(800, 600);
    page.FillFull(0xFF336699);
    box.Create(100, 50);
    box.FillFull(0xFFFFFFFF);
    VertexSet v;
    box.SetStretchVertex(v, 200, 100, 200, 100, 0xFFFF0000);
    box.StretchBltBlend(&page, v, false);
    for (auto [x, y] : {std::pair{10, 10}, {200, 100}, {399, 199}, {400, 200}, {300, 150}, {799, 599}})
        EXPECT_EQ(at(x, y), page.GetBits()[y * 800 + x] & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(at(10, 10), 0x336699u);
    EXPECT_NE(at(300, 150), 0x336699u);
}

TEST(StartScenarioTest, AMissingScenarioIsReported) {
    testutil::TempDir game;
    MakeGame(game);
    const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game.Path()) +
                                 " --headless --fixed-step --frames 5 --start-scenario NOPE");
    EXPECT_NE(r.err.find("FILE:NOPE"), std::string::npos) << r.exitCode << " [" << r.err << "] " << r.out;
}

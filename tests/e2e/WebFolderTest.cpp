// novel-tool web: a game folder and the web engine's page make a static web
// folder. It holds the page and what the game ships (a player's files stay
// behind), game.json lists what the page downloads with the sizes the
// loading bar counts, a second run writes nothing, and what an earlier game
// left is removed. Without an engine or a game it says what is missing.

#include <gtest/gtest.h>

#include <string>

#include "TestUtil.h"
#include "e2e/E2eUtil.h"

using testutil::Quote;

namespace {

// A stand-in for the web build's page folder (its bytes do not matter here).
std::string FakeEngine(const testutil::TempDir& dir) {
    const std::string engine = dir / "engine/";
    testutil::MakeDir(engine);
    testutil::MakeDir(engine + "fonts");
    for (const char* name : {"index.html", "novel-page.js", "sw.js", "novel.js", "novel.worker.js"})
        testutil::WriteFile(engine + name, std::string("// ") + name);
    testutil::WriteFile(engine + "novel.wasm", std::string(1000, 'w'));
    testutil::WriteFile(engine + "fonts/face.ttf", std::string(300, 'f'));
    testutil::WriteFile(engine + "fonts/LICENSE.txt", "licence");
    return engine;
}

testutil::RunResult Web(const std::string& engine, const std::string& game, const std::string& out) {
    return testutil::Run(testutil::BinPath("novel-tool") + " web --engine " + Quote(engine) + " " + Quote(game) + " " +
                         Quote(out));
}

}  // namespace

TEST(WebFolderTest, APageAndWhatTheGameShipsListedForTheLoadingBar) {
    testutil::TempDir dir;
    const std::string engine = FakeEngine(dir), game = e2e::CopyDemoGame(dir), out = dir / "web/";
    // A player's files in the game folder are no part of the published game.
    testutil::MakeDir(game + "SAVE");
    testutil::WriteFile(game + "SAVE/GAME00.SAV", "saved");
    testutil::WriteFile(game + "OVLog.txt", "log");

    auto r = Web(engine, game, out);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"index.html", "sw.js", "novel.js", "novel.wasm", "fonts/LICENSE.txt", "game/DATA",
                             "game/VOICE", "game/Novel.ini"})
        EXPECT_TRUE(testutil::Exists(out + name)) << name;
    EXPECT_FALSE(testutil::Exists(out + "game/SAVE"));
    EXPECT_FALSE(testutil::Exists(out + "game/OVLog.txt"));
    const std::string manifest = testutil::ReadFile(out + "game.json");
    EXPECT_NE(manifest.find("{\"path\": \"novel.wasm\", \"size\": 1000}"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("{\"path\": \"fonts/face.ttf\", \"size\": 300}"), std::string::npos) << manifest;
    const std::string data = "{\"path\": \"game/DATA\", \"size\": " +
                             std::to_string(testutil::ReadFile(game + "DATA").size()) + "}";
    EXPECT_NE(manifest.find(data), std::string::npos) << manifest;
    // The page loads these itself: not in the download list.
    EXPECT_EQ(manifest.find("novel.js"), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("LICENSE"), std::string::npos) << manifest;

    r = Web(engine, game, out);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("0 files written (up to date)"), std::string::npos) << r.out;

    // Another engine without the font: the old font goes.
    testutil::Run("rm " + Quote(engine + "fonts/face.ttf"));
    r = Web(engine, game, out);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(testutil::Exists(out + "fonts/face.ttf"));
    EXPECT_EQ(testutil::ReadFile(out + "game.json").find("face.ttf"), std::string::npos);
}

TEST(WebFolderTest, AMissingEngineOrGameIsNamed) {
    testutil::TempDir dir;
    const std::string engine = FakeEngine(dir), game = e2e::CopyDemoGame(dir);
    auto r = Web(dir / "nowhere", game, dir / "web");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("holds no web engine"), std::string::npos) << r.err;
    testutil::Run("rm " + Quote(game + "VOICE"));
    r = Web(engine, game, dir / "web");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("holds no VOICE archive"), std::string::npos) << r.err;
}

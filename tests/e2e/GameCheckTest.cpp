// novel-tool check on the demo game and on a game with planted faults: the
// routes through every choice, the endings, the faults with their script
// lines (scenarios and layouts) and what no route reaches.

#include <gtest/gtest.h>

#include "e2e/E2eUtil.h"
#include "support/Builders.h"
#include "TestUtil.h"

using testutil::Quote;

namespace {

// Runs novel-tool check on a game folder; callers read exitCode, out and err from the result.
testutil::RunResult Check(const std::string& game) {
    return testutil::Run(testutil::BinPath("novel-tool") + " check " + Quote(game));
}

// Two choices in the message window, 200 x 32 buttons at y 480 and 520.
std::vector<uint8_t> HitMap() {
    // Region 0 covers x 200–599, y 480–511 and region 1 covers x 200–599, y 520–551, matching the
    // SELMAKE positions at y 480 and 520 in the scripts below; every other pixel is 255.
    return support::MakeBitmap(800, 600, 8, [](int x, int y) {
        if (x >= 200 && x < 600 && y >= 480 && y < 512) return 0;
        if (x >= 200 && x < 600 && y >= 520 && y < 552) return 1;
        return 255;
    });
}

}  // namespace

TEST(GameCheck, TheDemoHasNoFaultAndItsEndings) {
    // The build's demo folder is checked as it stands; PlaysEveryRouteInTheEngine works on a copy
    // instead.
    const auto r = Check(e2e::DemoGameDir());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("faults: 0\n"), std::string::npos) << r.out;
    // Two answers at each of two choices; the ending depends on the first.
    EXPECT_NE(r.out.find(" 2 endings\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ending 1: scenario/START.txt:"), std::string::npos) << r.out;
    // The same game gives the same report.
    EXPECT_EQ(Check(e2e::DemoGameDir()).out, r.out);
}

TEST(GameCheck, FindsAPlantedFaultBehindAChoiceAndAnUnreachedLabel) {
    testutil::TempDir dir;
    // HIT.DAT goes in data/, so it lands in the DATA archive, where SELRUN's "HIT" is looked up.
    for (const char* sub : {"src/data", "src/scenario", "src/pictures"}) testutil::MakeDir(dir / sub);
    testutil::WriteFile(dir / "src/game.ini", "[Project]\nName=Planted\n");
    testutil::WriteFile(dir / "src/data/HIT.DAT", HitMap());
    testutil::WriteFile(dir / "src/scenario/START.txt",
                        "var 答 = 0\n"                                     // 1
                        "MWO\n"                                            // 2
                        "SELMAKE 0, 1, 200, 480, 0, 1, 2, 3, 4\n"          // 3
                        "SELMAKE 1, 1, 200, 520, 0, 1, 2, 3, 4\n"          // 4
                        "SELRUN 答, 2, \"PARTS\", \"HIT\"\n"               // 5
                        "SELMAKE 0, 1, 200, 480, 0, 1, 2, 3, 4\n"          // 6
                        "SELMAKE 1, 1, 200, 520, 0, 1, 2, 3, 4\n"          // 7
                        "SELRUN 答, 2, \"PARTS\", \"HIT\"\n"               // 8
                        "IF 答 == 1, *二つ目\n"                            // 9
                        "END\n"                                            // 10
                        "*二つ目\n"                                        // 11
                        "LYIMAGE 0, \"NOPIC\"\n"                           // 12
                        "END\n"                                            // 13
                        "*行かない\n"                                      // 14
                        "END\n");                                          // 15
    testutil::WriteFile(dir / "src/pictures/PARTS.mgd", std::string("MGD"));  // only its name is checked
    // Row 0 names PARTS, which exists; row 2 names NOPLATES, which the MGD archive lacks.
    testutil::WriteFile(dir / "src/scenario/MESWND.txt", "LAYOUT 3, 0, \"PARTS\"\nLAYOUT 3, 2, \"NOPLATES\"\n");
    const auto built = testutil::Run(testutil::BinPath("novel-tool") + " build --cache " + Quote(dir / "cache") + " " +
                                     Quote(dir / "src") + " " + Quote(dir / "game"));
    // The build succeeds, so these faults show up only through check.
    ASSERT_EQ(built.exitCode, 0) << built.err;

    const auto r = Check(dir / "game");
    // Check exits with 1 once it finds a fault.
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("faults: 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  scenario/MESWND.txt:2: LAYOUT names the picture \"NOPLATES\", which the MGD archive does not hold\n"),
              std::string::npos) << r.out;
    // Found once by the names check and once on the route that meets it.
    EXPECT_NE(r.out.find("  scenario/START.txt:12: LYIMAGE names the picture \"NOPIC\", which the MGD archive does not hold\n"),
              std::string::npos) << r.out;
    // A route fault lists the answers chosen in order: 0 at the first choice, then 1 at the
    // second.
    EXPECT_NE(r.out.find("  scenario/START.txt:12: LYIMAGE: the picture \"NOPIC\" is missing (route of answers: 0 1)\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  scenario/START.txt:15: label 1 is never reached\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  scenario/START.txt:15: 1 command never reached\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("routes: 4 walked through 3 choices; 2 endings\n"), std::string::npos) << r.out;
}

TEST(GameCheck, EveryScreensLayoutRowsThatNameFilesAreChecked) {
    testutil::TempDir dir;
    for (const char* sub : {"src/data", "src/scenario"}) testutil::MakeDir(dir / sub);
    // There is no pictures folder, so every picture name below is missing.
    testutil::WriteFile(dir / "src/game.ini", "[Project]\nName=Layouts\n");
    testutil::WriteFile(dir / "src/data/HIT.DAT", HitMap());
    // The scenario is only an END; every fault sits in the screens' LAYOUT rows.
    testutil::WriteFile(dir / "src/scenario/START.txt", "END\n");
    // Which file a row names comes from the screens' own layout tables: a
    // name that exists, a sample text and a plain number are no faults.
    testutil::WriteFile(dir / "src/scenario/TITLE.txt",
                        "LAYOUT 0, 1, \"NOTITLEPARTS\"\n"  // 1
                        "LAYOUT 0, 2, \"HIT\"\n"           // 2: there
                        "LAYOUT 0, 3, \"NOMUSIC\"\n"       // 3
                        "LAYOUT 0, 5, 0, -1, \"START\"\n"  // 4: a menu entry, no file
                        "LAYOUT 0, 66, 9000\n");          // 5
    testutil::WriteFile(dir / "src/scenario/OMAKE.txt",
                        "LAYOUT 5, 1, 0, \"NOPIECE\"\n"              // 1: the music room's list
                        "LAYOUT 5, 13, 1, 1, \"NOITEMS\"\n"          // 2: an item picture set
                        "LAYOUT 5, 1400, \"NOVIEW\", 0, 1, 2\n");    // 3: the viewer's scenario
    testutil::WriteFile(dir / "src/scenario/OPTION.txt",
                        "LAYOUT 2, 3, \"NOSE\"\n"                    // 1
                        "LAYOUT 2, 213, \"見本の文です\"\n");        // 2: a sample text
    // A name with an extension is still checked, here against DATA.
    testutil::WriteFile(dir / "src/scenario/SAVELOAD.txt", "LAYOUT 4, 3, \"NOHIT.BMP\"\n");
    testutil::WriteFile(dir / "src/scenario/CONF.txt", "LAYOUT 1, 4, \"NOQUESTION\"\n");
    const auto built = testutil::Run(testutil::BinPath("novel-tool") + " build --cache " + Quote(dir / "cache") + " " +
                                     Quote(dir / "src") + " " + Quote(dir / "game"));
    ASSERT_EQ(built.exitCode, 0) << built.err;

    const auto r = Check(dir / "game");
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    // Eight faults, one per row naming a missing file; HIT, the menu entry START, the sample text
    // and 9000 give none.
    const char* expected[] = {
        "scenario/TITLE.txt:1: LAYOUT names the picture \"NOTITLEPARTS\", which the MGD archive does not hold",
        "scenario/TITLE.txt:3: LAYOUT names the music \"NOMUSIC\", which the BGM archive does not hold",
        "scenario/OMAKE.txt:1: LAYOUT names the music \"NOPIECE\", which the BGM archive does not hold",
        "scenario/OMAKE.txt:2: LAYOUT names the picture \"NOITEMS\", which the MGD archive does not hold",
        "scenario/OMAKE.txt:3: LAYOUT names the scenario \"NOVIEW\", which the MSD archive does not hold",
        "scenario/OPTION.txt:1: LAYOUT names the sound effect \"NOSE\", which the SE archive does not hold",
        "scenario/SAVELOAD.txt:1: LAYOUT names the hit map \"NOHIT.BMP\", which the DATA archive does not hold",
        "scenario/CONF.txt:1: LAYOUT names the picture \"NOQUESTION\", which the MGD archive does not hold",
    };
    // Each fault line must appear indented by two spaces and end right after the text.
    for (const char* line : expected) EXPECT_NE(r.out.find(std::string("  ") + line + "\n"), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("faults: 8\n"), std::string::npos) << r.out;
}

TEST(GameCheck, NamesAFolderThatIsNoGame) {
    testutil::TempDir dir;
    // The folder does not exist at all.
    const auto r = Check(dir / "nothing");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is not a game folder"), std::string::npos) << r.err;
}

TEST(GameCheck, BoundsEndEndlessRoutes) {
    const struct {
        const char* what;
        const char* script;
        const char* options;
        int exitCode;
        const char* expected;
    } cases[] = {
        {"a loop without a choice", "*a\nMOV 答, 答 + 1\nJP *a\n", "", 1,
         "scenario/START.txt:4: the route runs 200000 commands without an end: a loop without a choice?"},
        {"a choice asked again and again", "MWO\n*a\nMOV 答, 答 + 2\nSELMAKE 0, 1, 200, 480, 0, 1, 2, 3, 4\n"
         "SELMAKE 1, 1, 200, 520, 0, 1, 2, 3, 4\nSELRUN 選, 2, \"PARTS\", \"HIT\"\nIF 選 == 0, *a\nEND\n",
         "--max-choices 5 ", 0, "never reached: not known, the walk was cut short\nnote: a route was cut at scenario/START.txt:8 after 5 choices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir dir;
        for (const char* sub : {"src/data", "src/scenario", "src/pictures"}) testutil::MakeDir(dir / sub);
        testutil::WriteFile(dir / "src/game.ini", "[Project]\nName=Bounds\n");
        testutil::WriteFile(dir / "src/data/HIT.DAT", HitMap());
        testutil::WriteFile(dir / "src/pictures/PARTS.mgd", std::string("MGD"));
        testutil::WriteFile(dir / "src/scenario/START.txt", std::string("var 答 = 0\nvar 選 = 1\n") + c.script);
        const auto built = testutil::Run(testutil::BinPath("novel-tool") + " build --cache " + Quote(dir / "cache") + " " +
                                         Quote(dir / "src") + " " + Quote(dir / "game"));
        ASSERT_EQ(built.exitCode, 0) << built.err;
        // A non-empty c.options ends with a space, which separates it from the quoted folder.
        const auto r = testutil::Run(testutil::BinPath("novel-tool") + " check " + c.options + Quote(dir / "game"));
        // A loop without a choice is a fault (exit 1), while a walk cut by --max-choices is only
        // noted (exit 0).
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    }
}

TEST(GameCheck, PlaysEveryRouteInTheEngine) {
    // The demo: every route played to its end without a report, on a copy:
    // the game folder gains no saves and keeps its settings.
    testutil::TempDir copy;
    // Playing runs on a copy; the checks below show that the copy gains no SAVE folder and keeps
    // its Novel.ini.
    const std::string game = e2e::CopyDemoGame(copy);
    const std::string ini = testutil::ReadFile(game + "Novel.ini");
    const auto demo = testutil::Run(testutil::BinPath("novel-tool") + " check --play " + Quote(game));
    EXPECT_FALSE(testutil::Exists(game + "SAVE"));
    EXPECT_EQ(testutil::ReadFile(game + "Novel.ini"), ini);
    EXPECT_EQ(demo.exitCode, 0) << demo.out;
    // All four routes of the demo play in the engine with no fault.
    EXPECT_NE(demo.out.find("played in the engine: 4 routes\nfaults: 0\n"), std::string::npos) << demo.out;
    EXPECT_EQ(demo.out.find("did not end"), std::string::npos) << demo.out;

    // The starter game with a picture missing behind its second answer: only
    // that route meets the engine's report, which names the script line.
    testutil::TempDir dir;
    const std::string tool = testutil::BinPath("novel-tool");
    // novel-tool new writes the starter game's sources, whose START.txt must hold the label line.
    ASSERT_EQ(testutil::Run(tool + " new " + Quote(dir / "src")).exitCode, 0);
    std::string script = testutil::ReadFile(dir / "src/scenario/START.txt");
    const std::string at = "\n*夜まで\n";  // the label, not the IF that names it
    ASSERT_NE(script.find(at), std::string::npos);
    // Inserted right after the label, so only routes that jump there play the missing picture.
    script.insert(script.find(at) + at.size(), "LYIMAGE L_CHARA, \"NOPIC\"\n");
    testutil::WriteFile(dir / "src/scenario/START.txt", script);
    // This build runs without --cache.
    ASSERT_EQ(testutil::Run(tool + " build " + Quote(dir / "src") + " " + Quote(dir / "game")).exitCode, 0);
    const auto r = testutil::Run(tool + " check --play " + Quote(dir / "game"));
    EXPECT_EQ(r.exitCode, 1);
    // The starter has two routes, one per answer.
    EXPECT_NE(r.out.find("played in the engine: 2 routes\n"), std::string::npos) << r.out;
    // The report quotes the engine's own message and points at the inserted LYIMAGE line.
    EXPECT_NE(r.out.find("  scenario/START.txt:37: the game reports \"【LYIMAGE】読み込みエラー(ファイル名：NOPIC)\" "
                         "(route of answers: 1)\n"),
              std::string::npos)
        << r.out;
    // The route answering 0 never reaches the label, so it gets no report.
    EXPECT_EQ(r.out.find("(route of answers: 0)"), std::string::npos) << r.out;
}

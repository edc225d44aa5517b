// novel-tool build over small source trees: what goes into which archive,
// the rebuild of only what changed, and the errors of a broken tree (each
// naming its file, with the game folder left as it was).

#include <gtest/gtest.h>

#include <filesystem>

#include "TestUtil.h"
#include "resource/Png.h"

using testutil::Quote;
namespace fs = std::filesystem;

namespace {

// Builds a command line for testutil::Run from the build's novel-tool; args are appended as given,
// so callers Quote each path themselves.
std::string Tool(const std::string& args) { return testutil::BinPath("novel-tool") + " " + args; }

// Every byte is 0x80, so the PNG is w x h identical grey pixels with alpha 0x80.
std::vector<uint8_t> Png(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0x80), out;
    EXPECT_TRUE(pngio::EncodeRGBA(rgba.data(), w, h, out));
    return out;
}

// A source tree with one of each kind of file.
void MakeSource(const testutil::TempDir& dir) {
    const std::string src = dir / "src/";
    testutil::MakeDir(src);
    // game.ini mixes settings the builder consumes ([Project] with Scramble=no, and an [Archives]
    // entry for SE) with sections that reach Novel.ini; MakesTheSixArchivesAndSettingsOnly checks
    // that only [MainWindow] and [ConfigEx] arrive there.
    testutil::WriteFile(src + "game.ini",
                        "; a test game\n[Project]\nName=Test\nScramble=no\n\n[MainWindow]\nDebugWndAttach=0\n"
                        "[Archives]\nSE=fjsys\n[ConfigEx]\nAltAndEnter=1\n");
    testutil::MakeDir(src + "scenario/include");
    testutil::WriteFile(src + "scenario/include/defs.txt", "define L_BG = 0\n");
    // START.txt uses a name defined in the include, so a change to defs.txt must remake the
    // scenario (RebuildsOnlyWhatChanged).
    testutil::WriteFile(src + "scenario/START.txt", "include \"defs.txt\"\nLYIMAGE L_BG, \"BG\"\nEND\n");
    testutil::MakeDir(src + "pictures");
    testutil::WriteFile(src + "pictures/BG.png", Png(8, 6));
    testutil::WriteFile(src + "pictures/PARTS.png", Png(8, 8));
    // Two elements as x y w h lines split the 8 x 8 picture into top and bottom halves; the '#'
    // line is a comment the builder has to skip.
    testutil::WriteFile(src + "pictures/PARTS.txt", "# two parts\n0 0 8 4\n0 4 8 4\n");
    testutil::MakeDir(src + "bgm");
    // Each sound is only the "OggS" signature plus text, which these builds accept.
    testutil::WriteFile(src + "bgm/m01.ogg", std::string("OggS music"));
    testutil::MakeDir(src + "se");
    testutil::WriteFile(src + "se/click.ogg", std::string("OggS click"));
    testutil::MakeDir(src + "data");
    testutil::WriteFile(src + "data/HIT.DAT", std::string("hit"));
    testutil::MakeDir(src + "movies");
    // A movie in movies/ is expected inside the DATA archive, not in an archive of its own.
    testutil::WriteFile(src + "movies/OP.mpg", std::string("movie"));
}

// Returns the first word of each line that "novel-tool list" prints, each followed by one space;
// for example, two entries BG.MGD and PARTS.MGD give "BG.MGD PARTS.MGD ".
std::string List(const std::string& archive) {
    const auto r = testutil::Run(Tool("list " + Quote(archive)));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string names;
    size_t start = 0;
    while (start < r.out.size()) {
        const size_t end = r.out.find('\n', start);
        // Takes the name up to the first space after the line start.
        names += r.out.substr(start, r.out.find(' ', start) - start) + " ";
        // A last line without '\n' ends the loop instead of searching from npos + 1.
        start = end == std::string::npos ? r.out.size() : end + 1;
    }
    return names;
}

// The modification time tells whether a later build rewrote an archive.
fs::file_time_type Stamp(const std::string& path) { return fs::last_write_time(path); }

}  // namespace

TEST(GameBuild, MakesTheSixArchivesAndSettingsOnly) {
    testutil::TempDir dir;
    MakeSource(dir);
    const std::string game = dir / "game/";
    // The --cache folder lies inside this test's TempDir, so every test builds with its own cache.
    const auto r = testutil::Run(Tool("build --cache " + Quote(dir / "cache") + " " + Quote(dir / "src") + " " + Quote(game)));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(game)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Sorted because directory_iterator order is unspecified; ICON.ICO is absent because the
    // source has no icon, and game.ini itself is not copied.
    EXPECT_EQ(names, (std::vector<std::string> {"BGM", "DATA", "MGD", "MSD", "Novel.ini", "SE", "VOICE"}));
    EXPECT_TRUE(fs::is_directory(game + "VOICE") && fs::is_empty(game + "VOICE"));  // nothing to hold
    EXPECT_EQ(List(game + "MGD"), "BG.MGD PARTS.MGD ");
    EXPECT_EQ(List(game + "MSD"), "START.MAP START.MSD ");
    // The extension is upper-cased and the name keeps its case: m01.ogg becomes m01.OGG.
    EXPECT_EQ(List(game + "BGM"), "m01.OGG ");
    EXPECT_EQ(List(game + "SE"), "click.OGG ");
    // Movies go where the game reads them: DATA, with the pictures of layers.
    EXPECT_EQ(List(game + "DATA"), "HIT.DAT OP.mpg ");
    // The comment line, [Project] and [Archives] of game.ini are dropped, and the other two
    // sections keep their order.
    EXPECT_EQ(testutil::ReadFile(game + "Novel.ini"), "[MainWindow]\nDebugWndAttach=0\n[ConfigEx]\nAltAndEnter=1\n");
    // No warnings are expected for this tree.
    EXPECT_EQ(r.err, "");
    // The element list made two elements; the picture is the engine's to read.
    ASSERT_EQ(testutil::Run(Tool("extract " + Quote(game + "MGD") + " PARTS.MGD " + Quote(dir / "p.mgd"))).exitCode, 0);
    const auto decoded = testutil::Run(Tool("mgd-decode " + Quote(dir / "p.mgd") + " " + Quote(dir / "p.png")));
    // One line per element: each rectangle of PARTS.txt followed by two zeros where the list gave
    // no a and b.
    EXPECT_EQ(decoded.out, "0 0 8 4 0 0\n0 4 8 4 0 0\n");
    // The script compiled unscrambled, as the project asked.
    ASSERT_EQ(testutil::Run(Tool("extract " + Quote(game + "MSD") + " START.MSD " + Quote(dir / "s.msd"))).exitCode, 0);
    // With Scramble=no the compiled file starts with its plain "MSCENARIO" header.
    EXPECT_EQ(testutil::ReadFile(dir / "s.msd").substr(0, 9), "MSCENARIO");
}

TEST(GameBuild, WarnsOfFoldersItDoesNotRead) {
    testutil::TempDir dir;
    MakeSource(dir);
    // notes/ and sound/ are made too, but the expected output holds no warning for them.
    for (const char* folder : {"scenarios", "Voice", "picture", "notes", "sound"}) testutil::MakeDir(dir / "src/" + folder);
    const auto r = testutil::Run(Tool("build --cache " + Quote(dir / "cache") + " " + Quote(dir / "src") + " " +
                                      Quote(dir / "game")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The warnings come in byte order of the folder names, so "Voice" with its upper-case V comes
    // before the lower-case ones.
    EXPECT_EQ(r.err,
              "novel-tool: build: warning: Voice/ is not read (the builder reads voice/)\n"
              "novel-tool: build: warning: picture/ is not read (the builder reads pictures/)\n"
              "novel-tool: build: warning: scenarios/ is not read (the builder reads scenario/)\n");
}

TEST(GameBuild, RebuildsOnlyWhatChanged) {
    testutil::TempDir dir;
    MakeSource(dir);
    const std::string game = dir / "game/";
    const std::string cmd = Tool("build --cache " + Quote(dir / "cache") + " " + Quote(dir / "src") + " " + Quote(game));
    ASSERT_EQ(testutil::Run(cmd).exitCode, 0);
    // Stamps of the first build, compared after each later run.
    const auto msd = Stamp(game + "MSD"), mgd = Stamp(game + "MGD");

    auto r = testutil::Run(cmd);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A second run with nothing changed finds all three items unchanged and writes no archive, and
    // the MSD stamp stays the same.
    EXPECT_NE(r.out.find("0 made, 3 unchanged; written: nothing"), std::string::npos) << r.out;
    EXPECT_EQ(Stamp(game + "MSD"), msd);

    // A changed include remakes the scenario; the pictures stay as they were.
    testutil::WriteFile(dir / "src/scenario/include/defs.txt", "define L_BG = 1\n");
    r = testutil::Run(cmd);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Still three items in all: one remade, and only the MSD archive written.
    EXPECT_NE(r.out.find("1 made, 2 unchanged; written: MSD\n"), std::string::npos) << r.out;
    EXPECT_EQ(Stamp(game + "MGD"), mgd);

    // A picture removed from the sources leaves the archive too.
    fs::remove(dir / "src/pictures/BG.png");
    ASSERT_EQ(testutil::Run(cmd).exitCode, 0);
    // The MGD archive is rewritten without BG.MGD although PARTS.png did not change.
    EXPECT_EQ(List(game + "MGD"), "PARTS.MGD ");
}

TEST(GameBuild, ReportsEveryMistakeAndWritesNothing) {
    struct Case {
        const char* what;
        std::string file;      // written into the source tree
        std::string contents;
        std::string expected;  // part of the error text
    };
    // Each case adds one file to the valid MakeSource tree; the two game.ini cases replace its
    // game.ini instead. Names are compared without case: bg.mgd clashes with BG.png, and
    // "nocturne1.OGG" has 9 + 4 = 13 characters against the limit of 12.
    const std::vector<Case> cases = {
        {"a picture name used twice", "pictures/bg.mgd", "MGD", "the name bg.MGD is used twice in the MGD archive (also by pictures/BG.png)"},
        {"a name too long for its archive", "bgm/nocturne1.ogg", "OggS", "holds names of at most 12 characters; \"nocturne1.OGG\" has 13"},
        {"a name the scripts cannot spell", "data/地図.DAT", "x", "may hold only ASCII letters"},
        {"a sound that is not Ogg", "se/bell.ogg", "RIFF", "se/bell.ogg is not an Ogg Vorbis file"},
        {"a sound of another kind", "se/bell.wav", "RIFF", "se/bell.wav: sounds are Ogg Vorbis files named .ogg"},
        {"an element list without its picture", "pictures/GONE.txt", "0 0 1 1\n", "an element list needs its picture GONE.png"},
        {"a bad element list", "pictures/BG.txt", "0 0 1\n", "pictures/BG.txt:1: expected \"x y w h [a b]\""},
        {"a picture that is no PNG", "pictures/BAD.png", "not a png", "pictures/BAD.png is not a readable PNG"},
        {"a script mistake", "scenario/BAD.txt", "\nLYIMAGE 0\n", "scenario/BAD.txt:2:"},
        {"a folder inside an archive folder", "data/sub/x.DAT", "x", "data/sub/: archives are flat"},
        {"an unknown project setting", "game.ini", "[Project]\nTitle=x\n", "game.ini:2: unknown setting \"Title\""},
        {"no project section", "game.ini", "[MainWindow]\n", "no [Project] section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh TempDir per case, so each tree holds exactly one fault and no game folder is
        // left from an earlier case.
        testutil::TempDir dir;
        MakeSource(dir);
        // Cases such as data/sub/x.DAT need their folders made first.
        fs::create_directories(fs::path(dir / "src/" + c.file).parent_path());
        testutil::WriteFile(dir / "src/" + c.file, c.contents);
        const auto r = testutil::Run(Tool("build --cache " + Quote(dir / "cache") + " " + Quote(dir / "src") + " " +
                                          Quote(dir / "game")));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // On any of these errors the game folder is not even created.
        EXPECT_FALSE(fs::exists(dir / "game"));
    }
}

TEST(GameBuild, TakesGeneratedFilesAndRefusesToOverwriteLooseFiles) {
    testutil::TempDir dir;
    MakeSource(dir);
    testutil::MakeDir(dir / "gen/VOICE");
    // Files under gen/ go into the archive named by their folder, here VOICE.
    testutil::WriteFile(dir / "gen/VOICE/v001.OGG", std::string("OggS voice"));
    // A loose file at the top of gen/ is expected not to stop the build.
    testutil::WriteFile(dir / "gen/work.tmp", std::string("ignored: not an archive folder"));
    const std::string game = dir / "game/";
    const std::string args = " --add " + Quote(dir / "gen") + " " + Quote(dir / "src") + " " + Quote(game);
    ASSERT_EQ(testutil::Run(Tool("build --cache " + Quote(dir / "cache") + args)).exitCode, 0);
    EXPECT_EQ(List(game + "VOICE"), "v001.OGG ");

    // An author's folder of loose files where an archive goes is not deleted.
    testutil::TempDir other;
    // MGD here is a folder standing where the build writes the MGD archive.
    testutil::MakeDir(other / "game/MGD");
    testutil::WriteFile(other / "game/MGD/MINE.MGD", std::string("mine"));
    const auto r = testutil::Run(Tool("build --cache " + Quote(dir / "cache2") + " " + Quote(dir / "src") + " " +
                                      Quote(other / "game")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is a folder of loose files"), std::string::npos) << r.err;
    // The refused build leaves the author's file as it was.
    EXPECT_EQ(testutil::ReadFile(other / "game/MGD/MINE.MGD"), "mine");
}

TEST(GameBuild, HitMapsFromButtonRectangles) {
    testutil::TempDir dir;
    // Each line is region x y width height. Region 0 covers x 100–299, y 100–149 and region 1
    // covers x 250–349, y 120–219; they overlap at x 250–299, y 120–149.
    testutil::WriteFile(dir / "buttons.txt", "# two buttons, the second over the first's corner\n0 100 100 200 50\n1 250 120 100 100\n");
    const auto r = testutil::Run(Tool("hitmap " + Quote(dir / "buttons.txt") + " " + Quote(dir / "HIT.DAT")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bmp = testutil::ReadFile(dir / "HIT.DAT");
    // The map is 800 x 600 with one byte per pixel, after 1078 bytes of header and palette.
    ASSERT_EQ(bmp.size(), 1078u + 800u * 600u);
    // Rows are stored bottom-up after the 1078-byte header and palette.
    const auto at = [&](int x, int y) { return uint8_t(bmp[1078 + size_t(599 - y) * 800 + size_t(x)]); };
    // The top-left pixel of region 0.
    EXPECT_EQ(at(100, 100), 0);
    EXPECT_EQ(at(299, 149), 1);  // painted over by the later line
    // The bottom-right pixel of region 1.
    EXPECT_EQ(at(349, 219), 1);
    // One pixel left of region 0: a pixel outside every rectangle holds 255.
    EXPECT_EQ(at(99, 100), 255);
    // x 300 is just past region 0, and y 100 lies above region 1.
    EXPECT_EQ(at(300, 100), 255);

    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"0 700 100 200 50\n", "buttons.txt:1: the rectangle must lie inside the 800 x 600 screen"},
        {"# none\n", "no button rectangles"},
        {"\n255 0 0 10 10\n", "buttons.txt:2: a region number is 0 to 254"},
        {"0 0 0 10\n", "buttons.txt:1: expected \"REGION X Y WIDTH HEIGHT\""},
    };
    for (const auto& c : bad) {
        testutil::WriteFile(dir / "buttons.txt", c.text);
        const auto e = testutil::Run(Tool("hitmap " + Quote(dir / "buttons.txt") + " " + Quote(dir / "BAD.DAT")));
        EXPECT_EQ(e.exitCode, 1) << c.text;
        EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
        // A failed hitmap writes no output file.
        EXPECT_FALSE(testutil::Exists(dir / "BAD.DAT"));
    }
}

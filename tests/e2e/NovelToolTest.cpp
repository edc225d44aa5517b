// novel-tool pack, list, extract, mgd-encode and mgd-decode, run as the
// authors run them.

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "resource/ResourceTestUtil.h"
#include "resource/Png.h"

namespace {

// Runs the built novel-tool as a shell command through popen and judges it by its exit code and
// standard output alone. Each test builds its inputs in a temporary folder. Archives are packed,
// listed and extracted in every format, pack and list must refuse bad input, a ten-thousand-entry
// archive is listed and searched, and a PNG goes through mgd-encode and mgd-decode and must come
// back unchanged. The code stays -1 when the command cannot be started or does not exit normally.
struct Result {
    int code = -1;
    std::string out;
};

// Runs novel-tool with the arguments (each quoted), standard error dropped.
Result Tool(const std::vector<std::string>& args) {
    // The path and each argument are wrapped in single quotes so that temporary paths with spaces
    // stay one argument.
    std::string cmd = std::string("'") + NOVEL_BIN_DIR + "/novel-tool'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    // Only standard output is compared, so a refused command is recognised by its exit code of 1.
    cmd += " 2>/dev/null";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    // pclose gives a wait status, not an exit code; a tool killed by a signal is reported as -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(NovelTool, PackListExtractInEveryFormat) {
    restest::TempDir dir;
    std::filesystem::create_directory(dir.Path("in"));
    restest::WriteFile(dir.Path("in/b_two.ogg"), restest::Bytes("second file"));
    restest::WriteFile(dir.Path("in/A_ONE.OGG"), restest::Bytes("first"));
    restest::WriteFile(dir.Path("extra.ogg"), {});
    for (const char* format : {"fjsys", "sm2mpx10", "mgcfile"}) {
        SCOPED_TRACE(format);
        const std::string out = dir.Path(std::string("SE_") + format);
        // A folder and a loose file can be packed together; they give three entries.
        ASSERT_EQ(Tool({"pack", "--format", format, out, dir.Path("in"), dir.Path("extra.ogg")}).code, 0);
        const Result list = Tool({"list", out});
        ASSERT_EQ(list.code, 0);
        // Table order: "a_one" < "b_two" < "extra" without case.
        const size_t tables = std::string(format) == "fjsys" ? 84 + 48 + 30 : 32 + (std::string(format) == "sm2mpx10" ? 60 : 96);
        const std::string want = "A_ONE.OGG 5 " + std::to_string(tables) + "\nb_two.ogg 11 " +
                                 std::to_string(tables + 5) + "\nextra.ogg 0 " + std::to_string(tables + 16) + "\n";
        EXPECT_EQ(list.out, want);

        // The lookup ignores case, so B_TWO.OGG finds the packed b_two.ogg.
        ASSERT_EQ(Tool({"extract", out, "B_TWO.OGG", dir.Path("x")}).code, 0);
        EXPECT_EQ(restest::ReadFile(dir.Path("x")), restest::Bytes("second file"));
        ASSERT_EQ(Tool({"extract", out, "extra.ogg", dir.Path("y")}).code, 0);
        EXPECT_TRUE(restest::ReadFile(dir.Path("y")).empty());
        // An unknown name exits with 1, and no output file may be left behind.
        EXPECT_EQ(Tool({"extract", out, "MISSING.OGG", dir.Path("z")}).code, 1);
        EXPECT_FALSE(std::filesystem::exists(dir.Path("z")));
    }
    // A folder lists like an archive, offsets 0.
    const Result folder = Tool({"list", dir.Path("in")});
    EXPECT_EQ(folder.code, 0);
    // Only the in folder is listed here, so extra.ogg does not appear.
    EXPECT_EQ(folder.out, "A_ONE.OGG 5 0\nb_two.ogg 11 0\n");
    // The default extension of the archive's name applies, as in the game.
    ASSERT_EQ(Tool({"pack", dir.Path("SE"), dir.Path("in")}).code, 0);
    ASSERT_EQ(Tool({"extract", dir.Path("SE"), "a_one", dir.Path("w")}).code, 0);
    EXPECT_EQ(restest::ReadFile(dir.Path("w")), restest::Bytes("first"));
}

TEST(NovelTool, PackRefusesWhatTheFormatCannotHold) {
    restest::TempDir dir;
    restest::WriteFile(dir.Path("ABCDEFGHI.MGD"), {1});             // 13 characters
    restest::WriteFile(dir.Path("ABCDEFGH.MGD"), {1});              // 12
    restest::WriteFile(dir.Path("ABCDEFGHIJKLMNOP.MGD"), {1});      // 20
    restest::WriteFile(dir.Path("abcdefgh.mgd"), {1});
    // sm2mpx10 takes the 12-character name but refuses the 13-character one.
    EXPECT_EQ(Tool({"pack", "--format", "sm2mpx10", dir.Path("A"), dir.Path("ABCDEFGHI.MGD")}).code, 1);
    EXPECT_EQ(Tool({"pack", "--format", "sm2mpx10", dir.Path("A"), dir.Path("ABCDEFGH.MGD")}).code, 0);
    EXPECT_EQ(Tool({"pack", "--format", "mgcfile", dir.Path("B"), dir.Path("ABCDEFGHIJKLMNOP.MGD")}).code, 1);
    // A refused pack leaves no partial archive.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("B")));
    // The two names differ only in case, so they clash under the case-free lookup.
    EXPECT_EQ(Tool({"pack", dir.Path("C"), dir.Path("ABCDEFGH.MGD"), dir.Path("abcdefgh.mgd")}).code, 1);
    EXPECT_EQ(Tool({"pack", "--format", "zip", dir.Path("D"), dir.Path("ABCDEFGH.MGD")}).code, 1);
    EXPECT_EQ(Tool({"pack", dir.Path("E"), dir.Path("nothing-here")}).code, 1);
    EXPECT_EQ(Tool({"list", dir.Path("ABCDEFGH.MGD")}).code, 1);  // not an archive
    EXPECT_EQ(Tool({"list", dir.Path("missing")}).code, 1);
}

TEST(NovelTool, ListOfTenThousandEntries) {
    restest::TempDir dir;
    std::vector<restest::FileData> files;
    // Each entry holds uint8_t(i), which wraps: entry 9999 holds 9999 − 39×256 = 15.
    for (int i = 0; i < 10000; ++i) files.push_back({"F" + std::to_string(i) + ".DAT", {uint8_t(i)}});
    restest::WriteFile(dir.Path("DATA"), restest::BuildArchive(archive::kFjsys, files));
    const Result list = Tool({"list", dir.Path("DATA")});
    ASSERT_EQ(list.code, 0);
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 10000);
    // The lowercase name without an extension still finds F9999.DAT.
    ASSERT_EQ(Tool({"extract", dir.Path("DATA"), "f9999", dir.Path("x")}).code, 0);
    EXPECT_EQ(restest::ReadFile(dir.Path("x")), std::vector<uint8_t>{uint8_t(9999)});
}

TEST(NovelTool, MgdEncodeDecodeRoundTrip) {
    restest::TempDir dir;
    const int w = 37, h = 23;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    // Neighbouring bytes differ, so a lossy or reordering encoding would fail the comparison.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + (i / 4) % 3);
    std::vector<uint8_t> png;
    ASSERT_TRUE(pngio::EncodeRGBA(rgba.data(), w, h, png));
    restest::WriteFile(dir.Path("in.png"), png);
    // The comment line and the blank line are skipped. The first element has no offsets and
    // decodes with 0 0, while the second keeps its 1 -2.
    restest::WriteFile(dir.Path("el.txt"), restest::Bytes("# parts\n0 0 10 10\n\n10 0 27 23 1 -2\n"));

    for (const char* enc : {"raw", "sgd", "png"}) {
        SCOPED_TRACE(enc);
        const std::string mgdPath = dir.Path(std::string("P_") + enc + ".MGD");
        ASSERT_EQ(Tool({"mgd-encode", "--encoding", enc, "--elements", dir.Path("el.txt"), dir.Path("in.png"), mgdPath}).code, 0);
        const Result r = Tool({"mgd-decode", mgdPath, dir.Path("out.png")});
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "0 0 10 10 0 0\n10 0 27 23 1 -2\n");
        int ow = 0, oh = 0;
        std::vector<uint8_t> back;
        ASSERT_TRUE(pngio::DecodeRGBA(restest::ReadFile(dir.Path("out.png")), ow, oh, back));
        EXPECT_EQ(ow, w);
        EXPECT_EQ(oh, h);
        // Exact equality, alpha included, holds for all three encodings.
        EXPECT_EQ(back, rgba);
    }
    // Without an element file: one element for the whole picture.
    ASSERT_EQ(Tool({"mgd-encode", dir.Path("in.png"), dir.Path("D.MGD")}).code, 0);
    EXPECT_EQ(Tool({"mgd-decode", dir.Path("D.MGD"), dir.Path("d.png")}).out, "0 0 37 23 0 0\n");

    restest::WriteFile(dir.Path("bad.txt"), restest::Bytes("1 2 3\n"));
    // A line with three numbers is not a valid element, so the encode is refused.
    EXPECT_EQ(Tool({"mgd-encode", "--elements", dir.Path("bad.txt"), dir.Path("in.png"), dir.Path("E.MGD")}).code, 1);
    EXPECT_EQ(Tool({"mgd-encode", dir.Path("el.txt"), dir.Path("F.MGD")}).code, 1);  // not a PNG
    EXPECT_EQ(Tool({"mgd-decode", dir.Path("in.png"), dir.Path("g.png")}).code, 1);  // not an MGD
    EXPECT_EQ(Tool({"mgd-decode", dir.Path("none.MGD"), dir.Path("g.png")}).code, 1);
}

}  // namespace

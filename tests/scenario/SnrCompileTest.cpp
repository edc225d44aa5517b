// The scenario compiler and dump of novel-tool, run in-process on files as
// snr-compile and snr-dump run them, with the engine's own reader checking
// what they wrote.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "format/Scramble.h"
#include "format/SnrBuffer.h"
#include "snrc/SnrFiles.h"
#include "support/ScenarioFile.h"

namespace fs = std::filesystem;
using snrtest::Params;

namespace {

class SnrCompile : public ::testing::Test {
protected:
    // Each test works in its own temporary directory, named by process id and test name. The
    // directory is removed before the test and again after it.
    void SetUp() override {
        mDir = fs::temp_directory_path() /
               ("snrc_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    void TearDown() override { fs::remove_all(mDir); }

    std::string Path(const std::string& name) const { return (mDir / name).string(); }

    void Write(const std::string& name, const std::string& text) const {
        // Binary mode writes the source bytes unchanged, so UTF-8 text and newlines reach the
        // compiler exactly as given.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& b) const {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    std::vector<uint8_t> ReadBytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // Compiles the file `in` into `out` as snr-compile does; the messages
    // (every diagnostic, then the closing line) go to `err`.
    static bool CompileFile(const std::string& in, const std::string& out, const snrc::CompileOptions& options = {},
                            std::string* err = nullptr) {
        std::string diagnostics, error;
        const bool ok = snrc::CompileScenarioFile(in, out, options, diagnostics, error);
        if (err) *err = diagnostics + error;
        return ok;
    }
    // Dumps the file `in` as snr-dump does.
    static bool DumpFile(const std::string& in, std::string* out, std::string* err = nullptr) {
        std::string text, error;
        const bool ok = snrc::DumpScenarioFile(in, "", text, error);
        if (out) *out = text;
        if (err) *err = error;
        return ok;
    }
    static snrc::CompileOptions Scrambled(const std::string& key = "") {
        snrc::CompileOptions o;
        o.scramble = true;
        o.key = key;
        return o;
    }

    // Compiles source text; expects success.
    std::vector<uint8_t> Compile(const std::string& source, const snrc::CompileOptions& options = {}) {
        // A failed compile is reported as a test failure, but the bytes of out.MSD are still read
        // and returned, possibly empty.
        Write("in.txt", source);
        std::string err;
        EXPECT_TRUE(CompileFile(Path("in.txt"), Path("out.MSD"), options, &err)) << err;
        return ReadBytes("out.MSD");
    }

    // The dump of `bytes` compiles back to the same bytes.
    void ExpectRoundTrip(const std::vector<uint8_t>& bytes, const std::string& what) {
        // The dump is written out as text and compiled with default options. Its output must equal
        // the starting bytes exactly.
        WriteBytes("rt.MSD", bytes);
        std::string dump, err;
        ASSERT_TRUE(DumpFile(Path("rt.MSD"), &dump, &err)) << what << ": " << err;
        Write("rt.txt", dump);
        ASSERT_TRUE(CompileFile(Path("rt.txt"), Path("rt2.MSD"), {}, &err))
            << what << ":\n" << err << "\n" << dump;
        EXPECT_EQ(ReadBytes("rt2.MSD"), bytes) << what << ":\n" << dump;
    }

    fs::path mDir;
};

// Reads compiled bytes with the engine's reader, variables attached.
struct Loaded {
    CSnrBuffer buf;
    // The 2000 variables match the accepted range var 0 to 1999. The 256 strings of 64 bytes leave
    // room for 63 bytes plus a terminator.
    std::vector<int32_t> vals = std::vector<int32_t>(2000, 0);
    char strs[256][64] = {};
    explicit Loaded(const std::vector<uint8_t>& bytes) {
        EXPECT_TRUE(buf.ReadMemory("T", bytes));
        buf.SetValList(vals);
        for (int i = 0; i < 256; ++i) buf.SetStrList(i, strs[i]);
    }
    SnrParam Nth(int n) {
        // Nth starts at the first parameter and steps NextParam n times.
        SnrParam p = buf.GetParam();
        while (n-- > 0) p = buf.NextParam(p);
        return p;
    }
    std::string Text(int n) { return buf.GetStringParam(Nth(n)); }
    int32_t Value(int n) { return buf.GetValueParam(Nth(n)); }
};

const char* kFeatures = R"(; every feature of the language once
include "names.inc"
define 背景 = "BG_ROOM"
define 基準 = 0x10 + 2
var 好感度 = 10
var 選択 = 11
str 名前 = 3
speaker ユイ = 1, 4

*開始
LYIMAGE 0, 背景
LYPOS 0, -400, 基準 * 2, 0
MOV 好感度, (好感度 + 3) * 2 - var[12] % 5
MOV var[var[12]], 7
RANDOM 選択, 1, 10
【ユイ:yui_0001】「{名前}さん、A&Bと{{括弧}}」
【ナレ】地の文。
LPT
IF 好感度 >= 5, 選択 = 2, *開始
IF 好感度 = 1, 選択 <> 2, 好感度 < 0, *終わり
JP *終わり
LPT
*終わり
MESVPLAY "v1"
MESRUN "line", 1, "two"
MESVPLAY #40, "v2"
END
)";

TEST_F(SnrCompile, WritesWhatTheEngineReads) {
    Write("names.inc", "speaker ナレ = -1\n");
    Loaded f(Compile(kFeatures));
    CSnrBuffer& b = f.buf;
    // These same four bytes appear in the expected message text where {名前} stood, so the reader
    // fills in string variables.
    std::strcpy(f.strs[3], "\x83\x7e\x83\x4a");
    // With variable 12 set to 9, var[var[12]] names variable 9 and var[12] % 5 is 4. Variable 10
    // (好感度) is 2, so the MOV expression gives (2 + 3) * 2 - 4 = 6.
    f.vals[12] = 9;
    f.vals[10] = 2;

    // The two labels are *開始 and *終わり, and load point table 0 holds one entry for each LPT.
    EXPECT_EQ(b.GetLabelCount(), 2u);
    ASSERT_EQ(b.GetLoadPointCount(0), 2u);

    EXPECT_EQ(b.GetCmdID(), 102);
    EXPECT_EQ(f.Text(1), "BG_ROOM");
    b.NextCommand();
    EXPECT_EQ(f.Value(0), 0);
    EXPECT_EQ(f.Value(1), -400);
    // 基準 is 0x10 + 2 = 18, and doubling it gives 36.
    EXPECT_EQ(f.Value(2), 36);
    b.NextCommand();
    EXPECT_EQ(b.GetCmdID(), 5);
    EXPECT_EQ(*f.Nth(0), 1) << "a variable parameter holds the number";
    // For a variable parameter, Value gives the variable's number 10, not its value 2. Kind 4
    // marks the expression.
    EXPECT_EQ(f.Value(0), 10);
    EXPECT_EQ(*f.Nth(1), 4);
    EXPECT_EQ(f.Value(1), (2 + 3) * 2 - 9 % 5);
    b.NextCommand();
    EXPECT_EQ(*f.Nth(0), 2) << "var[var[12]]: the variable named by variable 12";
    EXPECT_EQ(f.Value(0), 9);
    b.NextCommand();
    EXPECT_EQ(f.Value(0), 11);
    b.NextCommand();
    // The speaker declared as 1, 4 first sets character 4 with command 7000.
    ASSERT_EQ(b.GetCmdID(), 7000) << "a speaker with a character number sets it first";
    EXPECT_EQ(f.Value(0), 4);
    b.NextCommand();
    ASSERT_EQ(b.GetCmdID(), 2008) << "a voiced line plays its voice before the text";
    // The voice command, the message and the release that follows all use read-text number 0. The
    // message carries name plate 1 and the voice name.
    EXPECT_EQ(f.Value(0), 0) << "with the read-text number of its message";
    EXPECT_EQ(f.Text(1), "yui_0001");
    b.NextCommand();
    ASSERT_EQ(b.GetCmdID(), 1000);
    EXPECT_EQ(f.Value(0), 0) << "read-text numbers count from 0";
    EXPECT_EQ(f.Value(1), 1);
    EXPECT_EQ(f.Text(2), "yui_0001");
    EXPECT_EQ(f.Text(3), "\x81\x75\x83\x7e\x83\x4a\x82\xb3\x82\xf1\x81\x41" "A&B\x82\xc6{\x8a\x87\x8c\xca}\x81\x76");
    b.NextCommand();
    ASSERT_EQ(b.GetCmdID(), 2009) << "and lets it go once the line is passed";
    EXPECT_EQ(b.GetNumParam(), 0);
    b.NextCommand();
    ASSERT_EQ(b.GetCmdID(), 1000) << "an unvoiced line is its message alone";
    EXPECT_EQ(f.Value(0), 1);
    EXPECT_EQ(f.Value(1), -1) << "narration has no name plate";
    b.NextCommand();
    EXPECT_EQ(b.GetCmdID(), 1);
    EXPECT_EQ(f.Value(0), 0);
    // The LPT's own position is the first entry of load table 0.
    EXPECT_EQ(b.GetLoadPoint(0, 0), b.GetPos());
    b.NextCommand();
    EXPECT_EQ(b.GetNumParam(), 7);
    EXPECT_EQ(f.Value(6), 0) << "label *開始 is number 0";
    b.NextCommand();
    EXPECT_EQ(b.GetNumParam(), 11) << "three conditions take 4n - 1 parameters";
    EXPECT_EQ(f.Value(9), 1);
    b.NextCommand();
    ASSERT_EQ(b.GetCmdID(), 3);
    b.NextCommand();
    EXPECT_EQ(f.Value(0), 1);
    EXPECT_EQ(b.GetLoadPoint(0, 1), b.GetPos());
    b.NextCommand();
    // Label 1 is *終わり, where MESVPLAY begins.
    EXPECT_TRUE(b.JumpToLabel(1));
    EXPECT_EQ(b.GetCmdID(), 2008);
    EXPECT_EQ(f.Value(0), 2) << "MESVPLAY takes the number of the message that follows";
    b.NextCommand();
    EXPECT_EQ(b.GetCmdID(), 2010);
    EXPECT_EQ(f.Value(0), 2);
    EXPECT_EQ(b.GetNumParam(), 4);
    b.NextCommand();
    // MESVPLAY #40 takes the explicit read-text number 40 instead of the next message's number.
    EXPECT_EQ(f.Value(0), 40);
    b.NextCommand();
    EXPECT_EQ(b.GetCmdID(), 10000);
    b.NextCommand();
    EXPECT_TRUE(b.IsFinish());

    ExpectRoundTrip(ReadBytes("out.MSD"), "features");
}

TEST_F(SnrCompile, ScrambledOutputReadsBack) {
    // Scrambling keeps the length but changes the bytes, and reading undoes it. A file scrambled
    // with another key reads only when that key is given.
    const std::vector<uint8_t> plain = Compile("LPT\nEND\n");
    const std::vector<uint8_t> scrambled = Compile("LPT\nEND\n", Scrambled());
    ASSERT_EQ(plain.size(), scrambled.size());
    EXPECT_NE(plain, scrambled);
    CSnrBuffer buf;
    ASSERT_TRUE(buf.ReadMemory("S", scrambled));
    EXPECT_EQ(buf.GetFileBytes(), plain);
    const std::vector<uint8_t> other = Compile("LPT\nEND\n", Scrambled("other"));
    EXPECT_FALSE(buf.ReadMemory("S", other));
    EXPECT_TRUE(buf.ReadMemory("S", other, "other"));
}

TEST_F(SnrCompile, LayoutRecordsAndLists) {
    Loaded f(Compile("LAYOUT 0, 3, 5, 6\nLAYOUT 1, 0, \"TITLE_P\"\ncgrow 2, \"CG01\", \"CG02\"\nscene 1, \"S01\"\n"));
    int32_t a = 0, b = 0;
    // GetSetupParam finds LAYOUT group 0, item 3 and reads its two numbers, 5 and 6, which the
    // check packs as 56.
    EXPECT_TRUE(f.buf.GetSetupParam(0, 3, "NN", &a, &b));
    EXPECT_EQ(a * 10 + b, 56);
    char name[64];
    f.buf.SeekBegin(0);
    EXPECT_TRUE(f.buf.GetSetupParam(1, 0, "S", name));
    EXPECT_STREQ(name, "TITLE_P");
    f.buf.NextCommand();
    EXPECT_EQ(f.buf.GetNumParam(), 6);
    // cgrow 2 becomes a six-parameter command: 100, 0, 2, 2, then the two names.
    const int32_t head[] = {100, 0, 2, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.Value(i), head[i]);
    EXPECT_EQ(f.Text(5), "CG02");
    f.buf.NextCommand();
    EXPECT_EQ(f.Value(0) * 100 + f.Value(2), 10101);
    EXPECT_EQ(f.Text(3), "S01");
}

TEST_F(SnrCompile, ErrorsNameFileLineAndColumn) {
    struct Case {
        const char* source;
        const char* where;
        const char* message;
    };
    // Each case must fail with file:line:column followed by a space, contain the message text, and
    // leave no output file behind.
    const Case cases[] = {
        {"LYIMAGE 0\n", ":1:1:", "LYIMAGE cannot take 1 parameter"},
        {"END\nLYPOS 16, 0, 0, 0\n", ":2:7:", "layer must be 0 to 15"},
        {"【】え😀\n", ":1:4:", "has no Shift-JIS (CP932) form"},
        {"str s = 37\n【】{s}\n", ":2:3:", "cannot be written inside a text"},
        {"SUBTITLE \"{str[255]}\"\n", ":1:11:", "cannot be written inside a text"},
        {"MSG 0, 1, \"\", \"x\"\n", ":1:1:", "MSG cannot take 5 parameters"},
        {"JP *nowhere\n", ":1:4:", "label *nowhere is not defined"},
        {"JP 3\n*a\n", ":1:4:", "there is no label number 3"},
        {"*a\n*a\n", ":2:1:", "already defined at line 1"},
        {"MOV 3 + 1, 2\n", ":1:5:", "a variable is expected here"},
        {"MOV var[2000], 2\n", ":1:5:", "var number must be 0 to 1999"},
        {"SELECT var[1], \"BG\", 3, 1, 2\n", ":1:22:", "the count must be the number of item"},
        {"OVERLAP 1, 499, 0\n", ":1:1:", "do not fit this effect"},
        {"OVERLAP 20, 499\n", ":1:9:", "there is no transition effect 21"},
        {"IF 1, \"=>\", 2, 0\n*l\n", ":1:7:", "unknown comparison"},
        {"LS \"" "0123456789012345678901234567890123456789012345678901234567890123" "\"\n", ":1:4:",
         "longer than 63 bytes"},
        {"MOV var[1], 9999999999\n", ":1:13:", "does not fit in 32 bits"},
        {"include \"missing.txt\"\n", ":1:1:", "cannot find \"missing.txt\""},
        {"FOO 1\n", ":1:1:", "unknown word 'FOO'"},
        {"END 1\n", ":1:1:", "END cannot take 1 parameter"},
        {"LPT #1, 2\n", ":1:1:", "LPT cannot take 2"},
        {"JP #1\n", ":1:4:", "'#' marks the read-text number"},
        {"MOV var[1], (1 + \"a\")\n", ":1:18:", "only numbers"},
    };
    for (const Case& c : cases) {
        Write("bad.txt", c.source);
        std::string err;
        EXPECT_FALSE(CompileFile(Path("bad.txt"), Path("bad.MSD"), {}, &err)) << c.source;
        EXPECT_NE(err.find(std::string("bad.txt") + c.where + " "), std::string::npos) << c.source << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.source << err;
        EXPECT_FALSE(fs::exists(Path("bad.MSD"))) << c.source;
    }
}

TEST_F(SnrCompile, EveryErrorOfAFileIsReported) {
    // Compiling does not stop at the first error. All four positions are reported, along with a
    // closing count of 4 errors.
    Write("bad.txt", "LYIMAGE 0\nEND\nLYPOS 99, 0, 0, 0\nJP *x\nMOV 1\n");
    std::string err;
    ASSERT_FALSE(CompileFile(Path("bad.txt"), Path("bad.MSD"), {}, &err));
    for (const char* where : {":1:1:", ":3:7:", ":4:4:", ":5:1:"})
        EXPECT_NE(err.find(std::string("bad.txt") + where), std::string::npos) << where << err;
    EXPECT_NE(err.find("4 errors"), std::string::npos) << err;
    // The offending line is shown with a caret under the column.
    EXPECT_NE(err.find("LYPOS 99, 0, 0, 0\n"), std::string::npos) << err;
}

// Files from other writers: every odd but readable thing survives the dump.
TEST_F(SnrCompile, DumpOfOddFilesCompilesBackUnchanged) {
    std::vector<std::pair<std::string, snrtest::File>> files;
    {
        // Labels are given out of order: one points inside a record (a + 3), one is shared, one
        // lies far past the end, and one sits exactly at the end of the area.
        snrtest::File f;  // labels out of order, in a record, past the end, shared
        const uint32_t a = f.Cmd(3, Params().Num(2));
        const uint32_t b = f.Cmd(3, Params().Num(0));
        f.Cmd(10000);
        f.labels = {b, a + 3, b, 100000, a, uint32_t(f.area.size())};
        files.emplace_back("labels", f);
    }
    {
        snrtest::File f;  // rule breakers: wrong counts, kinds, ranges, unknown ids
        f.Cmd(102, Params().Num(0));
        f.Cmd(102, Params().Num(99).Text("BG"));
        f.Cmd(5, Params().Text("x").Num(1));
        f.Cmd(5, Params().Var(5000).Num(1));
        f.Cmd(5, Params().Var(7).Num(1));
        // Expression parameters are pairs of kind and value, ended by kind -1.
        f.Cmd(5, Params().Expr({{0, 3}, {0, 4}, {2, 0}, {-1, 0}}).Num(1));
        f.Cmd(5, Params().Num(1).Expr({{0, 3}, {-1, 0}}));
        f.Cmd(5, Params().Num(1).Expr({{1, 3}, {-1, 0}}));
        f.Cmd(3, Params().Num(7));
        f.Cmd(1234, Params().Num(1).Str(300).Raw({9}).Str(2));
        f.Cmd(6, Params().Num(1).Text("=>").Num(1).Num(0));
        f.Cmd(110, Params().Num(1).Num(499).Num(1));
        f.Cmd(2020, Params().Num(40).Text("THUMB"));
        f.Cmd(0, Params().Num(1));
        f.Cmd(1000, Params().Num(5).Num(1).Text("").Text("x"));
        f.Cmd(1000, Params().Num(0).Num(1).Text("").Text("y"));
        f.Cmd(1000, Params().Text("a").Num(1).Text("").Text("y"));
        f.Cmd(2008, Params().Num(1).Text("v"));
        files.emplace_back("rules", f);
    }
    {
        snrtest::File f;  // expressions no infix form gives back
        f.Cmd(5, Params().Num(1).Expr({{0, 7}, {0, 2}, {3, 5}, {-1, 0}}));
        f.Cmd(5, Params().Num(1).Expr({{0, 7}, {-1, 9}}));
        f.Cmd(5, Params().Num(1).Expr({{0, 7}, {0, 8}, {-1, 0}}));
        f.Cmd(5, Params().Num(1).Expr({{2, 0}, {-1, 0}}));
        f.Cmd(5, Params().Num(1).Expr({{7, 0}, {-1, 0}}));
        f.Cmd(5, Params().Num(1).Expr({{0, -2147483647 - 1}, {0, -1}, {5, 0}, {-1, 0}}));
        f.Cmd(5, Params().Num(1).Expr({{1, 2000}, {-1, 0}}));
        f.Cmd(5, Params().Expr({{1, 3}, {0, 1}, {2, 0}, {-1, 0}}).Num(2));
        Params deep;
        deep.b.push_back(4);
        // The deep expression pushes 51 numbers before its 50 operators, so 51 values are waiting
        // at once.
        for (int i = 0; i < 51; ++i) deep.Word(0).Word(1);
        for (int i = 0; i < 50; ++i) deep.Word(2).Word(0);
        deep.Word(uint32_t(-1)).Word(0);
        Params deepParam = Params().Num(1);
        deepParam.b.insert(deepParam.b.end(), deep.b.begin(), deep.b.end());
        f.Cmd(5, deepParam);
        files.emplace_back("expressions", f);
    }
    {
        snrtest::File f;  // texts
        f.Cmd(1005, Params().Text("A&&B"));
        // The texts cover doubled ampersands, control and high bytes, a lone lead byte, and a
        // 600-byte text.
        f.Cmd(1005, Params().Text(std::string("&\x01\x80&\x26\x80&\x05&", 10)));
        f.Cmd(1005, Params().Text("\x82\xa0\x81\x60\x87\x40\xed\x40\xfa\x40\xa6\\{}\"\t~\x80\xff\x82"));
        f.Cmd(1005, Params().Text("\x82&&"));
        f.Cmd(1005, Params().Text(std::string(600, 'a')));
        f.Cmd(2010, Params().Num(0).Text("x").Num(1));
        files.emplace_back("texts", f);
    }
    {
        snrtest::File f;  // load points
        const uint32_t a = f.Cmd(1, Params().Num(0));
        const uint32_t b = f.Cmd(1, Params().Num(1));
        // Table 7 holds an entry of 3, which is no command position.
        f.loadTables[0] = {a, b};
        f.loadTables[7] = {b, 3};
        f.Cmd(1, Params().Num(1));
        files.emplace_back("loads", f);
    }
    {
        snrtest::File f;  // table 0 that automatic numbering would not make
        const uint32_t a = f.Cmd(1, Params().Num(0));
        f.Cmd(1, Params().Num(1));
        f.loadTables[0] = {a};
        files.emplace_back("loads2", f);
    }
    {
        // The empty file is stored before any command is added. Each later copy keeps everything
        // added before it, and the last ends with a two-byte raw parameter.
        snrtest::File f;  // the automatic case and an empty file
        files.emplace_back("empty", f);
        const uint32_t a = f.Cmd(1, Params().Num(0));
        f.loadTables[0] = {a};
        files.emplace_back("auto", f);
        f.Cmd(5, Params().Raw({1, 2}));
        files.emplace_back("cut parameter", f);
    }
    for (auto& [what, f] : files) ExpectRoundTrip(f.Bytes(), what);

    // A command area cut inside a record is a damaged file: the dump refuses
    // it as the game does.
    std::vector<uint8_t> cut = files[0].second.Bytes();
    // Three bytes appended after the file start a record that never finishes, and the dump refuses
    // them.
    cut.insert(cut.end(), {5, 0, 9});
    WriteBytes("cut.MSD", cut);
    std::string cutDump;
    EXPECT_FALSE(DumpFile(Path("cut.MSD"), &cutDump));

    std::vector<uint8_t> header = files[0].second.Bytes();
    // Arbitrary values in the header bytes must survive the dump and compile unchanged.
    header[16] = 7;
    header[1100] = 0xAA;
    ExpectRoundTrip(header, "header bytes");

    // A scrambled file dumps as its plain form.
    std::vector<uint8_t> plain = files[0].second.Bytes(), scrambled = plain;
    // A file scrambled with the built-in key dumps with a note saying scrambled, and compiling
    // with Scrambled() reproduces the same scrambled bytes.
    ScrambleBlocks(scrambled, GetScrambleKey());
    WriteBytes("s.MSD", scrambled);
    std::string dump;
    ASSERT_TRUE(DumpFile(Path("s.MSD"), &dump));
    EXPECT_NE(dump.find("scrambled"), std::string::npos);
    Write("s.txt", dump);
    ASSERT_TRUE(CompileFile(Path("s.txt"), Path("s2.MSD"), Scrambled()));
    EXPECT_EQ(ReadBytes("s2.MSD"), scrambled);

    std::string err;
    // Three bytes are too few to be a compiled file.
    WriteBytes("junk.MSD", {1, 2, 3});
    EXPECT_FALSE(DumpFile(Path("junk.MSD"), nullptr, &err));
    EXPECT_NE(err.find("not a compiled scenario file"), std::string::npos);
}

TEST_F(SnrCompile, DumpShowsOneLinePerCommand) {
    Compile("*top\nLYIMAGE 0, \"BG01\"\nJP *top\n");
    std::string dump;
    ASSERT_TRUE(DumpFile(Path("out.MSD"), &dump));
    // A dump line holds a six-digit offset, the id, the name and the parameters, and labels are
    // renamed *L0 and onward. JP at offset 15 means the LYIMAGE record takes 15 bytes.
    EXPECT_NE(dump.find("\n*L0\n000000 102 LYIMAGE 0, \"BG01\"\n000015 3 JP *L0\n"), std::string::npos) << dump;
}

// Every script of the demo game compiles, and its dump compiles back to it.
TEST_F(SnrCompile, DemoScriptsRoundTrip) {
    // NOVEL_SOURCE_DIR comes from the build. The count check makes an empty scenario directory
    // fail instead of passing silently.
    const fs::path dir = fs::path(NOVEL_SOURCE_DIR) / "games" / "demo" / "scenario";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        ++count;
        std::string err;
        snrc::CompileOptions options;
        options.includeDirs = {(dir / "include").string()};
        ASSERT_TRUE(CompileFile(entry.path().string(), Path("demo.MSD"), options, &err)) << entry.path() << err;
        ExpectRoundTrip(ReadBytes("demo.MSD"), entry.path().filename().string());
    }
    EXPECT_GT(count, 0);
}

}  // namespace

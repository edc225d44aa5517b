/*
 * Tests the scenario reader on areas built in memory by snrtest::File. It covers loading plain or
 * scrambled bytes and refusing damaged headers, walking parameters, and evaluating expressions and
 * text escapes against attached variable lists. It also covers jumping by label or load point,
 * searching layout records, and saving and restoring the read position. OneRecord attaches its
 * lists only after ReadMemory, and tests change them afterwards, so they are read when a parameter
 * is decoded.
 */
#include "format/SnrBuffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "resource/FileJoin.h"
#include "format/MD5.h"
#include "format/Scramble.h"
#include "support/ScenarioFile.h"

using snrtest::Params;

namespace {

// A buffer holding one record with the given parameters, variables attached.
struct OneRecord {
    CSnrBuffer buf;
    // 2000 value variables: the expression case that reads variable 5000 lies outside this list
    // and must give 0.
    std::vector<int32_t> vals = std::vector<int32_t>(2000, 0);
    // 256 string slots of 64 bytes; the text escape whose index works out to 256 is one past them.
    char strs[256][64] = {};
    explicit OneRecord(const Params& p, uint16_t id = 5) {
        snrtest::File f;
        f.Cmd(id, p);
        EXPECT_TRUE(buf.ReadMemory("T", f.Bytes()));
        buf.SetValList(vals);
        // Each slot is handed over as a pointer into strs, so strcpy and memset calls made after
        // construction change what string parameters expand to.
        for (int i = 0; i < 256; ++i) buf.SetStrList(i, strs[i]);
    }
    SnrParam Nth(int n) {
        SnrParam p = buf.GetParam();
        while (n-- > 0) p = buf.NextParam(p);
        return p;
    }
};

std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("snrbuf_") + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "MSD");
    return dir;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

}  // namespace

TEST(SnrBuffer, PlainFileIsUsedAsItIs) {
    snrtest::File f;
    f.Cmd(3, Params().Num(0));
    f.labels = {0};
    CSnrBuffer buf;
    ASSERT_TRUE(buf.ReadMemory("START", f.Bytes(), "no key can change a plain file"));
    EXPECT_STREQ(buf.GetName(), "START");
    EXPECT_EQ(buf.GetCmdID(), 3);
    EXPECT_EQ(buf.GetPos(), 0u);
}

TEST(SnrBuffer, ScrambleUsesOneDigestPer32ByteBlock) {
    // 33 bytes: one full block of 32 and one of 1, digests of key+"0", key+"1".
    std::vector<uint8_t> data(33);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    std::vector<uint8_t> s = data;
    ScrambleBlocks(s, "KEY");
    // GetMD5 gives 32 hex characters, one per byte of a block: block 0 is masked by the digest
    // text of key plus "0", block 1 by that of key plus "1".
    const std::string d0 = CMD5::GetMD5("KEY0"), d1 = CMD5::GetMD5("KEY1");
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(s[i], uint8_t(data[i] ^ d0[i])) << i;
    EXPECT_EQ(s[32], uint8_t(data[32] ^ d1[0]));
    // Masking is an XOR, so applying it again with the same key restores the bytes.
    ScrambleBlocks(s, "KEY");
    EXPECT_EQ(s, data);
}

TEST(SnrBuffer, ScrambledFileIsUnscrambledWithTheKey) {
    snrtest::File f;
    f.Cmd(5, Params().Num(1).Num(2));
    f.Cmd(10000);
    std::vector<uint8_t> bytes = f.Bytes();
    ASSERT_NE(bytes.size() % 32, 0u);
    std::vector<uint8_t> scrambled = bytes;
    // Scrambled with the default key, the bytes load without any key argument.
    ScrambleBlocks(scrambled, GetScrambleKey());

    CSnrBuffer buf;
    ASSERT_TRUE(buf.ReadMemory("A", scrambled));
    EXPECT_EQ(buf.GetFileBytes(), bytes);
    EXPECT_EQ(buf.GetNumParam(), 2);

    std::vector<uint8_t> other = bytes;
    ScrambleBlocks(other, "another key");
    // Bytes scrambled with another key are refused under the default key and accepted once that
    // key is passed.
    EXPECT_FALSE(buf.ReadMemory("B", other));
    EXPECT_TRUE(buf.ReadMemory("B", other, "another key"));
}

TEST(SnrBuffer, RefusesDamagedHeaders) {
    snrtest::File f;
    f.Cmd(1, Params().Num(0));
    f.labels = {0, 0};
    f.loadTables[255] = {0};
    const std::vector<uint8_t> good = f.Bytes();
    CSnrBuffer buf;
    ASSERT_TRUE(buf.ReadMemory("A", good));

    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Offset 20 holds the label count and the 256 four-byte load-table entries start at 24;
    // 0x40000000 labels times 4 bytes is 2^32, which wraps to 0 in 32-bit arithmetic and must
    // still be refused.
    for (const Case& c : {Case{"label count past the end", 20, 1000},
                          Case{"label count wraps", 20, 0x40000000},
                          Case{"load table 0 past the end", 24, 100000},
                          Case{"load table 255 huge", 24 + 4 * 255, 0xFFFFFFFF}}) {
        std::vector<uint8_t> bad = good;
        byteio::Put32(bad.data() + c.offset, c.value);
        EXPECT_FALSE(buf.ReadMemory("A", bad)) << c.what;
    }
    // 1000 bytes end inside the load-table entries, which run to 24 + 4 × 256 = 1048.
    std::vector<uint8_t> shortFile(good.begin(), good.begin() + 1000);
    EXPECT_FALSE(buf.ReadMemory("A", shortFile));
    EXPECT_FALSE(buf.ReadMemory("A", {}));
    EXPECT_FALSE(buf.ReadMemory(std::string(64, 'N').c_str(), good)) << "names are at most 63 bytes";
}

TEST(SnrBuffer, ExpressionValues) {
    struct Case {
        std::initializer_list<std::pair<int32_t, int32_t>> pairs;
        int32_t value;
    };
    // Pairs are (code, operand): 0 pushes the operand, 1 pushes the value variable it names, -1
    // ends, and 2 to 6 combine the top two values as add, subtract, multiply, divide and
    // remainder, so 7 - 2 = 5 and 7 % 2 = 1.
    const Case cases[] = {
        {{{0, 7}, {0, 2}, {3, 0}, {-1, 0}}, 5},
        {{{0, 7}, {0, 2}, {6, 0}, {-1, 0}}, 1},
        {{{1, 10}, {-1, 0}}, 42},
        {{{0, 7}, {0, 2}, {2, 99}, {-1, 99}}, 9},   // operands of operators are ignored
        {{{0, -7}, {0, 2}, {5, 0}, {-1, 0}}, -3},   // toward zero
        {{{0, -7}, {0, 2}, {6, 0}, {-1, 0}}, -1},
        {{{0, 6}, {0, 7}, {4, 0}, {-1, 0}}, 42},
        {{{0, 7}, {0, 0}, {5, 0}, {-1, 0}}, 0},     // division by zero
        {{{0, 7}, {0, 0}, {6, 0}, {-1, 0}}, 0},
        {{{0, INT_MIN}, {0, -1}, {5, 0}, {-1, 0}}, INT_MIN},  // wraps, no trap
        {{{0, INT_MIN}, {0, -1}, {6, 0}, {-1, 0}}, 0},
        {{{0, INT_MAX}, {0, 1}, {2, 0}, {-1, 0}}, INT_MIN},
        {{{0, 1}, {2, 0}, {-1, 0}}, 0},             // underflow fails
        {{{0, 1}, {9, 0}, {-1, 0}}, 0},             // unknown operator fails
        {{{-1, 0}}, 0},                             // empty
        {{{1, 5000}, {-1, 0}}, 0},                  // variable outside the list
        {{{0, 3}, {0, 4}}, 0},                      // no terminating pair
    };
    for (const Case& c : cases) {
        OneRecord r(Params().Expr(c.pairs).Num(77));
        r.vals[10] = 42;
        EXPECT_EQ(r.buf.GetValueParam(r.Nth(0)), c.value);
        EXPECT_EQ(r.buf.GetNumParam(), 2 - (c.pairs.end()[-1].first != -1));
    }
}

TEST(SnrBuffer, ExpressionStackHoldsFiftyValues) {
    for (int pushes : {50, 51}) {
        Params p;
        // Type byte 4 followed by hand-written word pairs lets the push count be chosen: pushes of
        // 1 to 50 and 49 adds give 50 × 51 / 2 = 1275, while a 51st push overflows the stack and
        // the whole expression gives 0.
        p.b.push_back(4);
        for (int i = 0; i < pushes; ++i) p.Word(0).Word(uint32_t(i + 1));
        for (int i = 1; i < pushes; ++i) p.Word(2).Word(0);
        p.Word(uint32_t(-1)).Word(0);
        OneRecord r(p);
        EXPECT_EQ(r.buf.GetValueParam(r.Nth(0)), pushes == 50 ? 50 * 51 / 2 : 0) << pushes;
    }
}

TEST(SnrBuffer, TextEscapes) {
    struct Case {
        std::vector<uint8_t> text;
        const char* result;
    };
    // A doubled & gives one &, and & plus two bytes names a string slot: 0x01 0x80 is slot 0 and
    // each step of the first byte adds one; slots outside the list and cut escapes expand to
    // nothing.
    const Case cases[] = {
        {{'A', '&', '&', 'B'}, "A&B"},
        {{'<', '&', 0x01, 0x80, '>'}, "<zero>"},
        {{'&', 0x03, 0x80}, "two"},
        {{'&', 0x02, 0x80, '&', 0x02, 0x80}, "oneone"},
        {{'x', '&', 0x01, 0x81}, "x"},        // index 256: outside the list
        {{'x', '&', 0x00, 0x80}, "x"},        // index -1
        {{'x', '&', 0x05}, "x"},              // escape cut by the end
        {{'x', '&'}, "x"},
        {{0x82, 0xA0, '&', '&'}, "\x82\xA0&"},
    };
    for (const Case& c : cases) {
        OneRecord r(Params().Text(std::string(c.text.begin(), c.text.end())));
        std::strcpy(r.strs[0], "zero");
        std::strcpy(r.strs[1], "one");
        std::strcpy(r.strs[2], "two");
        EXPECT_STREQ(r.buf.GetStringParam(r.Nth(0)), c.result);
    }
}

TEST(SnrBuffer, StringParamsStayInsideTheResultBuffer) {
    // 20 string variables of 63 bytes expand to 1260 bytes: cut at 511.
    std::string t;
    for (int i = 0; i < 20; ++i) t += std::string("&\x01\x80", 3);
    // Str(300) names a slot outside the 256 and reads as empty; Num(1) comes last to check the
    // result buffer.
    OneRecord r(Params().Text(t).Str(0).Str(300).Num(1));
    std::memset(r.strs[0], 'a', 64);  // no terminator inside the entry
    EXPECT_EQ(std::strlen(r.buf.GetStringParam(r.Nth(0))), 511u);
    EXPECT_EQ(std::string(r.buf.GetStringParam(r.Nth(1))), std::string(64, 'a'));
    EXPECT_STREQ(r.buf.GetStringParam(r.Nth(2)), "");
    // A number leaves the buffer as it was.
    r.buf.GetStringParam(r.Nth(1));
    EXPECT_EQ(std::strlen(r.buf.GetStringParam(r.Nth(3))), 64u);

    // Two-byte characters are never split by the cut.
    OneRecord k(Params().Text(std::string(600, '\x82')));
    const char* s = k.buf.GetStringParam(k.Nth(0));
    // Each 0x82 starts a two-byte character, so a cut at 511 would split the 256th pair; it stops
    // at 255 pairs, 510 bytes.
    EXPECT_EQ(std::strlen(s), 510u);
}

TEST(SnrBuffer, ParameterWalk) {
    OneRecord r(Params().Num(1).Var(3).Text("abc").Expr({{0, 1}, {-1, 0}}).Str(2).Raw({9}).Num(-5));
    r.vals[3] = 33;
    EXPECT_EQ(r.buf.GetNumParam(), 7);
    // Only text and string-variable parameters count as strings; as values they read 0, as does
    // raw byte 9, while Var(3) reads 33 and the expression its single pushed 1.
    const bool strings[] = {false, false, true, false, true, false, false};
    const int32_t values[] = {1, 33, 0, 1, 0, 0, -5};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r.buf.IsStringParam(r.Nth(i)), strings[i]) << i;
        EXPECT_EQ(r.buf.GetValueParam(r.Nth(i)), values[i]) << i;
    }
    // Past the last parameter everything decodes as nothing.
    EXPECT_EQ(r.buf.GetValueParam(r.Nth(7)), 0);
    EXPECT_EQ(r.buf.NextParam(r.Nth(7)), r.Nth(7));

    OneRecord empty(Params{});
    EXPECT_EQ(empty.buf.GetNumParam(), 0);
    EXPECT_EQ(empty.buf.GetValueParam(empty.buf.GetParam()), 0);

    // Truncated parameters count once and read as 0.
    OneRecord cut(Params().Raw({1, 2, 3}));
    // A first byte of 1 followed by only two bytes still counts as one parameter and decodes to 0.
    EXPECT_EQ(cut.buf.GetNumParam(), 1);
    EXPECT_EQ(cut.buf.GetValueParam(cut.buf.GetParam()), 0);
    OneRecord open(Params().Raw({3, 'a', 'b'}));
    EXPECT_EQ(open.buf.GetNumParam(), 1);
    EXPECT_STREQ(open.buf.GetStringParam(open.buf.GetParam()), "ab");
}

// A file cut short inside a record is damaged: refused like an unreadable
// one, instead of playing its first part and ending as if the story had.
// Cut at a record boundary it is a shorter, whole file.
TEST(SnrBuffer, RefusesACommandAreaCutShort) {
    snrtest::File f;
    f.Cmd(5, Params().Num(1).Num(2));  // 14 bytes
    f.Cmd(6, Params().Num(1));         // 9 bytes
    const std::vector<uint8_t> whole = f.Bytes();
    CSnrBuffer buf;
    // Records are a 4-byte header plus 5 bytes per number (14 = 4 + 2 × 5, 9 = 4 + 5), so cuts of
    // 1 to 8 bytes all end inside the second record.
    for (size_t cut = 1; cut < 9; ++cut)  // inside the second record's header or parameters
        EXPECT_FALSE(buf.ReadMemory("A", std::vector<uint8_t>(whole.begin(), whole.end() - long(cut)))) << cut;
    std::vector<uint8_t> longer = whole;
    longer.insert(longer.end(), {7, 0, 9});  // a third record's header cut short
    EXPECT_FALSE(buf.ReadMemory("A", longer));
    longer.back() = 0;
    longer.push_back(0);  // a whole third record without parameters
    EXPECT_TRUE(buf.ReadMemory("A", longer));

    // Cut exactly after the first record, the area is a valid one-record file; NextCommand then
    // reaches the end marker and further calls stay there.
    ASSERT_TRUE(buf.ReadMemory("A", std::vector<uint8_t>(whole.begin(), whole.end() - 9)));
    EXPECT_FALSE(buf.IsFinish());
    buf.NextCommand();
    EXPECT_TRUE(buf.IsFinish());
    EXPECT_EQ(buf.GetCmdID(), CSnrBuffer::kCmdEnd);
    EXPECT_EQ(buf.GetParam(), nullptr);
    EXPECT_EQ(buf.GetNumParam(), 0);
    buf.NextCommand();
    EXPECT_TRUE(buf.IsFinish());
}

TEST(SnrBuffer, JumpsRefuseNumbersOutsideTheirTables) {
    snrtest::File f;
    const uint32_t a = f.Cmd(5, Params().Num(1));
    const uint32_t b = f.Cmd(6, Params().Num(2));
    // Label 2 points past the area, and labels 3 and -1 lie outside the three-entry table.
    f.labels = {b, a, 100000};
    f.loadTables[0] = {b};
    f.loadTables[3] = {a, b};
    CSnrBuffer buf;
    ASSERT_TRUE(buf.ReadMemory("A", f.Bytes()));
    EXPECT_TRUE(buf.JumpToLabel(0));
    EXPECT_EQ(buf.GetPos(), b);
    EXPECT_TRUE(buf.JumpToLabel(1));
    EXPECT_EQ(buf.GetCmdID(), 5);
    for (int32_t bad : {2, 3, -1}) {
        EXPECT_FALSE(buf.JumpToLabel(bad)) << bad;
        EXPECT_EQ(buf.GetPos(), a);
    }
    EXPECT_TRUE(buf.JumpToLoadPoint(0, 0));
    EXPECT_EQ(buf.GetPos(), b);
    EXPECT_TRUE(buf.JumpToLoadPoint(3, 0));
    EXPECT_EQ(buf.GetPos(), a);
    EXPECT_FALSE(buf.JumpToLoadPoint(0, 1));
    EXPECT_FALSE(buf.JumpToLoadPoint(256, 0));
    EXPECT_FALSE(buf.JumpToLoadPoint(-1, 0));
    EXPECT_TRUE(buf.SeekBegin(uint32_t(f.area.size())));
    EXPECT_TRUE(buf.IsFinish());
    EXPECT_FALSE(buf.SeekBegin(uint32_t(f.area.size() + 1)));
}

TEST(SnrBuffer, GetSetupParam) {
    snrtest::File f;
    f.Cmd(5, Params().Num(0).Num(3).Num(1).Num(1));  // not a layout record
    f.Cmd(0, Params().Num(0).Num(3).Num(5).Num(6));
    f.Cmd(0, Params().Num(0).Num(4).Num(0).Text("TITLE_P").Num(7));
    f.Cmd(0, Params().Num(1).Num(3).Text("x").Num(6));
    f.Cmd(0, Params().Text("0").Num(9));
    f.Cmd(0, Params().Num(1));
    CSnrBuffer buf;
    ASSERT_TRUE(buf.ReadMemory("A", f.Bytes()));

    int32_t a = -1, b = -1;
    // The search runs forward and skips the id-5 record with the same numbers, so the first id-0
    // record starting 0, 3 supplies 5 and 6.
    EXPECT_TRUE(buf.GetSetupParam(0, 3, "NN", &a, &b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);

    buf.SeekBegin(0);
    a = b = -1;
    // The only record starting 1, 3 has a text where a number belongs, so the call fails and
    // leaves both destinations untouched.
    EXPECT_FALSE(buf.GetSetupParam(1, 3, "NN", &a, &b));
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);

    buf.SeekBegin(0);
    uint8_t flag = 9;
    char name[8];
    // B writes the number 0 into a byte, and s copies the 7-character name plus its terminator
    // into the 8-byte array.
    EXPECT_TRUE(buf.GetSetupParam(0, 4, "BsN", &flag, name, &a));
    EXPECT_EQ(flag, 0);
    EXPECT_STREQ(name, "TITLE_P");
    EXPECT_EQ(a, 7);

    char small[4];
    buf.SeekBegin(0);
    EXPECT_TRUE(buf.GetSetupParam(0, 4, "NS", &a, small));
    EXPECT_STREQ(small, "TIT");

    buf.SeekBegin(0);
    EXPECT_TRUE(buf.GetSetupParam(0, 3, ""));
    buf.SeekBegin(0);
    EXPECT_FALSE(buf.GetSetupParam(0, 3, "NNN", &a, &b, &a)) << "more letters than values";
    buf.SeekBegin(0);
    EXPECT_FALSE(buf.GetSetupParam(0, 3, "NX", &a, &b)) << "unknown letter";
    buf.SeekBegin(0);
    EXPECT_FALSE(buf.GetSetupParam(0, 3, "NN", &a)) << "fewer destinations than letters";
    // The search goes forward only.
    buf.SeekBegin(0);
    // Finding the id-4 record leaves the position after it, so the earlier id-3 record is never
    // reached and the search runs to the end.
    ASSERT_TRUE(buf.GetSetupParam(0, 4, ""));
    EXPECT_FALSE(buf.GetSetupParam(0, 3, ""));
    EXPECT_TRUE(buf.IsFinish());
}

TEST(SnrBuffer, SaveAndLoadTheReadPosition) {
    const auto dir = TempDir("save");
    snrtest::File f;
    // Each record is 10 bytes, so ten NextCommand calls reach position 100, the one load point.
    for (int i = 0; i < 20; ++i) f.Cmd(5, Params().Num(i).Raw({9}));  // 10 bytes each
    f.loadTables[0] = {100};
    WriteFile(dir / "MSD" / "START.MSD", f.Bytes());
    CFileJoin join;
    ASSERT_TRUE(join.Initialize((dir.string() + "/").c_str(), "MSD", ".MSD"));

    CSnrBuffer buf;
    ASSERT_TRUE(buf.Read(join, "START"));
    for (int i = 0; i < 10; ++i) buf.NextCommand();
    ASSERT_EQ(buf.GetPos(), 100u);

    std::vector<uint8_t> block(200, 0xEE);
    uint8_t* end = buf.Save(block);
    // The saved block is a 64-byte name, the position at 64 and a stack depth at 68 (0 here), 72
    // bytes in all, so 71 bytes are too few.
    ASSERT_EQ(end, block.data() + 72);
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data()), "START");
    EXPECT_EQ(byteio::U32(block.data() + 64), 100u);
    EXPECT_EQ(byteio::U32(block.data() + 68), 0u);
    EXPECT_EQ(buf.Save(std::span<uint8_t>(block.data(), 71)), nullptr);

    CSnrBuffer other;
    other.Initialize();
    // The archive is remembered by Read; give the loader one by reading once.
    ASSERT_TRUE(other.Read(join, "START"));
    other.SeekBegin(0);
    EXPECT_EQ(other.Load(block), block.data() + 72);
    EXPECT_EQ(other.GetPos(), 100u);
    EXPECT_STREQ(other.GetName(), "START");

    struct Bad {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Depth 257 is refused, and 40 entries do not fit in the 128 bytes left after the 72-byte
    // header.
    for (const Bad& b : {Bad{"position past the end", 64, 100000}, Bad{"stack too deep", 68, 257},
                         Bad{"stack past the block", 68, 40}}) {
        std::vector<uint8_t> bad = block;
        byteio::Put32(bad.data() + b.offset, b.value);
        EXPECT_EQ(other.Load(bad), nullptr) << b.what;
    }
    std::vector<uint8_t> noName = block;
    std::memset(noName.data(), 'A', 64);
    EXPECT_EQ(other.Load(noName), nullptr);
    std::vector<uint8_t> missing = block;
    std::memcpy(missing.data(), "NOFILE", 7);
    EXPECT_EQ(other.Load(missing), nullptr);
    std::filesystem::remove_all(dir);
}

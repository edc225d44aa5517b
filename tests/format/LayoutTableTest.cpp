// The layout table: defaults, rows read over them, and scan rows.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "format/LayoutTable.h"
#include "format/SnrBuffer.h"
#include "support/ScenarioFile.h"

using snrtest::Params;

namespace {

constexpr int32_t kSection = 6;

// A small screen layout: a picture name, a position, a one-number time, a
// name, a number and an offset in one row, and navigation rows (ids 40..41).
struct Fixture {
    std::array<char, 8> picture {};
    std::array<int32_t, 2> pos {};
    int32_t time = 0;
    std::array<char, 16> label {};
    int32_t labelSize = 0;
    int32_t labelShadow = 0;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> scanned;

    CLayoutTable Table() {
        CLayoutTable t(kSection);
        t.Text(0, picture, "PIC");
        t.Coords(1, pos, {10, 20});
        t.Numbers(2, std::span(&time, 1), {300});
        t.Row(3, {LayoutValue(label, "NAME"), LayoutValue(&labelSize, 24), LayoutValue::Coord(&labelShadow, 2)});
        t.Scan(40, 41, 3, [this](int32_t id, std::span<const int32_t> v) {
            scanned.emplace_back(id, std::vector<int32_t>(v.begin(), v.end()));
        });
        return t;
    }
    void ExpectDefaults(const std::string& what) const {
        EXPECT_STREQ(picture.data(), "PIC") << what;
        EXPECT_EQ(pos, (std::array<int32_t, 2> {10, 20})) << what;
        EXPECT_EQ(time, 300) << what;
        EXPECT_STREQ(label.data(), "NAME") << what;
        EXPECT_EQ(labelSize, 24) << what;
        EXPECT_EQ(labelShadow, 2) << what;
    }
};

// A layout file read from memory.
struct Loaded {
    CSnrBuffer buf;
    explicit Loaded(const snrtest::File& f) { EXPECT_TRUE(buf.ReadMemory("LAYOUT", f.Bytes())); }
};

TEST(LayoutTable, DefaultsWhenTheFileOrAnEntryIsMissing) {
    Fixture x;
    x.picture.fill('z');
    x.pos = {-1, -1};
    x.Table().SetDefaults();
    x.ExpectDefaults("no file");
    EXPECT_TRUE(x.scanned.empty());

    // Entries of another section, ids no row has and other commands change nothing.
    snrtest::File f;
    f.Cmd(0, Params().Num(kSection + 1).Num(1).Num(5).Num(6));
    f.Cmd(0, Params().Num(kSection).Num(9).Num(5).Num(6));
    f.Cmd(5, Params().Num(kSection).Num(1).Num(5).Num(6));
    Loaded file(f);
    x.Table().Read(file.buf);
    x.ExpectDefaults("no entry");
}

TEST(LayoutTable, WholeRecordsAreTakenOthersLeaveTheirRow) {
    snrtest::File f;
    f.Cmd(0, Params().Num(kSection).Num(0).Text("TOO_LONG_NAME"));  // cut to the destination
    f.Cmd(0, Params().Num(kSection).Num(1).Num(7).Num(8).Num(99));  // extra values are not read
    f.Cmd(0, Params().Num(kSection).Num(2));                        // short: no value
    f.Cmd(0, Params().Num(kSection).Num(3).Text("YUI").Text("12").Num(1));  // a text where a number belongs
    f.Cmd(0, Params().Num(kSection).Num(2).Num(50));                // not the first id-2 record: unread
    Loaded file(f);
    Fixture x;
    CLayoutTable table = x.Table();
    table.SetDefaults();
    table.Read(file.buf);
    EXPECT_STREQ(x.picture.data(), "TOO_LON");
    EXPECT_EQ(x.pos, (std::array<int32_t, 2> {7, 8}));
    EXPECT_EQ(x.time, 300) << "a short record keeps the default";
    EXPECT_STREQ(x.label.data(), "NAME") << "no value of a mistyped row is taken";
    EXPECT_EQ(x.labelSize, 24);

    snrtest::File g;
    g.Cmd(0, Params().Num(kSection).Num(3).Text("YUI").Num(12).Num(-3));
    g.Cmd(0, Params().Num(kSection).Num(1).Num(7));  // one of two numbers
    Loaded file2(g);
    table.Read(file2.buf);
    EXPECT_STREQ(x.label.data(), "YUI");
    EXPECT_EQ(x.labelSize, 12);
    EXPECT_EQ(x.labelShadow, -3);
    EXPECT_EQ(x.pos, (std::array<int32_t, 2> {7, 8})) << "read over what the row held";
}

// Coordinates are held within the limit (a button at INT_MAX drew anywhere
// and overflowed the vertex arithmetic); other numbers keep their value.
TEST(LayoutTable, CoordinatesAreHeldWithinTheLimitOtherNumbersAreNot) {
    snrtest::File f;
    f.Cmd(0, Params().Num(kSection).Num(1).Num(INT32_MAX).Num(INT32_MIN));
    f.Cmd(0, Params().Num(kSection).Num(2).Num(INT32_MAX));
    f.Cmd(0, Params().Num(kSection).Num(3).Text("N").Num(INT32_MIN).Num(-kLayoutCoordLimit - 1));
    Loaded file(f);
    Fixture x;
    x.Table().Read(file.buf);
    EXPECT_EQ(x.pos, (std::array<int32_t, 2> {kLayoutCoordLimit, -kLayoutCoordLimit}));
    EXPECT_EQ(x.time, INT32_MAX);
    EXPECT_EQ(x.labelSize, INT32_MIN);
    EXPECT_EQ(x.labelShadow, -kLayoutCoordLimit);

    snrtest::File g;
    g.Cmd(0, Params().Num(kSection).Num(1).Num(kLayoutCoordLimit).Num(-kLayoutCoordLimit));
    Loaded inside(g);
    x.Table().Read(inside.buf);
    EXPECT_EQ(x.pos, (std::array<int32_t, 2> {kLayoutCoordLimit, -kLayoutCoordLimit})) << "the limits themselves stand";
}

TEST(LayoutTable, ScanRowsSeeEveryRecordOfTheirIdsInFileOrder) {
    snrtest::File f;
    f.Cmd(0, Params().Num(kSection).Num(41).Num(1).Num(2).Num(3));
    f.Cmd(0, Params().Num(kSection).Num(40).Num(4).Num(5).Num(6));
    f.Cmd(0, Params().Num(kSection).Num(41).Num(7).Num(8).Num(9));
    f.Cmd(0, Params().Num(kSection).Num(40).Num(1).Num(2));              // short
    f.Cmd(0, Params().Num(kSection).Num(40).Num(1).Num(2).Num(3).Num(4));  // long
    f.Cmd(0, Params().Num(kSection).Num(40).Num(1).Text("2").Num(3));    // a text
    f.Cmd(0, Params().Num(kSection).Num(42).Num(1).Num(2).Num(3));       // outside the ids
    f.Cmd(0, Params().Num(kSection + 1).Num(40).Num(1).Num(2).Num(3));   // another section
    f.Cmd(1, Params().Num(kSection).Num(40).Num(1).Num(2).Num(3));       // not a layout record
    f.Cmd(0, Params().Num(kSection).Num(40).Num(0).Var(3).Expr({{0, 2}, {0, 3}, {4, 0}, {-1, 0}}));
    Loaded file(f);
    Fixture x;
    x.Table().Read(file.buf);
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> want = {
        {41, {1, 2, 3}}, {40, {4, 5, 6}}, {41, {7, 8, 9}}, {40, {0, 0, 6}}};
    EXPECT_EQ(x.scanned, want);
}

}  // namespace

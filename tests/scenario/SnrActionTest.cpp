// Effect surfaces (fire, water, film) and layer actions (rotation, scroll,
// raster, rain, fire): the rules stated as numbers, the save record, and the
// action commands.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SnrTestEnv.h"
#include "image/DIBImage.h"
#include "platform/Random.h"
#include "resource/DIBSprite.h"
#include "effect/DIBFilm.h"
#include "effect/DIBFire.h"
#include "effect/DIBFireEx.h"
#include "scenario/DIBSnrAction.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "scenario/DIBSnrLayer.h"
#include "scenario/DIBSnrVVram.h"
#include "effect/DIBWater.h"

using snrtest::File;
using snrtest::Params;

namespace {

// The palette is pinned at four points: index 0 is black, 255 is full red, 256 + 17 keeps full red
// with green at 0x11, and 767 is white. The same seed then makes the flicker repeat, so counts
// such as lit > 10000 hold on every run.
TEST(EffectSurfaceTest, FirePaletteAndClearFieldShowsNothingUntilTheHeatRises) {
    EXPECT_EQ(CDIBFire::PaletteColor(0), 0x000000u);
    EXPECT_EQ(CDIBFire::PaletteColor(255), 0xFF0000u);
    EXPECT_EQ(CDIBFire::PaletteColor(256 + 17), 0xFF1100u);
    EXPECT_EQ(CDIBFire::PaletteColor(767), 0xFFFFFFu);
    plat::SeedRandom(1);
    CDIBFire fire;
    ASSERT_TRUE(fire.Initialize());
    EXPECT_EQ(fire.GetWidth(), 800);
    EXPECT_EQ(fire.GetHeight(), 150);
    fire.SetMove(true, true);
    fire.SetDrawParam(0, 0, 800, 150, 0xFFFFFFFF);
    CDIBImage dest;
    dest.Create(800, 150);
    dest.FillFull(0);
    // Heat already exists near the bottom (row 146, column 400, checked below), yet the drawn
    // picture stays all black after this move.
    fire.Move(50);  // five steps: the heat is still below the drawn part of the field
    fire.Draw(&dest);
    for (int i = 0; i < 800 * 150; ++i) ASSERT_EQ(dest.GetBits()[i], 0u);
    // GetHeat takes the row first and then the column, as the loops over c < 800 in the next test
    // show.
    EXPECT_GT(fire.GetHeat(146, 400), 0);
    // After a long move the flames reach the drawn area, and more than 10000 of the 120000 pixels
    // are lit.
    fire.Move(1000);
    fire.Draw(&dest);
    int lit = 0;
    for (int i = 0; i < 800 * 150; ++i) lit += dest.GetBits()[i] != 0;
    EXPECT_GT(lit, 10000);
    // Pixels carry at most half opacity.
    for (int i = 0; i < 800 * 150; ++i) ASSERT_LE(fire.GetBits()[i] >> 24, 128u);
    fire.SetMove(false, false);  // frozen: no longer drawn
    dest.FillFull(0);
    fire.Draw(&dest);
    // Index 400 + 140 * 800 is column 400 of row 140, a pixel that was lit before the fire was
    // frozen.
    EXPECT_EQ(dest.GetBits()[400 * 1 + 140 * 800], 0u);
}

// With the centre at 300 and a base width of 2, only column 300 of the bottom row 149 may ever
// hold heat. Each of the 400 steps asserts this for every other column.
TEST(EffectSurfaceTest, FireExWithBaseWidthTwoIgnitesOnlyItsCentre) {
    plat::SeedRandom(7);
    CDIBFireEx fire;
    ASSERT_TRUE(fire.Initialize());
    fire.SetMove(true, true);
    fire.mCentre = 300;
    fire.mBaseWidth = 2;
    int lit = 0;
    const int steps = 400;
    for (int s = 0; s < steps; ++s) {
        fire.Move(10);
        for (int c = 0; c < 800; ++c)
            if (c != 300) {
                ASSERT_EQ(fire.GetHeat(149, c), 0) << c;
            }
        lit += fire.GetHeat(149, 300) > 0;
    }
    // The bounds work out to 400 * 30 / 100 = 120 and 400 * 50 / 100 = 200, so the centre is lit
    // on between 120 and 200 of the steps.
    EXPECT_GT(lit, steps * 30 / 100);
    EXPECT_LT(lit, steps * 50 / 100);
    // Widths below 2 burn the centre alone rather than dividing by zero.
    fire.mBaseWidth = 0;
    fire.Move(100);
    // Column 299 stays cold, so a zero width still lights no neighbour of the centre.
    EXPECT_EQ(fire.GetHeat(149, 299), 0);
}

// An 800x600 water surface gets a 50 by 37 grid. Vertex (i, j) rests at (j * 800 / 49, i * 600 /
// 36), so j = 49 gives 800 and i = 36 gives 600, and the mesh spans the full surface edge to edge.
TEST(EffectSurfaceTest, WaterWithoutDropsStaysFlatAndADropMovesTheMesh) {
    CDIBWater water;
    ASSERT_TRUE(water.Initialize(800, 600));
    EXPECT_EQ(water.GetGridWidth(), 50);
    EXPECT_EQ(water.GetGridHeight(), 37);
    water.SetMove(true, true);
    water.SetDrawParam(0, 0, 800, 600, 0xFFFFFFFF);
    water.Move(500);
    for (int i = 0; i < 37; ++i)
        for (int j = 0; j < 50; ++j) {
            int x, y;
            water.GetVertex(i, j, x, y);
            ASSERT_EQ(x, j * 800 / 49);
            ASSERT_EQ(y, i * 600 / 36);
        }
    // A drop at the centre, followed by a 99 ms move, must displace at least one vertex from its
    // rest position.
    water.Drop(400, 300, 1, 1, 500);
    water.Move(99);
    int moved = 0;
    for (int i = 0; i < 37; ++i)
        for (int j = 0; j < 50; ++j) {
            int x, y;
            water.GetVertex(i, j, x, y);
            moved += x != j * 800 / 49 || y != i * 600 / 36;
        }
    EXPECT_GT(moved, 0);
    // Drops far outside the field's margin are ignored.
    water.Drop(-100000, 100000, 3, 3, 500);
    // Each pixel is blended once although cells share edges: a half-transparent
    // surface over black gives the same value everywhere inside.
    water.FillFull(0x80FF0000);
    // A small 80x60 surface with no drops keeps a flat mesh. Half-transparent red over opaque
    // black must then give one identical colour at every pixel, and that colour must differ from
    // the black.
    CDIBWater flat;
    ASSERT_TRUE(flat.Initialize(80, 60));
    flat.FillFull(0x80FF0000);
    flat.SetMove(true, true);
    flat.SetDrawParam(0, 0, 80, 60, 0xFFFFFFFF);
    flat.Move(33);
    CDIBImage dest;
    dest.Create(80, 60);
    dest.FillFull(0xFF000000);
    flat.Draw(&dest);
    const uint32_t ref = dest.GetBits()[30 * 80 + 40];
    EXPECT_NE(ref, 0xFF000000u);
    // The loops stop before the last row and column (y < 59, x < 79), so only the inner pixels are
    // compared.
    for (int y = 0; y < 59; ++y)
        for (int x = 0; x < 79; ++x) ASSERT_EQ(dest.GetBits()[y * 80 + x], ref) << x << "," << y;
}

// With one frame, every move shows rows 0 to 29 of the 30-row picture. With five frames, each move
// shows a run of 30 rows starting at a multiple of 30, so the view never lands between frames.
// Zero frames makes Initialize fail.
TEST(EffectSurfaceTest, FilmPicksWholeFramesAndOneCellAlwaysShowsTheSame) {
    CDIBImage src;
    src.Create(40, 30);
    src.FillFull(0xFF808080);
    CDIBFilm film;
    ASSERT_TRUE(film.Initialize(40, 30, 1, nullptr, nullptr));
    film.MakeAnmCell(&src);
    film.SetMove(true);
    film.SetDrawParam(0, 0, 40, 30, 0xFFFFFFFF);
    for (int i = 0; i < 5; ++i) {
        film.Move(30);
        EXPECT_EQ(film.GetVertex().v[0], 0);
        EXPECT_EQ(film.GetVertex().v[2], 29);
    }
    // After MakeAnmCell copies the opaque grey source, every pixel of the film keeps alpha 255.
    for (uint32_t i = 0; i < 40 * 30; ++i) ASSERT_EQ(film.GetBits()[i] >> 24, 255u);  // opaque frames
    ASSERT_TRUE(film.Initialize(40, 30, 5, nullptr, nullptr));
    film.MakeAnmCell(&src);
    film.SetMove(true);
    for (int i = 0; i < 20; ++i) {
        film.Move(1);
        EXPECT_EQ(film.GetVertex().v[0] % 30, 0);
        EXPECT_EQ(film.GetVertex().v[2] - film.GetVertex().v[0], 29);
    }
    EXPECT_FALSE(film.Initialize(40, 30, 0, nullptr, nullptr));
}

// ---- actions ------------------------------------------------------------------------

class ActionTest : public snrenv::GameFixture {
protected:
    // DROP is a 4x20 all-white picture that the rain action looks up by name. mPic is the 100x50
    // picture that actions draw, and mDest is the 800x600 target.
    void SetUp() override {
        GameFixture::SetUp();
        AddPicture("DROP", 4, 20, [](int, int) { return 0xFFFFFFFFu; });
        mPic.Create(100, 50);
        mPic.FillFull(0xFF204080);
        mDest.Create(800, 600);
    }
    // Request places mPic at (10, 20) at its full 100x50 size. The blend flag switches to blended
    // drawing.
    SnrActionDraw Request(bool blend = false) {
        SnrActionDraw r;
        r.dest = &mDest;
        r.x = 10, r.y = 20;
        r.image = &mPic;
        r.w = 100, r.h = 50;
        r.blend = blend;
        return r;
    }
    // Rec fills the front of a 52-entry parameter record and leaves the rest zero. Entry 0 is the
    // kind: these tests use 1 rotation, 2 scroll, 3 raster, 4 rain and 5 fire.
    static std::array<int32_t, 52> Rec(std::initializer_list<int32_t> v) {
        std::array<int32_t, 52> r {};
        size_t i = 0;
        for (int32_t x : v) r[i++] = x;
        return r;
    }
    CDIBImage mPic, mDest;
};

// The probe only re-exposes the protected drop list and corner vertices, so tests can check
// positions after Draw.
class ActionProbe : public CDIBSnrAction {
public:
    using CDIBSnrAction::mDrops;
    using CDIBSnrAction::mVertex;
};

// Each Move advances 30 ms. The loop therefore runs 67 moves (66 * 30 = 1980 < 2000, 67 * 30 =
// 2010), which finishes one 2000 ms turn. After that the count is 1, the time is back at 0, and a
// further move reports no update.
TEST_F(ActionTest, RotationEndsBackAtAngleZeroAfterItsTurns) {
    ActionProbe a;
    ASSERT_TRUE(a.Setup(Rec({1, 2000, 1, 0})));
    a.Play();
    int moves = 0;
    for (; moves * 30 < 2000; ++moves) {
        a.Move(false);
        EXPECT_TRUE(a.IsUpdated());
    }
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(a.GetTime(), 0);
    a.Move(false);
    EXPECT_FALSE(a.IsUpdated());
    a.Draw(Request());
    // With no rotation left, corner 0 sits at the request's x = 10 and corner 2 at 10 + 100 - 1 =
    // 109.
    EXPECT_EQ(a.mVertex.x[0], 10);  // plain rectangle
    EXPECT_EQ(a.mVertex.x[2], 109);
    // Half a turn (counter-clockwise): corners swap places.
    ASSERT_TRUE(a.Setup(Rec({1, 2000, 0, 0})));
    a.Play();
    for (int i = 0; i < 10; ++i) a.Move(false);  // 300 ms
    for (int i = 0; i < 23; ++i) a.Move(false);  // 990 ms
    // A single 10 ms move makes the total exactly 1000 ms, half of the 2000 ms turn. The 30 ms
    // step is restored afterwards so later moves keep their length.
    gpMainWindow->SetMoveTime(10);
    a.Move(false);  // 1000 ms: θ = π
    gpMainWindow->SetMoveTime(30);
    a.Draw(Request());
    // At θ = π, corner 0 lands on the opposite corner (10 + 100, 20 + 50), within one pixel of
    // rounding.
    EXPECT_NEAR(a.mVertex.x[0], 10 + 100, 1);
    EXPECT_NEAR(a.mVertex.y[0], 20 + 50, 1);
}

// A scroll record holds a loop flag in entry 2, the point count in entry 3, and point i's x at
// entry 4 + i and y at entry 20 + i.
TEST_F(ActionTest, ScrollFollowsItsPath) {
    ActionProbe a;
    // One point: always there.
    ASSERT_TRUE(a.Setup(Rec({2, 600, 0, 1, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200})));
    a.Play();
    for (int i = 0; i < 5; ++i) {
        a.Move(false);
        a.Draw(Request());
        EXPECT_EQ(a.mVertex.x[0], 300);
        EXPECT_EQ(a.mVertex.y[0], 200);
    }
    // Two points, straight, not looping: halfway, then stays at the end.
    auto rec = Rec({2, 600, 0, 2});
    rec[4] = 0, rec[5] = 100, rec[20] = 0, rec[21] = 0;
    ASSERT_TRUE(a.Setup(rec));
    a.Play();
    // Ten 30 ms moves are 300 ms, half of the 600 ms path, so x lies halfway between 0 and 100.
    for (int i = 0; i < 10; ++i) a.Move(false);
    a.Draw(Request());
    EXPECT_EQ(a.mVertex.x[0], 50);
    // Twenty more moves reach 900 ms, past the path time. The corner holds at the end point and
    // the action stops reporting updates.
    for (int i = 0; i < 20; ++i) a.Move(false);
    a.Draw(Request());
    EXPECT_EQ(a.mVertex.x[0], 100);
    a.Move(false);
    EXPECT_FALSE(a.IsUpdated());
    // Looping: back at the start after the path time.
    rec[2] = 1;
    ASSERT_TRUE(a.Setup(rec));
    a.Play();
    // Twenty moves are 600 ms, one full path time. With looping on, the corner is back at the
    // first point and updates continue.
    for (int i = 0; i < 20; ++i) a.Move(false);
    a.Draw(Request());
    EXPECT_EQ(a.mVertex.x[0], 0);
    EXPECT_TRUE(a.IsUpdated());
}

TEST_F(ActionTest, RasterFadesInAndOutAndBlendsEachPixelOnce) {
    CDIBSnrAction a;
    ASSERT_TRUE(a.Setup(Rec({3, 300, 300, 500, 10, 0})));
    // A raster record's entry 3 is doubled on setup, so 500 becomes 1000.
    EXPECT_EQ(a.GetParam()[3], 1000);  // the period is doubled
    a.Play();
    a.Move(false);
    EXPECT_FALSE(a.IsStarted());
    // The first move leaves the wave not yet started. After eleven moves (330 ms) it has started
    // and the fade-in reads 300.
    for (int i = 0; i < 10; ++i) a.Move(false);
    EXPECT_TRUE(a.IsStarted());
    EXPECT_EQ(a.GetFadeIn(), 300);
    // Blended drawing of a half-transparent picture: one blend per pixel.
    mPic.FillFull(0x80FFFFFF);
    mDest.FillFull(0xFF000000);
    a.Draw(Request(true));
    int once = 0, more = 0;
    for (int i = 0; i < 800 * 600; ++i) {
        // Drawing 0x80FFFFFF over black once gives green near 0x80. Values of 0x90 or more would
        // mean a pixel was blended twice.
        const uint32_t g = (mDest.GetBits()[i] >> 8) & 255;
        if (g == 0) continue;
        (g < 0x90 ? once : more)++;
    }
    EXPECT_GT(once, 4000);
    EXPECT_EQ(more, 0);
    a.Stop();
    int moves = 0;
    while (a.IsActive() && moves < 50) a.Move(false), ++moves;
    EXPECT_TRUE(a.IsStopped());
    // After Stop, exactly ten 30 ms moves (300 ms) pass before the action is no longer active.
    EXPECT_EQ(moves, 10);
}

TEST_F(ActionTest, RainDropsSlantWithTheWindAndSaveKeepsThePicture) {
    plat::SeedRandom(3);
    ActionProbe a;
    // Rain entry 2 is the drop count and entry 4 the wind. The picture name is copied as bytes,
    // terminator included, into the record from entry 5 on.
    auto rec = Rec({4, 1000, 20, 0, 0});
    std::memcpy(&rec[5], "DROP", 5);
    ASSERT_TRUE(a.Setup(rec));
    a.Play();
    for (int i = 0; i < 30; ++i) a.Move(false);
    a.Draw(Request());
    int drawn = 0;
    for (auto& d : a.mDrops)
        if (d.t >= 0) {
            ++drawn;
            EXPECT_EQ(d.vertex.x[3], d.vertex.x[0]);
        }
    EXPECT_GT(drawn, 0);
    rec[4] = 50;
    ASSERT_TRUE(a.Setup(rec));
    a.Play();
    for (int i = 0; i < 30; ++i) a.Move(false);
    a.Draw(Request());
    for (auto& d : a.mDrops)
        if (d.t >= 0) {
            const int h = d.vertex.y[3] - d.vertex.y[0] + 1;
            // With a wind of 50, each drop leans by half its height: a 20-row drop shifts 20 * 50
            // / 100 = 10 pixels.
            EXPECT_EQ(d.vertex.x[3] - d.vertex.x[0], h * 50 / 100);
        }
    std::vector<uint8_t> buf(1000), again(1000);
    uint8_t* end = a.Save(buf);
    // A rain save record is the common head plus 68 bytes. Loading it and saving again must give
    // identical bytes, and the picture name must survive.
    ASSERT_EQ(size_t(end - buf.data()), CDIBSnrAction::kRecordHead + 68);
    CDIBSnrAction b;
    ASSERT_NE(b.Load({buf.data(), size_t(end - buf.data())}), nullptr);
    EXPECT_EQ(b.GetDropName(), "DROP");
    EXPECT_EQ(b.Save(again), again.data() + (end - buf.data()));
    EXPECT_EQ(std::memcmp(buf.data(), again.data(), size_t(end - buf.data())), 0);
    // A missing drop picture: the setup fails and nothing is set up.
    std::memcpy(&rec[5], "NONE", 5);
    EXPECT_FALSE(b.Setup(rec));
    EXPECT_FALSE(b.IsSetup());
}

TEST_F(ActionTest, SetupKeepsTheScenesNumbers) {
    // Rain: far more drops than the demo's are all made; only a count that
    // would ask for unbounded memory is cut to the limit.
    for (auto [asked, made] : {std::pair{5000, 5000}, std::pair{INT32_MAX, CDIBSnrAction::kMaxDrops}}) {
        ActionProbe a;
        auto rec = Rec({4, 1000, asked, 0, 0});
        std::memcpy(&rec[5], "DROP", 5);
        ASSERT_TRUE(a.Setup(rec));
        EXPECT_EQ(a.mDrops.size(), size_t(made));
    }
    // Fire: a centre outside the 800-column field keeps its place, so only
    // the part of the base inside the field burns.
    plat::SeedRandom(11);
    CDIBSnrAction fire;
    // The record stores centre -50 and base width 200 unchanged. Only columns below 50 may burn,
    // and column 0 must light at least once in 200 steps.
    ASSERT_TRUE(fire.Setup(Rec({5, 9000, -50, 200, 1})));
    EXPECT_EQ(fire.GetFire()->mCentre, -50);
    EXPECT_EQ(fire.GetFire()->mBaseWidth, 200);
    int litNear = 0;
    for (int s = 0; s < 200; ++s) {
        fire.GetFire()->Move(10);
        litNear += fire.GetFire()->GetHeat(149, 0) > 0;
        for (int c = 50; c < 800; ++c) ASSERT_EQ(fire.GetFire()->GetHeat(149, c), 0) << c;
    }
    EXPECT_GT(litNear, 0);
}

// The first play needed eleven moves before the wave started. After a stop and a replay, one move
// already shows the full 300 fade-in and the started state.
TEST_F(ActionTest, RasterPlayedAgainAfterAStopStartsAtFullWave) {
    CDIBSnrAction a;
    ASSERT_TRUE(a.Setup(Rec({3, 300, 300, 500, 10, 0})));
    a.Play();
    for (int i = 0; i < 11; ++i) a.Move(false);
    a.Stop();
    for (int i = 0; i < 11; ++i) a.Move(false);
    ASSERT_TRUE(a.IsStopped());
    // The fade-in was done once: played again, the wave is at once as it was.
    a.Play();
    a.Move(false);
    EXPECT_EQ(a.GetFadeIn(), 300);
    EXPECT_TRUE(a.IsStarted());
}

// Each of four kinds is saved after seven moves. The length must be the head plus KindBlockSize of
// that kind, and Load must return the pointer just past the record. The re-saved bytes must match,
// and a loaded fire must own its fire surface.
TEST_F(ActionTest, SaveRecordsRoundTripForEveryKind) {
    const std::array<int32_t, 52> recs[] = {Rec({1, 1000, 2, 1}), Rec({2, 900, 0x101, 1, 5}),
                                            Rec({3, 100, 100, 400, 8, 2}), Rec({5, 9000, 300, 400, 1})};
    for (const auto& rec : recs) {
        SCOPED_TRACE(rec[0]);
        CDIBSnrAction a, b;
        ASSERT_TRUE(a.Setup(rec));
        a.Play();
        for (int i = 0; i < 7; ++i) a.Move(false);
        std::vector<uint8_t> buf(1000), again(1000);
        uint8_t* end = a.Save(buf);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(size_t(end - buf.data()), CDIBSnrAction::kRecordHead + CDIBSnrAction::KindBlockSize(rec[0]));
        const uint8_t* loaded = b.Load({buf.data(), size_t(end - buf.data())});
        ASSERT_EQ(loaded, static_cast<const uint8_t*>(end));
        b.Save(again);
        EXPECT_EQ(std::memcmp(buf.data(), again.data(), size_t(end - buf.data())), 0);
        if (rec[0] == 5) {
            EXPECT_NE(b.GetFire(), nullptr);
        }
    }
}

}  // namespace

namespace {

enum : uint16_t { kLYIMAGE = 102, kLYACTION = 108, kOVERLAP = 110, kACTMAKE = 2015, kACTFREE = 2016,
                  kACTPLAY = 2017, kACTSTOP = 2018, kSCREENACT = 2019, kMWO = 1001 };

// Nums turns a list of numbers into plain number parameters in the same order.
Params Nums(std::initializer_list<int32_t> values) {
    Params p;
    for (int32_t v : values) p.Num(v);
    return p;
}

class ActionCommandTest : public snrenv::GameFixture {
protected:
    // Run registers f as scenario T, builds a fresh base screen, reads the scenario and calls Move
    // `frames` times. A failed ASSERT returns from Run only, not from the test.
    void Run(const File& f, int frames) {
        AddScenario("T", f);
        mScreen = std::make_unique<CDIBSnrBaseScreen>(nullptr);
        ASSERT_TRUE(mScreen->Initialize());
        ASSERT_TRUE(mScreen->ReadScenario("T"));
        for (int i = 0; i < frames; ++i) mScreen->Move();
    }
    void TearDown() override {
        mScreen.reset();
        GameFixture::TearDown();
    }
    // Action(n) reads VVram action n. The checks below show that ACTMAKE slot k lands in Action(k
    // + 1).
    CDIBSnrAction* Action(int n) { return mScreen->GetVVram()->GetAction(n); }
    std::unique_ptr<CDIBSnrBaseScreen> mScreen;
};

}  // namespace

TEST_F(ActionCommandTest, MakePlayStopFreeAndScreenAction) {
    AddPicture("DROP", 4, 20, [](int, int) { return 0xFFFFFFFFu; });
    File f;
    // ACTMAKE takes the slot first and the command's kind second. The stored kind is one higher:
    // command kind 4 becomes record kind 5 (fire), and command kind 0 becomes kind 1 (rotation).
    f.Cmd(kACTMAKE, Nums({0, 4}));                        // fire with the defaults
    f.Cmd(kACTMAKE, Nums({1, 0, 2000, 1, 1}));            // rotation
    // After the loop flag and one further number, the points come in threes, stored at entries 4 +
    // i, 20 + i and 36 + i. Six numbers give the count of 2.
    f.Cmd(kACTMAKE, Nums({2, 1, 900, 1, 0, 10, 20, 30, 40, 50, 60}));  // scroll, two points
    f.Cmd(kACTMAKE, Nums({3, 2, 1000, 100, 200, 8, 2}));  // raster: period first
    f.Cmd(kACTMAKE, Params().Num(4).Num(3).Num(1000).Num(30).Num(5).Num(-20).Text("DROP"));
    // Kind 9 is unknown, so slot 5 (Action(6)) stays without a setup.
    f.Cmd(kACTMAKE, Nums({5, 9, 1, 2, 3}));               // no such kind: nothing
    f.Cmd(kACTPLAY, Nums({0, 1, 2, 3, 4, 5}));
    f.Cmd(kSCREENACT, Nums({3}));
    f.Cmd(kACTSTOP, Nums({1}));
    f.Cmd(kACTFREE, Nums({3}));
    f.Cmd(kMWO);
    Run(f, 1);
    const auto& fire = Action(1)->GetParam();
    EXPECT_EQ(fire[0], 5);
    // A fire made with no further numbers gets time 10000, centre 400, base width 800 and 1 in
    // entry 4.
    EXPECT_EQ(fire[1], 10000);
    EXPECT_EQ(fire[2], 400);
    EXPECT_EQ(fire[3], 800);
    EXPECT_EQ(fire[4], 1);
    EXPECT_EQ(Action(2)->GetParam()[3], 1);
    const auto& scroll = Action(3)->GetParam();
    EXPECT_EQ(scroll[2], 1);
    EXPECT_EQ(scroll[3], 2);
    EXPECT_EQ(scroll[4], 10); EXPECT_EQ(scroll[20], 20); EXPECT_EQ(scroll[36], 30);
    EXPECT_EQ(scroll[5], 40); EXPECT_EQ(scroll[21], 50); EXPECT_EQ(scroll[37], 60);
    const auto& raster = Action(4)->GetParam();
    // The raster's period of 1000 comes first in the command but is stored in entry 3, doubled to
    // 2000. The following 100 and 200 go to entries 1 and 2.
    EXPECT_EQ(raster[1], 100); EXPECT_EQ(raster[2], 200); EXPECT_EQ(raster[3], 2000); EXPECT_EQ(raster[4], 8);
    EXPECT_EQ(Action(5)->GetDropName(), "DROP");
    EXPECT_EQ(Action(5)->GetParam()[4], -20);
    EXPECT_FALSE(Action(6)->IsSetup());
    EXPECT_TRUE(Action(1)->IsPlaying());  // ACTPLAY ends the frame
    mScreen->Move();  // SCREENACT
    // SCREENACT 3 stores screen action 4, one above the slot, and freeing that slot resets it to
    // 0.
    EXPECT_EQ(mScreen->GetVVram()->GetScreenAction(), 4);
    mScreen->Move();  // ACTSTOP
    EXPECT_FALSE(Action(2)->IsPlaying());
    mScreen->Move();  // ACTFREE of the screen action
    EXPECT_FALSE(Action(4)->IsSetup());
    EXPECT_EQ(mScreen->GetVVram()->GetScreenAction(), 0);
}

// Playing 11 actions in one ACTPLAY is an error that names the command on stderr.
TEST_F(ActionCommandTest, CountErrorsAreReported) {
    const Params cases[] = {
        Nums({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),  // ACTPLAY with 11 actions
    };
    File f;
    f.Cmd(kACTPLAY, cases[0]);
    testing::internal::CaptureStderr();
    Run(f, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ACTPLAY"), std::string::npos);
}

// Seventeen triples are refused with an ACTMAKE message on stderr, and slot 0 stays empty.
TEST_F(ActionCommandTest, ScrollWithMoreThanSixteenPointsIsRefused) {
    Params p = Nums({0, 1, 900, 0, 0});
    for (int i = 0; i < 17 * 3; ++i) p.Num(i);
    File f;
    f.Cmd(kACTMAKE, p);
    testing::internal::CaptureStderr();
    Run(f, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ACTMAKE"), std::string::npos);
    EXPECT_FALSE(Action(1)->IsSetup());
}

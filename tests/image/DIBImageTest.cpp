// The surface: fills, rectangle blits with their clipping, the dirty region
// and the in-place filters.
#include <gtest/gtest.h>

#include <random>

#include <vector>

#include "image/DIBImage.h"
#include "image/PixelOps.h"
#include "image/PixelRows.h"
#include "image/ImageTestUtil.h"
#include "platform/Random.h"

using imgtest::At;
using imgtest::Make;
using imgtest::MakeRandom;

namespace {

TEST(DIBImageTest, CreateReleaseAndEmptySurfaces) {
    CDIBImage img;
    EXPECT_EQ(img.GetBits(), nullptr);
    EXPECT_TRUE(img.Create(3, 2));
    ASSERT_NE(img.GetBits(), nullptr);
    EXPECT_EQ(img.GetByteSize(), 24);
    img.Release();
    img.Release();  // callable twice
    EXPECT_EQ(img.GetBits(), nullptr);
    // Zero or negative sizes give a surface without pixels; drawing onto or
    // from it does nothing.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 4}}) {
        CDIBImage empty;
        EXPECT_TRUE(empty.Create(w, h));
        EXPECT_EQ(empty.GetBits(), nullptr);
        auto other = Make(4, 4, 0xFF112233u);
        empty.FillFull(1);
        empty.FillBox(1, 0, 0, 4, 4);
        empty.Befog(1);
        empty.Mozaiku(2, true, true);
        empty.Copy(other.get(), 0, 0, 0, 0, 4, 4);
        empty.BltBlend(other.get(), 0, 0, 0, 0, 4, 4, 0xFFFFFFFFu);
        other->Copy(&empty, 0, 0, 0, 0, 4, 4);
        other->BltFast(&empty, 0, 0, 0, 0, 4, 4, 0xFFFFFFFFu);
        EXPECT_EQ(At(*other, 3, 3), 0xFF112233u);
    }
}

TEST(DIBImageTest, FillsSetEveryPixelAndClip) {
    for (int w : {1, 3, 5, 17}) {
        auto img = Make(w, 3, 0x01020304u);  // w × 3 is not a multiple of 16
        img->FillFull(0xAABBCCDDu);
        for (int i = 0; i < w * 3; ++i) ASSERT_EQ(img->GetBits()[i], 0xAABBCCDDu);
    }
    auto img = Make(8, 8, 0);
    img->FillBox(7, 8, 0, 4, 4);   // wholly right of the surface
    img->FillBox(7, -4, -4, 4, 4); // wholly above-left
    img->FillBox(7, 0, 0, 0, 5);   // empty
    for (int i = 0; i < 64; ++i) ASSERT_EQ(img->GetBits()[i], 0u);
    img->FillBox(9, -2, 6, 4, 10);  // cut to (0..1, 6..7)
    int count = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) count += At(*img, x, y) == 9 ? 1 : 0;
    EXPECT_EQ(count, 4);
    EXPECT_EQ(At(*img, 1, 7), 9u);
    img->FillAlpha(0x80);
    EXPECT_EQ(At(*img, 1, 7), 0x80000009u);
    EXPECT_EQ(At(*img, 5, 5), 0x80000000u);
}

TEST(DIBImageTest, BlendOfWhiteOnBlackIsFDFCFCFC) {
    auto src = Make(1, 1, 0xFFFFFFFFu);
    auto dst = Make(1, 1, 0xFF000000u);
    src->BltBlend(dst.get(), 0, 0, 0, 0, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(At(*dst, 0, 0), 0xFDFCFCFCu);
}

TEST(DIBImageTest, BlendSkipsPairsNotPixels) {
    // Source row: [0, visible] [0, 0] [visible] with a clipped left edge
    // shifting the pairs: pairs start at the left end of the clipped row.
    auto src = Make(5, 1, 0);
    uint32_t* s = src->GetBits();
    s[0] = 0x00FFFFFFu; s[1] = 0xFF808080u; s[2] = 0; s[3] = 0; s[4] = 0x00123456u;
    auto dst = Make(5, 1, 0xFF646464u);
    src->BltBlend(dst.get(), 0, 0, 0, 0, 5, 1, 0xFFFFFFFFu);
    const uint32_t dim = pix::BlendFormula(0xFF646464u, 0x00FFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(dim, 0xFE636363u);                     // 100 * 255 >> 8 = 99
    EXPECT_EQ(At(*dst, 0, 0), dim);                  // transparent beside a visible one: blended
    EXPECT_EQ(At(*dst, 1, 0), pix::BlendFormula(0xFF646464u, 0xFF808080u, 0xFFFFFFFFu));
    EXPECT_EQ(At(*dst, 2, 0), 0xFF646464u);          // a transparent pair: untouched
    EXPECT_EQ(At(*dst, 3, 0), 0xFF646464u);
    EXPECT_EQ(At(*dst, 4, 0), 0xFF646464u);          // odd last pixel of alpha 0: skipped
    // Drawn from x = -1: the pairs are now (1,2) (3,4) of the source.
    auto dst2 = Make(5, 1, 0xFF646464u);
    src->BltBlend(dst2.get(), -1, 0, 0, 0, 5, 1, 0xFFFFFFFFu);
    EXPECT_NE(At(*dst2, 0, 0), 0xFF646464u);  // source 1
    EXPECT_EQ(At(*dst2, 1, 0), dim);          // source 2, paired with the visible 1
    EXPECT_EQ(At(*dst2, 2, 0), 0xFF646464u);  // (3,4) both transparent
    EXPECT_EQ(At(*dst2, 3, 0), 0xFF646464u);
}

TEST(DIBImageTest, BltFastIsOpaqueInEveryColumn) {
    for (int w : {1, 3, 9, 13}) {
        auto src = MakeRandom(w, 2, 5);
        auto dst = Make(w, 2, 0);
        src->BltFast(dst.get(), 0, 0, 0, 0, w, 2, 0xFF80C0FFu);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t s = At(*src, x, y);
                ASSERT_EQ(At(*dst, x, y), pix::FastCopyPixel(s, 0xFF80C0FFu));
                ASSERT_EQ(At(*dst, x, y) >> 24, 255u);
            }
    }
}

// Destination box, expected drawn box in the destination and its source origin.
struct ClipCase {
    int x, y, sx, sy, w, h;
    int dl, dt, dr, db;  // inclusive drawn box in the 8 × 8 destination; dl > dr: nothing
    int sl, st;          // source pixel landing on (dl, dt)
};

TEST(DIBImageTest, RectangleBlitsClip) {
    const ClipCase cases[] = {
        {2, 3, 0, 0, 4, 4, 2, 3, 5, 6, 0, 0},       // inside
        {-2, -1, 0, 0, 4, 4, 0, 0, 1, 2, 2, 1},     // partly left and above: source shifted
        {6, 6, 1, 1, 5, 5, 6, 6, 7, 7, 1, 1},       // cut right and bottom
        {-4, 0, 0, 0, 4, 4, 1, 0, 0, 0, 0, 0},      // wholly left
        {0, 8, 0, 0, 4, 4, 1, 0, 0, 0, 0, 0},       // wholly below
        {0, 0, 10, 0, 4, 4, 1, 0, 0, 0, 0, 0},      // source wholly right of the 10 × 10 source
        {0, 0, 7, 8, 6, 6, 0, 0, 2, 1, 7, 8},       // source cut to its right and bottom edges
        {3, 3, -2, -3, 4, 5, 5, 6, 6, 7, 0, 0},     // source starting left/above of the surface
        {0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0},       // zero width
    };
    auto src = MakeRandom(10, 10, 7);
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " src " << c.sx << "," << c.sy);
        auto dst = Make(8, 8, 0xDEADBEEFu);
        src->Copy(dst.get(), c.x, c.y, c.sx, c.sy, c.w, c.h);
        auto fast = Make(8, 8, 0xDEADBEEFu);
        src->BltFast(fast.get(), c.x, c.y, c.sx, c.sy, c.w, c.h, 0xFFFFFFFFu);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool in = x >= c.dl && x <= c.dr && y >= c.dt && y <= c.db;
                const uint32_t expect = in ? At(*src, c.sl + x - c.dl, c.st + y - c.dt) : 0xDEADBEEFu;
                ASSERT_EQ(At(*dst, x, y), expect) << x << "," << y;
                ASSERT_EQ(At(*fast, x, y), in ? pix::FastCopyPixel(expect, 0xFFFFFFFFu) : 0xDEADBEEFu);
            }
    }
}

TEST(DIBImageTest, CopyWithinOneSurfaceOverlapping) {
    auto img = MakeRandom(6, 6, 3);
    auto before = imgtest::Clone(*img);
    img->Copy(img.get(), 1, 1, 0, 0, 5, 5);  // down-right by one
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 6; ++x) ASSERT_EQ(At(*img, x, y), At(*before, x - 1, y - 1));
    std::vector<uint32_t> block(36);
    img->Copy(block.data());
    EXPECT_EQ(block[35], At(*img, 5, 5));
}

TEST(DIBImageTest, VertexFormsEqualRectangleForms) {
    auto src = MakeRandom(16, 16, 11);
    VertexSet v;
    src->SetVertex(v, 3, 2, 5, 4, 7, 6, 0xC0FF8040u);
    auto a = MakeRandom(20, 20, 12), b = imgtest::Clone(*a);
    src->BltBlend(a.get(), v);
    src->BltBlend(b.get(), 3, 2, 5, 4, 7, 6, 0xC0FF8040u);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
    src->BltFast(a.get(), v);
    src->BltFast(b.get(), 3, 2, 5, 4, 7, 6, 0xC0FF8040u);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
    src->Copy(a.get(), v);
    src->Copy(b.get(), 3, 2, 5, 4, 7, 6);
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
}

TEST(DIBImageTest, AddBlendPixelRules) {
    CDIBImage img;
    struct Case { uint32_t d, s, m, expect; };
    const Case cases[] = {
        {0x10203040u, 0xFFFFFFFFu, 0x00000000u, 0x10203040u},  // m = 0: nothing
        {0x10203040u, 0x00FFFFFFu, 0xFFFFFFFFu, 0x10203040u},  // e = 0: nothing
        {0x10203040u, 0x80404040u, 0xFFFFFFFFu, 0x90405060u},  // e = 128: + 128 * 64 / 255 = 32
        {0xF0F0F0F0u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},  // clamped at 255
        {0x00000000u, 0xFFFFFFFFu, 0x80FF0000u, 0x80800000u},  // tinted: e = 128, t = (255, 0, 0)
    };
    for (const Case& c : cases) {
        uint32_t d = c.d;
        img.AddBlendPixel(&d, c.s, c.m);
        EXPECT_EQ(d, c.expect) << std::hex << c.d << " " << c.s << " " << c.m;
    }
}

TEST(DIBImageTest, DirtyRegion) {
    CDIBImage img;
    img.Create(100, 100);
    VertexSet v;
    img.AddRGN(v);  // no region yet: nothing happens
    img.FullRGN();
    img.UpdateRegionData();
    EXPECT_EQ(img.GetRGN(), nullptr);
    EXPECT_EQ(img.GetRegionData(), nullptr);
    ASSERT_TRUE(img.CreateRGN());
    // Corners (10, 10) and (19, 19): the 10 × 10 square.
    v.x[0] = 10; v.y[0] = 10; v.x[1] = 19; v.y[1] = 10; v.x[2] = 19; v.y[2] = 19; v.x[3] = 10; v.y[3] = 19;
    img.AddRGN(v);
    img.UpdateRegionData();
    ASSERT_NE(img.GetRegionData(), nullptr);
    ASSERT_EQ(img.GetRegionData()->size(), 1u);
    const plat::Rect r = img.GetRegionData()->front();
    EXPECT_EQ(r.left, 10); EXPECT_EQ(r.top, 10); EXPECT_EQ(r.right, 20); EXPECT_EQ(r.bottom, 20);
    img.AddRGN(plat::Rect{20, 10, 30, 20});
    EXPECT_EQ(img.GetRGN()->Extents().right, 30);
    plat::Region other;
    other.AddRect(0, 50, 5, 60);
    img.MergeRGN(other);
    EXPECT_EQ(img.GetRGN()->Extents().bottom, 60);
    img.ClearRGN();
    EXPECT_TRUE(img.GetRGN()->IsEmpty());
    img.FullRGN();
    img.UpdateRegionData();
    ASSERT_EQ(img.GetRegionData()->size(), 1u);
    EXPECT_EQ(img.GetRegionData()->front().right, 100);
}

TEST(DIBImageTest, MozaikuAverages) {
    auto img = MakeRandom(13, 7, 21);
    auto before = imgtest::Clone(*img);
    img->Mozaiku(1, false, false);
    EXPECT_TRUE(imgtest::SamePixels(*img, *before));
    img->Mozaiku(0, true, true);
    EXPECT_TRUE(imgtest::SamePixels(*img, *before));
    // A block larger than the surface: one average colour, alpha kept.
    img->Mozaiku(50, false, false);
    uint64_t sum[3] = {};
    for (int i = 0; i < 13 * 7; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += (before->GetBits()[i] >> (8 * c)) & 255;
    const uint32_t avg = uint32_t(sum[0] / 91) | uint32_t(sum[1] / 91) << 8 | uint32_t(sum[2] / 91) << 16;
    for (int i = 0; i < 13 * 7; ++i) {
        ASSERT_EQ(img->GetBits()[i] & 0xFFFFFFu, avg);
        ASSERT_EQ(img->GetBits()[i] >> 24, before->GetBits()[i] >> 24);
    }
}

TEST(DIBImageTest, MozaikuCentredWindowsAndNoise) {
    // Width 5, n = 2: columns rem 1, offX 0 (1 / 2); height 7, n = 3: rows rem 1.
    // Not centred: windows [0,2) [2,4) [4,6) across.
    auto img = Make(5, 1, 0);
    for (int x = 0; x < 5; ++x) img->GetBits()[x] = uint32_t(x * 10);
    img->Mozaiku(2, false, false);
    const uint32_t expect[5] = {5, 5, 25, 25, 40};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(img->GetBits()[x], expect[x]) << x;
    // Centred with width 7, n = 3: rem 1, offX 0; width 8, n = 3: rem 2, offX 1:
    // windows [-1,3) [2,6) [5,9), worked in place: a later window averages
    // the values an earlier one wrote into the overlap.
    auto c = Make(8, 1, 0);
    for (int x = 0; x < 8; ++x) c->GetBits()[x] = uint32_t(x * 10);
    c->Mozaiku(3, false, true);
    const uint32_t expectC[8] = {10, 10, 32, 32, 32, 54, 54, 54};  // (10+30+40+50)/4, (32+60+70)/3
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c->GetBits()[x], expectC[x]) << x;
    // Noise: r mod 96 - 48 per channel, drawn for R, G, B.
    auto n = Make(2, 2, 0xFF808080u);
    plat::SeedRandom(7);
    const int r1 = plat::Random(), r2 = plat::Random(), r3 = plat::Random();
    plat::SeedRandom(7);
    n->Mozaiku(4, true, false);
    const uint32_t noisy = 0xFF000000u | uint32_t(128 + r1 % 96 - 48) << 16 | uint32_t(128 + r2 % 96 - 48) << 8 |
                           uint32_t(128 + r3 % 96 - 48);
    EXPECT_EQ(At(*n, 1, 1), noisy);
}

// The blur as described: every window summed afresh, in place.
void BefogReference(std::vector<uint32_t>& buf, int w, int h, int passes) {
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum[3] = {}, count = 0;
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (!(xx > 0 && xx < w && yy > 0 && yy < h)) continue;
                        ++count;
                        for (int c = 0; c < 3; ++c) sum[c] += int((buf[size_t(yy) * w + xx] >> (8 * c)) & 255);
                    }
                if (count == 0) continue;
                uint32_t& p = buf[size_t(y) * w + x];
                uint32_t out = p & 0xFF000000u;
                for (int c = 0; c < 3; ++c) out |= uint32_t((sum[c] / count + int((p >> (8 * c)) & 255)) / 2) << (8 * c);
                p = out;
            }
}

TEST(DIBImageTest, BefogEqualsTheWindowByWindowBlur) {
    for (auto [w, h, passes] : {std::tuple{1, 1, 1}, {1, 9, 2}, {9, 1, 1}, {2, 2, 1}, {5, 4, 3}, {31, 17, 2}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        auto img = MakeRandom(w, h, uint32_t(w * 100 + h));
        std::vector<uint32_t> ref(img->GetBits(), img->GetBits() + w * h);
        BefogReference(ref, w, h, passes);
        img->Befog(passes);
        for (int i = 0; i < w * h; ++i) ASSERT_EQ(img->GetBits()[i], ref[size_t(i)]) << i;
    }
}

}  // namespace

// A blit clipped to a rectangle changes exactly the pixels of the whole blit
// inside it (a dirty-rectangle redraw is the same as a whole redraw), for
// clip edges on either pixel of a blend pair and blits that start off the
// surface.
TEST(DIBImageTest, ClippedBlitsEqualTheWholeBlitInsideTheClip) {
    std::mt19937 rng(11);
    CDIBImage src, whole, clipped;
    src.Create(40, 8);
    for (int i = 0; i < 40 * 8; ++i) {
        uint32_t p = rng();
        if (i % 3 == 0) p &= 0x00FFFFFFu;  // transparent next to visible pixels
        src.GetBits()[i] = p;
    }
    const plat::Rect clips[] = {{5, 0, 17, 8}, {6, 1, 18, 7}, {0, 0, 3, 8}, {7, 2, 8, 3}, {20, 0, 64, 8}};
    const int starts[] = {0, 1, 2, -3, 30};
    for (const int x0 : starts) {
        for (const plat::Rect& c : clips) {
            for (CDIBImage* d : {&whole, &clipped}) {
                d->Create(64, 8);
                d->FillFull(0xFF808080u);
            }
            src.BltBlend(&whole, x0, 0, 0, 0, 40, 8, 0xFFFFFFFFu);
            clipped.SetClip(c);
            src.BltBlend(&clipped, x0, 0, 0, 0, 40, 8, 0xFFFFFFFFu);
            clipped.ResetClip();
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool in = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                    const uint32_t want = in ? whole.GetBits()[y * 64 + x] : 0xFF808080u;
                    ASSERT_EQ(clipped.GetBits()[y * 64 + x], want) << "x0 " << x0 << " clip " << c.left << " at " << x << "," << y;
                }
        }
    }
}

// Copies into a window-sized target: a sharp whole multiple repeats each
// picture pixel as a k × k block at the picture's place (bars untouched by a
// rectangle copy), exactly the nearest sample, and writes nothing outside
// the rectangle's window pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/PictureScaler.h"

namespace {

using plat::Rect;

constexpr int kW = 800, kH = 600;
// Every target pixel starts at this value, so one still holding it afterwards was never written.
constexpr uint32_t kUntouched = 0x12345678u;

std::vector<uint32_t> Picture() {
    std::vector<uint32_t> p(size_t(kW) * kH);
    // Multiplying by an odd constant spreads the values over all 32 bits, alpha included. The
    // expectations then show that every copied pixel has its alpha forced to 0xFF.
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint32_t(i * 2654435761u);  // every alpha too
    return p;
}

struct Case {
    const char* name;
    int ww, wh;
    Rect rect;
};

TEST(PictureScalerTest, SharpWholeMultiplesRepeatPixelsInsideTheRectangleOnly) {
    const std::vector<uint32_t> pic = Picture();
    const Case cases[] = {
        {"2x, odd rectangle", 1600, 1200, {13, 7, 101, 55}},
        {"2x, last pixel", 1600, 1200, {799, 599, 800, 600}},
        {"3x, whole picture", 2400, 1800, {0, 0, 800, 600}},
        {"2x with bars above and below", 1600, 1300, {0, 0, 40, 30}},
        {"2x with bars left and right", 1700, 1200, {760, 570, 800, 600}},
        {"rectangle partly outside the picture", 1600, 1200, {790, 590, 900, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> target(size_t(c.ww) * size_t(c.wh), kUntouched);
        plat::PictureScaler scaler;
        ASSERT_TRUE(scaler.Bind(pic.data(), kW, kH, target.data(), c.ww, c.wh, c.ww * 4,
                                plat::TargetFormat::XRGB8888, false));
        // Copy returns the window rectangle it wrote, and dest is the picture's place in the
        // target. For 1700 × 1200 the picture fills 1600 columns, so k = 1600 / 800 = 2.
        const Rect w = scaler.Copy(c.rect);
        const Rect d = scaler.View().dest;
        const int k = (d.right - d.left) / kW;
        for (int y = 0; y < c.wh; ++y)
            for (int x = 0; x < c.ww; ++x) {
                const uint32_t got = target[size_t(y) * size_t(c.ww) + size_t(x)];
                const bool inside = x >= w.left && x < w.right && y >= w.top && y < w.bottom;
                // A written pixel maps back by removing dest's offset and dividing by k. With
                // 50-pixel bars, x = 1570 gives (1570 − 50) / 2 = 760, the rectangle's left edge.
                const uint32_t want =
                    inside ? (pic[size_t((y - d.top) / k) * kW + size_t((x - d.left) / k)] | 0xFF000000u)
                           : kUntouched;
                ASSERT_EQ(got, want) << "at " << x << "," << y;
            }
    }
}

TEST(PictureScalerTest, CopyAllPaintsBarsBlackAroundAWholeMultiple) {
    const std::vector<uint32_t> pic = Picture();
    // 1700 − 2·800 leaves 100 spare columns, split 50 per side; 1200 = 2·600 leaves no spare rows.
    constexpr int kTW = 1700, kTH = 1200;  // 2x with 50-pixel bars left and right
    std::vector<uint32_t> target(size_t(kTW) * kTH, kUntouched);
    plat::PictureScaler scaler;
    ASSERT_TRUE(scaler.Bind(pic.data(), kW, kH, target.data(), kTW, kTH, kTW * 4, plat::TargetFormat::ARGB8888,
                            false));
    // Unlike Copy, CopyAll also writes the bars, as opaque black.
    scaler.CopyAll();
    const auto at = [&](int x, int y) { return target[size_t(y) * kTW + size_t(x)]; };
    EXPECT_EQ(at(0, 0), 0xFF000000u);
    EXPECT_EQ(at(49, 600), 0xFF000000u);
    // Columns 50 to 1649 hold the picture, so 49 and 1650 are the last bar pixel on each side.
    EXPECT_EQ(at(50, 0), pic[0] | 0xFF000000u);
    EXPECT_EQ(at(1649, 1199), pic[size_t(599) * kW + 799] | 0xFF000000u);
    EXPECT_EQ(at(1650, 1199), 0xFF000000u);
}

}  // namespace

// The fit of the 800 × 600 picture into a window and the mapping of window
// positions back to picture coordinates: corners land on the picture's
// corners, bars and beyond count as outside by the cursor rule (x < 0,
// y < 0, x > 800, y > 600).

#include <gtest/gtest.h>

#include "platform/Viewport.h"

namespace {

using plat::Rect;
using plat::Viewport;

struct FitCase {
    const char* name;
    int ww, wh;
    Rect dest;
};

TEST(ViewportTest, FitKeepsAspectAndCentres) {
    const FitCase cases[] = {
        {"1:1", 800, 600, {0, 0, 800, 600}},
        {"2x", 1600, 1200, {0, 0, 1600, 1200}},
        {"wide: bars left and right", 1920, 1080, {240, 0, 1680, 1080}},
        {"tall: bars above and below", 800, 1000, {0, 200, 800, 800}},
        {"half", 400, 300, {0, 0, 400, 300}},
    };
    for (const FitCase& c : cases) {
        const Viewport v = Viewport::Fit(800, 600, c.ww, c.wh);
        EXPECT_EQ(v.dest.left, c.dest.left) << c.name;
        EXPECT_EQ(v.dest.top, c.dest.top) << c.name;
        EXPECT_EQ(v.dest.right, c.dest.right) << c.name;
        EXPECT_EQ(v.dest.bottom, c.dest.bottom) << c.name;
    }
    EXPECT_TRUE(Viewport::Fit(800, 600, 800, 600).IsIdentity());
    EXPECT_FALSE(Viewport::Fit(800, 600, 1600, 1200).IsIdentity());
    EXPECT_TRUE(Viewport::Fit(800, 600, 0, 0).IsEmpty());
}

struct MapCase {
    const char* name;
    int ww, wh;    // window size
    int wx, wy;    // window position
    int x, y;      // expected picture position
};

bool Outside(int x, int y) { return x < 0 || y < 0 || x > 800 || y > 600; }

TEST(ViewportTest, WindowPositionsMapToPictureCoordinates) {
    const MapCase cases[] = {
        {"1:1 origin", 800, 600, 0, 0, 0, 0},
        {"1:1 far corner", 800, 600, 799, 599, 799, 599},
        {"2x origin", 1600, 1200, 0, 0, 0, 0},
        {"2x second pixel of the first column", 1600, 1200, 1, 1, 0, 0},
        {"2x far corner", 1600, 1200, 1599, 1199, 799, 599},
        {"2x middle", 1600, 1200, 801, 601, 400, 300},
        {"letterbox picture origin", 1920, 1080, 240, 0, 0, 0},
        {"letterbox picture far corner", 1920, 1080, 1679, 1079, 799, 599},
        {"letterbox 1.8x pixel", 1920, 1080, 240 + 9, 9, 5, 5},
    };
    for (const MapCase& c : cases) {
        const Viewport v = Viewport::Fit(800, 600, c.ww, c.wh);
        int x = 0, y = 0;
        v.WindowToPicture(c.wx, c.wy, x, y);
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
        EXPECT_FALSE(Outside(x, y)) << c.name;
    }
}

TEST(ViewportTest, BarsAndBeyondAreOutside) {
    const MapCase cases[] = {
        // x, y of the expectation unused: only "outside" matters here.
        {"letterbox left bar", 1920, 1080, 239, 500, 0, 0},
        {"letterbox left edge of window", 1920, 1080, 0, 0, 0, 0},
        {"letterbox right bar", 1920, 1080, 1680, 500, 0, 0},
        {"letterbox far right", 1920, 1080, 1919, 1079, 0, 0},
        {"tall top bar", 800, 1000, 400, 199, 0, 0},
        {"tall bottom bar", 800, 1000, 400, 800, 0, 0},
        {"2x beyond right", 1600, 1200, 1600, 10, 0, 0},
        {"2x beyond bottom", 1600, 1200, 10, 1200, 0, 0},
        {"2x left of window", 1600, 1200, -1, 10, 0, 0},
        {"1:1 beyond right", 800, 600, 800, 10, 0, 0},
        {"1:1 above", 800, 600, 10, -1, 0, 0},
    };
    for (const MapCase& c : cases) {
        const Viewport v = Viewport::Fit(800, 600, c.ww, c.wh);
        int x = 0, y = 0;
        v.WindowToPicture(c.wx, c.wy, x, y);
        EXPECT_TRUE(Outside(x, y)) << c.name << " -> " << x << "," << y;
    }
    // Just left of the picture is just outside, not rounded up to column 0.
    int x = 0, y = 0;
    Viewport::Fit(800, 600, 1920, 1080).WindowToPicture(239, 10, x, y);
    EXPECT_EQ(x, -1);
}

// Every window pixel that shows a picture pixel of the rectangle lies inside
// the rectangle's window rectangle (nearest sampling at pixel centres), and a
// smooth rectangle also covers the neighbours a linear filter reads.
TEST(ViewportTest, PictureRectanglesCoverTheirWindowPixels) {
    for (const auto& size : {std::pair{1600, 1200}, std::pair{1920, 1080}, std::pair{1000, 700}, std::pair{640, 480}}) {
        const Viewport v = Viewport::Fit(800, 600, size.first, size.second);
        const Rect r {13, 7, 29, 11};
        const Rect w = v.PictureToWindow(r, false);
        const int dw = v.dest.right - v.dest.left, dh = v.dest.bottom - v.dest.top;
        for (int wx = v.dest.left; wx < v.dest.right; ++wx) {
            const int px = int((double(wx - v.dest.left) + 0.5) * 800 / dw);
            if (px >= r.left && px < r.right) {
                EXPECT_GE(wx, w.left) << size.first;
                EXPECT_LT(wx, w.right) << size.first;
            }
        }
        for (int wy = v.dest.top; wy < v.dest.bottom; ++wy) {
            const int py = int((double(wy - v.dest.top) + 0.5) * 600 / dh);
            if (py >= r.top && py < r.bottom) {
                EXPECT_GE(wy, w.top) << size.first;
                EXPECT_LT(wy, w.bottom) << size.first;
            }
        }
        const Rect s = v.PictureToWindow(r, true);
        EXPECT_LE(s.left, w.left);
        EXPECT_GE(s.right, w.right);
        if (dw >= 800) {  // enlarged: the neighbour pixels reach further out
            EXPECT_LT(s.left, w.left);
            EXPECT_GT(s.right, w.right);
        }
    }
    // The identity is the rectangle itself; the picture's edge clamps.
    const Rect same = Viewport::Fit(800, 600, 800, 600).PictureToWindow({0, 590, 800, 600}, false);
    EXPECT_EQ(same.left, 0);
    EXPECT_EQ(same.top, 590);
    EXPECT_EQ(same.right, 800);
    EXPECT_EQ(same.bottom, 600);
}

}  // namespace

// Where the main window opens: saved places that are reachable are kept,
// absurd ones (off every screen, negative, huge) give a centred window, and
// the start size is the largest whole multiple of 800 × 600 that fits.

#include <gtest/gtest.h>

#include "shell/WindowPlacement.h"

// A saved corner is kept while the title bar stays reachable on some area: at x = -500 the
// 810-wide window still shows 310 pixels, at -900 none, so that case is centred.
TEST(WindowPlacementTest, SavedPlacesAreKeptOnlyWhereTheTitleBarCanBeReached) {
    const std::vector<plat::Rect> one {{0, 0, 1920, 1040}};
    const std::vector<plat::Rect> two {{0, 0, 1920, 1040}, {1920, 0, 3840, 1080}};
    struct Case {
        const char* what;
        std::vector<plat::Rect> areas;
        int32_t x, y;
        int32_t wantX, wantY;
    };
    // The 10 × 30 frame makes the outer window 810 × 630, which centres on the first 1920 × 1040
    // area at (555, 205).
    const int32_t cx = (1920 - 810) / 2, cy = (1040 - 630) / 2;  // centred with a 10 × 30 frame
    for (const Case& c : {Case {"inside", one, 100, 50, 100, 50},
                          Case {"partly off to the left", one, -500, 10, -500, 10},
                          Case {"off to the left", one, -900, 10, cx, cy},
                          Case {"below the screen", one, 100, 1030, cx, cy},
                          Case {"above the screen", one, 100, -20, cx, cy},
                          Case {"on the second display", two, 2500, 300, 2500, 300},
                          Case {"beyond both displays", two, 4000, 300, cx, cy},
                          Case {"huge", one, 2000000000, -2000000000, cx, cy}}) {
        const int32_t pos[2] = {c.x, c.y};
        // pos is read as x then y; a null size asks for the start size.
        const WindowPlacement p = PlaceWindow(c.areas, pos, nullptr, 10, 30);
        EXPECT_EQ(p.x, c.wantX) << c.what;
        EXPECT_EQ(p.y, c.wantY) << c.what;
        EXPECT_EQ(p.width, 800) << c.what;
    }
}

TEST(WindowPlacementTest, StartSizeIsTheLargestWholeMultipleThatFits) {
    struct Case {
        plat::Rect area;
        int32_t width;
    };
    for (Case c : {Case {{0, 0, 1366, 728}, 800}, Case {{0, 0, 1920, 1040}, 800}, Case {{0, 0, 2560, 1400}, 1600},
                   Case {{0, 0, 3840, 2100}, 2400}, Case {{0, 0, 640, 480}, 800}}) {
        // On 2560 × 1400 the 1600 × 1200 window plus its frame (1610 × 1230) fits, but 2400 × 1800
        // does not; 1920 × 1040 fits only 800, and 640 × 480 still gets 800 as the floor.
        const WindowPlacement p = PlaceWindow({c.area}, nullptr, nullptr, 10, 30);
        EXPECT_EQ(p.width, c.width) << c.area.right << "x" << c.area.bottom;
        EXPECT_EQ(p.height * 4, p.width * 3);
    }
}

TEST(WindowPlacementTest, SavedSizesThatFitAreKeptAtFourToThree) {
    const std::vector<plat::Rect> area {{0, 0, 1920, 1040}};
    struct Case {
        int32_t w, h;
        int32_t want;
    };
    for (Case c : {Case {1000, 750, 1000}, Case {1000, 100, 1000}, Case {1202, 900, 1200}, Case {399, 300, 800},
                   Case {-800, 600, 800}, Case {100000, 75000, 800}, Case {1900, 1425, 800}}) {
        const int32_t size[2] = {c.w, c.h};
        // Only the saved width counts (height 100 is ignored): 1202 drops to 1200 so a quarter of
        // it is whole (900), and too small, negative or oversized widths fall back to 800; 1900
        // would need 1425 + 30 in a 1040-high area.
        const WindowPlacement p = PlaceWindow(area, nullptr, size, 10, 30);
        EXPECT_EQ(p.width, c.want) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.want * 3 / 4) << c.w << "x" << c.h;
    }
}

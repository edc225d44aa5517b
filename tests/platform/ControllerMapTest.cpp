// A game controller as keyboard keys: buttons, the d-pad and the stick with
// its dead zone and hysteresis, several controllers together, and the key
// changes (presses, releases, backlog notches) between two states.

#include <gtest/gtest.h>

#include "platform/ControllerMap.h"
#include "platform/Platform.h"

namespace {

using plat::PadInput;
using plat::PadKeys;

// The cases pin the stick rule. With nothing held, a key is pressed only from kStickPress outward
// on one axis, and the axis with the larger size wins: (20000, 25000) gives down, and a negative y
// gives up. A key already held stays pressed until its own axis drops below kStickRelease. That
// holds even when the other axis is now larger, as with (14000, −12000) while up is held. A clear
// push the other way switches the key at once.
TEST(ControllerMapTest, StickPressesTheStrongerAxisBeyondTheDeadZone) {
    struct Case {
        const char* what;
        int x, y;
        int heldBefore;
        int want;
    };
    const Case cases[] = {
        {"resting", 0, 0, 0, 0},
        {"inside the dead zone", 15999, -15999, 0, 0},
        {"right at the press mark", plat::kStickPress, 0, 0, plat::VK_RIGHT},
        {"left", -30000, 2000, 0, plat::VK_LEFT},
        {"up (y grows downwards)", 3000, -20000, 0, plat::VK_UP},
        {"down", 0, 32767, 0, plat::VK_DOWN},
        {"diagonal: the stronger axis", 20000, 25000, 0, plat::VK_DOWN},
        {"extreme negative", -32768, -32768, 0, plat::VK_LEFT},
        {"held right stays above the release mark", plat::kStickRelease, 0, plat::VK_RIGHT, plat::VK_RIGHT},
        {"held right lets go below it", plat::kStickRelease - 1, 0, plat::VK_RIGHT, 0},
        {"held up stays while sliding sideways", 14000, -12000, plat::VK_UP, plat::VK_UP},
        {"held left, now pushed right", 20000, 0, plat::VK_LEFT, plat::VK_RIGHT},
    };
    for (const Case& c : cases) {
        PadInput in;
        in.stickX = c.x;
        in.stickY = c.y;
        // Only the stick key carries over from the previous state; every other field starts at its
        // default.
        PadKeys before;
        before.stickKey = c.heldBefore;
        const PadKeys k = plat::MapPad(in, before);
        // The four direction flags must agree with stickKey: exactly the matching one is set, and
        // none when the result is 0.
        EXPECT_EQ(k.stickKey, c.want) << c.what;
        EXPECT_EQ(k.left, c.want == plat::VK_LEFT) << c.what;
        EXPECT_EQ(k.right, c.want == plat::VK_RIGHT) << c.what;
        EXPECT_EQ(k.up, c.want == plat::VK_UP) << c.what;
        EXPECT_EQ(k.down, c.want == plat::VK_DOWN) << c.what;
    }
}

TEST(ControllerMapTest, ButtonsBecomeTheKeysTheGameKnows) {
    PadInput in;
    in.south = true;
    in.leftShoulder = true;
    in.left = true;
    // An empty previous state means nothing was held, so the stick plays no part here.
    const PadKeys k = plat::MapPad(in, {});
    EXPECT_TRUE(k.enter);
    EXPECT_FALSE(k.escape);
    EXPECT_TRUE(k.skip);
    EXPECT_TRUE(k.left);
    EXPECT_FALSE(k.backlog);

    // Diffing from an empty state lists each newly held key as a press, in the order enter
    // (VK_RETURN), skip (VK_CONTROL), left. There is no wheel notch because the backlog key is not
    // held.
    const plat::PadChange press = plat::DiffPadKeys({}, k);
    const std::vector<std::pair<int, bool>> want {
        {plat::VK_RETURN, true}, {plat::VK_CONTROL, true}, {plat::VK_LEFT, true}};
    EXPECT_EQ(press.keys, want);
    EXPECT_EQ(press.wheelNotches, 0);

    // Letting go of everything (a controller unplugged) releases what it held.
    const plat::PadChange release = plat::DiffPadKeys(k, plat::MapPad({}, k));
    const std::vector<std::pair<int, bool>> released {
        {plat::VK_RETURN, false}, {plat::VK_CONTROL, false}, {plat::VK_LEFT, false}};
    EXPECT_EQ(release.keys, released);
}

TEST(ControllerMapTest, TheBacklogShoulderPagesOncePerPress) {
    PadInput in;
    in.rightShoulder = true;
    const PadKeys held = plat::MapPad(in, {});
    // A notch comes only on the change from not held to held; holding or letting go adds none.
    EXPECT_EQ(plat::DiffPadKeys({}, held).wheelNotches, 1);
    EXPECT_EQ(plat::DiffPadKeys(held, held).wheelNotches, 0);  // held: no more pages
    EXPECT_EQ(plat::DiffPadKeys(held, {}).wheelNotches, 0);    // released
    EXPECT_TRUE(plat::DiffPadKeys(held, {}).keys.empty());
}

TEST(ControllerMapTest, SeveralControllersActTogether) {
    PadInput a, b;
    a.east = true;
    a.stickX = 12000;
    b.south = true;
    b.stickY = -30000;
    // Buttons from both pads combine. The stick comes whole from the pad pushed furthest: b's
    // 30000 outweighs a's 12000, so a's x is dropped and the result is (0, −30000).
    const PadInput m = plat::MergePads({a, b});
    EXPECT_TRUE(m.east);
    EXPECT_TRUE(m.south);
    EXPECT_EQ(m.stickX, 0);  // the stick pushed furthest decides
    EXPECT_EQ(m.stickY, -30000);
    // An empty list gives a default input with no buttons and a resting stick.
    const PadInput none = plat::MergePads({});
    EXPECT_FALSE(none.south);
    EXPECT_EQ(none.stickX, 0);
}

}  // namespace

/*
 * Drives CInput on the headless platform's virtual clock. Each test sets key and cursor state
 * through the platform, sleeps, calls Poll, and then checks the key records, activity flags, input
 * mode, wheel and hit-map lookups. Poll samples the state only at the moment it runs, so a change
 * that is undone between two polls never reaches the records. HitMapTest writes 8-bit bitmaps into
 * a folder-backed archive and checks the region number, or -1, that GetHitMapNo returns for a
 * point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestUtil.h"
#include "TestUtil.h"
#include "game/Input.h"
#include "resource/FileJoin.h"

namespace {

using plat::VK_LBUTTON;
using plat::VK_RBUTTON;

// An input object past its start-up dead time, polled every 30 ms of virtual time.
class InputTest : public ::testing::Test {
protected:
    // A null archive is enough for key and mouse tests. Sleeping kDeadTime here means the first
    // poll of each test already reports input.
    void SetUp() override {
        ASSERT_TRUE(mInput.Initialize(nullptr));
        plat::Sleep(CInput::kDeadTime);
    }
    // Moves the virtual clock by ms and then polls, so with the default, frame f lies f * 30 ms
    // after the frame-0 poll. The result is what Poll reports, which
    // ModeFollowsTheLastKindOfActivity reads as whether activity was seen.
    bool Frame(uint32_t ms = 30) {
        plat::Sleep(ms);
        return mInput.Poll();
    }
    // Declared before mInput, so the platform starts before the CInput is built and shuts down
    // after it is destroyed.
    gametest::PlatformScope mPlatform;
    CInput mInput;
};

}  // namespace

TEST_F(InputTest, HeldKeyRepeatsAtPressThenAfter500ThenEvery100) {
    // A poll with Z still up sets the previous state, so the next poll sees a fresh press.
    mInput.Poll();
    plat::SetKeyState('Z', true);
    std::vector<int> repeats, presses, triggers;
    for (int f = 0; f < 34; ++f) {  // polls 0, 30, ..., 990 ms after the press
        if (f > 0) Frame();
        else mInput.Poll();
        const KeyRecord& z = mInput.keys['Z'];
        EXPECT_TRUE(z.down);
        // Polls fall on multiples of 30 ms. The first at or after 500 is 510, the next at or after
        // 610 is 630, then 750, 870 and 990. pressed and pressTrigger hold only on the press poll.
        if (z.repeat) repeats.push_back(f * 30);
        if (z.pressed) presses.push_back(f * 30);
        if (z.pressTrigger) triggers.push_back(f * 30);
    }
    // 0; first poll at or after 500; then at or after each pulse + 100.
    EXPECT_EQ(repeats, (std::vector<int>{0, 510, 630, 750, 870, 990}));
    EXPECT_EQ(presses, (std::vector<int>{0}));
    EXPECT_EQ(triggers, (std::vector<int>{0}));
    plat::SetKeyState('Z', false);
    // The release poll reports releaseTrigger and clears nextRepeatTime; the poll after it drops
    // the trigger again.
    Frame();
    EXPECT_TRUE(mInput.keys['Z'].releaseTrigger);
    EXPECT_EQ(mInput.keys['Z'].nextRepeatTime, 0u);
    Frame();
    EXPECT_FALSE(mInput.keys['Z'].releaseTrigger);
}

TEST_F(InputTest, TapBetweenPollsIsNotSeenAndUnpolledKeysStayUp) {
    mInput.Poll();
    // The key goes down and up before any poll, so the tap is never sampled and no key activity is
    // reported.
    plat::SetKeyState(plat::VK_RETURN, true);
    plat::SetKeyState(plat::VK_RETURN, false);
    plat::SetKeyState(plat::VK_HOME, true);  // not one of the polled keys
    Frame();
    EXPECT_FALSE(mInput.keys[plat::VK_RETURN].pressed);
    EXPECT_FALSE(mInput.keys[plat::VK_RETURN].pressTrigger);
    EXPECT_FALSE(mInput.keys[plat::VK_HOME].down);
    EXPECT_FALSE(mInput.keyActivity);
}

TEST_F(InputTest, DeadTimeAfterStartAndAfterEachActivation) {
    // A separate object is needed because the fixture's one is already past its dead time; this
    // one's dead time starts at its Initialize.
    CInput fresh;
    fresh.Initialize(nullptr);
    plat::SetKeyState(plat::VK_RETURN, true);
    fresh.OnMouseWheel(0, 120, 0, 0);
    // Every poll under kDeadTime ms after start must hide both the held Enter and the wheel
    // message sent before the loop.
    for (uint32_t t = 0; t < CInput::kDeadTime; t += 30) {
        fresh.Poll();
        EXPECT_FALSE(fresh.CheckKeyTbl(keytbl::kNext)) << t;
        EXPECT_EQ(fresh.wheel.delta, 0) << t;
        plat::Sleep(30);
    }
    fresh.Poll();  // 510 ms after start
    EXPECT_TRUE(fresh.CheckKeyTbl(keytbl::kNext));

    // Deactivation reads everything as released; reactivation waits 500 ms again.
    fresh.SetActive(false);
    // The inactive second does not count toward the dead time; only time after SetActive(true)
    // does.
    plat::Sleep(1000);
    fresh.Poll();
    EXPECT_FALSE(fresh.keys[plat::VK_RETURN].down);
    fresh.SetActive(true);
    // At 480 ms after reactivation the dead time still holds. At 510 ms the Enter held all along
    // is reported as a new press.
    plat::Sleep(480);
    fresh.Poll();
    EXPECT_FALSE(fresh.CheckKeyTbl(keytbl::kEffectSkip));
    plat::Sleep(30);
    fresh.Poll();
    EXPECT_TRUE(fresh.keys[plat::VK_RETURN].pressed);  // seen anew after the dead time
}

TEST_F(InputTest, ClicksOutsideThePictureAreDropped) {
    // The button starts down inside the 800 x 600 picture.
    plat::SetCursorPos(100, 100);
    mInput.Poll();
    plat::SetKeyState(VK_LBUTTON, true);
    Frame();
    EXPECT_TRUE(mInput.keys[VK_LBUTTON].down);
    struct Case {
        int x, y;
    };
    // x 800 is one past the right edge and y -1 is one above the top.
    for (Case c : {Case{800, 100}, Case{100, -1}}) {
        // Each case first returns inside, so that the move out is a change within the checked
        // frame.
        plat::SetCursorPos(100, 100);
        Frame();
        plat::SetCursorPos(c.x, c.y);
        Frame();
        EXPECT_FALSE(mInput.keys[VK_LBUTTON].down) << c.x << "," << c.y;
        EXPECT_FALSE(mInput.keys[VK_LBUTTON].releaseTrigger);
        EXPECT_FALSE(mInput.keys[VK_RBUTTON].down);
        EXPECT_TRUE(mInput.mouseActivity);  // moved, and the button record changed
        EXPECT_EQ(mInput.cursor.x, c.x);
        Frame();
        EXPECT_FALSE(mInput.keys[VK_LBUTTON].down);
        EXPECT_FALSE(mInput.mouseActivity);  // resting outside with the button held
    }
}

TEST_F(InputTest, ModeFollowsTheLastKindOfActivity) {
    mInput.Poll();
    EXPECT_EQ(mInput.inputMode, 0);
    plat::SetCursorPos(10, 10);
    // Poll returns true only in the frame whose activity changed; the same state on the next frame
    // gives false.
    EXPECT_TRUE(Frame());  // mouse move: mouse mode, reported once
    EXPECT_EQ(mInput.inputMode, 1);
    EXPECT_FALSE(Frame());
    plat::SetKeyState(plat::VK_CONTROL, true);  // any polled key but the buttons
    EXPECT_TRUE(Frame());
    EXPECT_EQ(mInput.inputMode, 0);
    EXPECT_FALSE(Frame());
    plat::SetKeyState(plat::VK_CONTROL, false);
    plat::SetKeyState(VK_RBUTTON, true);  // a held button is mouse activity
    EXPECT_TRUE(Frame());
    EXPECT_EQ(mInput.inputMode, 1);
    // The wheel message and the button release are taken over the next two frames; the second
    // frame has neither, so mouse activity is off.
    mInput.OnMouseWheel(0, -120, 5, 6);
    plat::SetKeyState(VK_RBUTTON, false);
    Frame();
    Frame();
    EXPECT_FALSE(mInput.mouseActivity);
    mInput.Clear();
    EXPECT_EQ(mInput.inputMode, 1);  // Clear keeps the mode
}

TEST_F(InputTest, WheelReachesOneFrameAndTheLastMessageWins) {
    mInput.Poll();
    // Both messages arrive before one poll. The later one replaces keys, delta and position
    // instead of adding to them, so delta is -240, not -120.
    mInput.OnMouseWheel(0x0008, 120, 300, 200);
    mInput.OnMouseWheel(0x0004, -240, 310, 210);
    Frame();
    EXPECT_EQ(mInput.wheel.keys, 0x0004);
    EXPECT_EQ(mInput.wheel.delta, -240);
    EXPECT_EQ(mInput.wheel.x, 310);
    EXPECT_EQ(mInput.wheel.y, 210);
    EXPECT_TRUE(mInput.mouseActivity);
    // The wheel value lasts one poll; the next poll resets delta to 0.
    Frame();
    EXPECT_EQ(mInput.wheel.delta, 0);
}

TEST_F(InputTest, SwappedButtonsFollowThePrimaryButton) {
    // Set before any poll, so that the physical right button is reported under VK_LBUTTON from the
    // first frame.
    mInput.swapButtons = true;
    plat::SetCursorPos(50, 50);
    mInput.Poll();
    plat::SetKeyState(VK_RBUTTON, true);  // the physical right button is the primary one
    Frame();
    EXPECT_TRUE(mInput.keys[VK_LBUTTON].pressTrigger);
    EXPECT_TRUE(mInput.keys[VK_LBUTTON].down);
    EXPECT_FALSE(mInput.keys[VK_RBUTTON].down);
    plat::SetKeyState(VK_RBUTTON, false);
    Frame();
    EXPECT_TRUE(mInput.keys[VK_LBUTTON].releaseTrigger);
}

TEST_F(InputTest, KeyChecksAndTables) {
    mInput.Poll();
    plat::SetKeyState(plat::VK_ESCAPE, true);
    plat::SetKeyState(plat::VK_SHIFT, true);
    // Escape and Shift are held in the same poll; the table results show that Escape belongs to
    // kCancel and Shift to kSkipRead but not to kSkipAll or kNext.
    Frame();
    EXPECT_TRUE(mInput.CheckKeyTbl(keytbl::kCancel));
    EXPECT_TRUE(mInput.CheckKeyTbl(keytbl::kSkipRead));
    EXPECT_FALSE(mInput.CheckKeyTbl(keytbl::kSkipAll));
    EXPECT_FALSE(mInput.CheckKeyTbl(keytbl::kNext));
    const KeyCheck empty[] = {{0, KEY_DOWN}, {plat::VK_ESCAPE, KEY_DOWN}};
    EXPECT_FALSE(mInput.CheckKeyTbl(empty));  // ends at the first key code 0
    struct Case {
        int32_t condition;
        bool expected;
    };
    // Escape is in its first frame, so pressed, down, pressTrigger and repeat hold while
    // releaseTrigger does not. Condition values 0 and 6 match none of the conditions and give
    // false.
    for (Case c : {Case{KEY_PRESSED, true}, Case{KEY_DOWN, true}, Case{KEY_PRESS_TRIGGER, true},
                   Case{KEY_RELEASE_TRIGGER, false}, Case{KEY_REPEAT, true}, Case{0, false}, Case{6, false}})
        EXPECT_EQ(mInput.CheckKey({plat::VK_ESCAPE, c.condition}), c.expected) << c.condition;
    // One frame later the key is still down but no longer freshly pressed.
    Frame();
    EXPECT_FALSE(mInput.CheckKey({plat::VK_ESCAPE, KEY_PRESSED}));
    EXPECT_TRUE(mInput.CheckKey({plat::VK_ESCAPE, KEY_DOWN}));
}

// ---- hit maps ------------------------------------------------------------------

namespace {

class HitMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::MakeDir(mDir / "DATA");
        // The archive is the plain DATA folder with extension .DAT. Put writes into it, so the
        // maps are read from the files written by each test.
        ASSERT_TRUE(mArchive.Initialize(mDir.Path().c_str(), "DATA", ".DAT"));
        mInput.Initialize(&mArchive);
    }
    void Put(const std::string& name, const std::vector<uint8_t>& data) {
        testutil::WriteFile(mDir / ("DATA/" + name), data);
    }
    // Gives most pixels a different value from their neighbours, so a mirrored row order shows.
    // For example, Region(123, 456) = (861 + 5928) & 0xFF = 133.
    static int Region(int x, int y) { return (x * 7 + y * 13) & 0xFF; }
    gametest::PlatformScope mPlatform;
    testutil::TempDir mDir;
    CFileJoin mArchive;
    CInput mInput;
};

}  // namespace

TEST_F(HitMapTest, TopDownAndBottomUpMapsGiveTheScreenRows) {
    // A positive height stores rows bottom to top and a negative one top to bottom; both must map
    // screen row 0 to the picture's top row.
    Put("UP.BMP", gametest::MakeBitmap(800, 600, 8, Region));     // bottom-up file
    Put("DOWN.BMP", gametest::MakeBitmap(800, -600, 8, Region));  // top-down file
    struct Point {
        int x, y;
    };
    for (const char* name : {"UP.BMP", "DOWN.BMP"}) {
        for (Point p : {Point{0, 0}, Point{799, 0}, Point{0, 599}, Point{799, 599}, Point{123, 456}})
            EXPECT_EQ(mInput.GetHitMapNo(name, p.x, p.y), Region(p.x, p.y)) << name << " " << p.x << "," << p.y;
        // x 800 and y -1 lie outside the 800 x 600 map.
        EXPECT_EQ(mInput.GetHitMapNo(name, 800, 0), -1);
        EXPECT_EQ(mInput.GetHitMapNo(name, 0, -1), -1);
    }
    // Reading DOWN.BMP after UP.BMP replaced the first map, and reading UP.BMP again replaces it
    // back, so the count stays at one.
    EXPECT_EQ(mInput.GetLoadedMapCount(), 1);  // only the map used last stays
    EXPECT_EQ(mInput.GetHitMapNo("UP.BMP", 1, 2), Region(1, 2));
    EXPECT_EQ(mInput.GetLoadedMapCount(), 1);
    // Without coordinates, the lookup uses the input's current cursor.
    mInput.cursor = {10, 20};
    EXPECT_EQ(mInput.GetHitMapNo("UP.BMP"), Region(10, 20));
}

TEST_F(HitMapTest, WrongShapesAndBadNamesGiveMinusOneEverywhere) {
    auto fill = [](int, int) { return 5; };
    std::vector<uint8_t> shortFile = gametest::MakeBitmap(800, 600, 8, fill);
    // One byte shorter than the minimum file size that CInput accepts.
    shortFile.resize(CInput::kMinMapFile - 1);
    std::vector<uint8_t> headerOnly = gametest::MakeBitmap(800, 600, 8, fill);
    // Cut off after 40 bytes, before the end of the headers and any pixel data.
    headerOnly.resize(40);
    Put("RGB.BMP", gametest::MakeBitmap(800, 600, 24, fill));
    Put("SMALL.BMP", gametest::MakeBitmap(640, 480, 8, fill));
    Put("SHORT.BMP", shortFile);
    Put("TINY.BMP", headerOnly);
    Put("A23456789012345678901234567890.BMP", gametest::MakeBitmap(800, 600, 8, fill));  // 34 characters
    for (const char* name : {"RGB.BMP", "SMALL.BMP", "SHORT.BMP", "TINY.BMP", "MISSING.BMP",
                             "A23456789012345678901234567890.BMP", ""}) {
        for (int y : {0, 300, 599})
            EXPECT_EQ(mInput.GetHitMapNo(name, 400, y), -1) << name;
        EXPECT_FALSE(mInput.ReadHitMap(name)) << name;
    }
    EXPECT_EQ(mInput.GetHitMapNo(nullptr, 0, 0), -1);
    // After several failures nothing is cached, and the null name also gives -1.
    EXPECT_EQ(mInput.GetLoadedMapCount(), 0);  // rejected files leave no trace
}

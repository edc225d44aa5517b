// Controls driven through a test screen with the real input object.

#include <gtest/gtest.h>

#include "ControlTestUtil.h"
#include "game/DIBButtonCtrl.h"
#include "game/DIBCheckCtrl.h"
#include "game/DIBImageCtrl.h"
#include "game/DIBScrollCtrl.h"

using namespace gametest;
using plat::VK_LBUTTON;
using plat::VK_RETURN;

namespace {

// Helpers that build buttons (kind 1) and scroll bars (kind 3) on the fixture's screen. The
// dynamic_cast gives null if the screen built some other kind or nothing.
class ControlTest : public ControlFixture {
protected:
    CDIBButtonCtrl* Button(int32_t id, int32_t x, int32_t y) {
        return dynamic_cast<CDIBButtonCtrl*>(mScreen->Add(1, ButtonParam(id, x, y)));
    }
    CDIBScrollCtrl* Scroll(int32_t id, int32_t direction, int32_t value, int32_t min, int32_t max,
                           int32_t marginStart = 10, int32_t marginEnd = 10) {
        CtrlParam p = CtrlParam::Default();
        p.SetName(CtrlParam::kPartsName, "PARTS");
        p.SetInt(CtrlParam::kID, id);
        p.SetInt(CtrlParam::kNo, id);
        p.SetInt(CtrlParam::kX, 300);
        p.SetInt(CtrlParam::kY, 100);
        // Ten part numbers per bar: the vertical bar uses parts 5 and 6, the horizontal bar 8 and
        // 9.
        if (direction == CDIBScrollCtrl::kVertical) p.SetInts(CtrlParam::kScrollParts, {5, 5, 5, 5, 5, 6, 6, 6, 6, 6});
        else p.SetInts(CtrlParam::kScrollParts, {8, 8, 8, 8, 8, 9, 9, 9, 9, 9});
        // The kScrollValue row holds, in order: value, direction, min, max, start margin and end
        // margin.
        p.SetInts(CtrlParam::kScrollValue, {value, direction, min, max, marginStart, marginEnd});
        return dynamic_cast<CDIBScrollCtrl*>(mScreen->Add(3, p));
    }
    // Left-button press and release at a point, one frame each.
    void Click(int x, int y) {
        MoveTo(x, y);
        Key(VK_LBUTTON, true);
        Key(VK_LBUTTON, false);
    }
};

}  // namespace

TEST_F(ControlTest, MouseActivationIsReportedOneFrameLater) {
    CDIBButtonCtrl* b = Button(7, 100, 100);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetKind(), 1);
    // In these checks state 0 is idle, 1 focused and 2 pressed.
    EXPECT_EQ(b->GetState(), 0);
    MoveTo(110, 110);  // hover: the focus follows the cursor
    EXPECT_TRUE(b->IsForcus());
    EXPECT_EQ(b->GetState(), 1);
    Key(VK_LBUTTON, true);
    EXPECT_EQ(b->GetState(), 2);
    // A nonzero user flag is the press lock, held from press until release.
    EXPECT_NE(mScreen->GetUserFlag(), 0);  // press lock held
    Key(VK_LBUTTON, false);
    // The activation is reported at the frame after the release, so the release frame is recorded
    // to check against.
    const int releaseFrame = mScreen->frame;
    EXPECT_EQ(mScreen->GetUserFlag(), 0);
    EXPECT_FALSE(b->IsPushed());
    Frame();
    EXPECT_EQ(mScreen->pushes, (std::vector<std::pair<int, int32_t>>{{releaseFrame + 1, 7}}));
    Frame();
    EXPECT_FALSE(b->IsPushed());  // exactly one frame
    EXPECT_TRUE(b->IsForcus());   // the focus comes back after the release
    EXPECT_EQ(b->GetState(), 1);
}

// Dragging off while held drops the pressed look but keeps the focus. Releasing off the button
// gives no activation, loses the focus and clears the lock.
TEST_F(ControlTest, ReleasingOutsideCancelsThePress) {
    CDIBButtonCtrl* b = Button(1, 100, 100);
    MoveTo(110, 110);
    Key(VK_LBUTTON, true);
    MoveTo(300, 300);  // held and dragged off: the pressed look goes
    EXPECT_EQ(b->GetState(), 0);
    EXPECT_TRUE(b->IsForcus());
    MoveTo(110, 110);  // back on: pressed again
    EXPECT_EQ(b->GetState(), 2);
    MoveTo(300, 300);
    Key(VK_LBUTTON, false);
    Frame();
    Frame();
    EXPECT_TRUE(mScreen->pushes.empty());
    EXPECT_FALSE(b->IsForcus());
    EXPECT_EQ(mScreen->GetUserFlag(), 0);
}

// While the lock is held the focus stays on a, even with the cursor over b. Only the release hands
// the focus to b, and a is not activated.
TEST_F(ControlTest, PressLockKeepsOtherControlsFromTheFocus) {
    CDIBButtonCtrl* a = Button(1, 100, 100);
    CDIBButtonCtrl* b = Button(2, 200, 100);
    MoveTo(110, 110);
    Key(VK_LBUTTON, true);
    MoveTo(210, 110);  // over b with the button held
    Frame();
    EXPECT_TRUE(a->IsForcus());
    EXPECT_FALSE(b->IsForcus());
    Key(VK_LBUTTON, false);  // released over b: a is not activated, b takes the focus
    Frame();
    Frame();
    EXPECT_TRUE(mScreen->pushes.empty());
    EXPECT_FALSE(a->IsForcus());
    EXPECT_TRUE(b->IsForcus());
}

// Jump table rows are tried in order for each direction. Down goes to row 0's hidden 2, then row
// 1's missing 9, then row 2's 3, which is taken. Right has only the hidden 2, so the focus stays
// put.
TEST_F(ControlTest, KeyboardNavigationFallsBackToLaterRows) {
    CtrlParam pa = ButtonParam(1, 100, 100);
    pa.SetInt(CtrlParam::kJumpNum, 3);
    pa.SetJump(0, CDIBBaseCtrl::kJumpDown, 2);  // hidden
    pa.SetJump(1, CDIBBaseCtrl::kJumpDown, 9);  // no such control
    pa.SetJump(2, CDIBBaseCtrl::kJumpDown, 3);
    pa.SetJump(0, CDIBBaseCtrl::kJumpRight, 2);  // hidden, and no fallback
    pa.SetJump(0, CDIBBaseCtrl::kJumpTab, -1);
    CDIBBaseCtrl* a = mScreen->Add(1, pa);
    CtrlParam pb = ButtonParam(2, 100, 200);
    pb.SetByte(CtrlParam::kShow, 0);
    mScreen->Add(1, pb);
    CDIBBaseCtrl* c = mScreen->Add(1, ButtonParam(3, 100, 300));
    mScreen->SetForcusRequest(1);
    Frame();
    ASSERT_TRUE(a->IsForcus());
    Key(plat::VK_RIGHT, true);  // no shown target: nothing happens
    Key(plat::VK_RIGHT, false);
    EXPECT_TRUE(a->IsForcus());
    Key(plat::VK_DOWN, true);
    EXPECT_FALSE(a->IsForcus());
    EXPECT_TRUE(c->IsForcus());
    EXPECT_EQ(mInput->inputMode, 0);
    // GetJumpToCtrlID returns the resolved target, 3, not row 0's entry.
    EXPECT_EQ(a->GetJumpToCtrlID(CDIBBaseCtrl::kJumpDown), 3);
    // An unknown direction or a row outside 0..255 gives -1.
    EXPECT_EQ(a->GetJumpToCtrlID(7), -1);
    EXPECT_EQ(a->GetJumpTbl(256, 0), -1);
    EXPECT_EQ(a->GetJumpTbl(-1, 0), -1);
    Key(plat::VK_DOWN, false);
}

// kJumpNum is clamped into 0..kJumpRows: 100000 becomes kJumpRows and -5 becomes 0.
TEST_F(ControlTest, NavigationRowsOutsideTheTableAreIgnored) {
    CtrlParam p = ButtonParam(1, 100, 100);
    p.SetInt(CtrlParam::kJumpNum, 100000);
    CDIBBaseCtrl* a = mScreen->Add(1, p);
    EXPECT_EQ(a->GetJumpNum(), CtrlParam::kJumpRows);
    EXPECT_EQ(a->GetJumpToCtrlID(CDIBBaseCtrl::kJumpUp), -1);
    p.SetInt(CtrlParam::kJumpNum, -5);
    EXPECT_EQ(mScreen->Add(1, p)->GetJumpNum(), 0);
}

// Enter shows the pressed state while held and focused again on release. The activation is
// reported one frame later, as with the mouse.
TEST_F(ControlTest, EnterActivatesTheFocusedControlOneFrameLater) {
    CDIBButtonCtrl* b = Button(4, 100, 100);
    mScreen->SetForcusRequest(4);
    Frame();
    Key(VK_RETURN, true);
    EXPECT_EQ(b->GetState(), 2);
    Key(VK_RETURN, false);
    EXPECT_EQ(b->GetState(), 1);
    EXPECT_TRUE(mScreen->pushes.empty());
    Frame();
    EXPECT_EQ(PushedIds(), (std::vector<int32_t>{4}));
}

// Disabled states: 3 unfocused and 4 focused. SetEnable moves between 4 and the enabled focused
// state 1 and keeps the focus.
TEST_F(ControlTest, DisabledButtonStates) {
    CtrlParam p = ButtonParam(1, 100, 100);
    p.SetByte(CtrlParam::kEnable, 0);
    auto* b = dynamic_cast<CDIBButtonCtrl*>(mScreen->Add(1, p));
    EXPECT_EQ(b->GetState(), 3);
    mScreen->SetForcusRequest(1);
    Frame();
    EXPECT_EQ(b->GetState(), 4);
    Key(VK_RETURN, true);  // disabled: Enter does nothing
    Key(VK_RETURN, false);
    Frame();
    EXPECT_TRUE(mScreen->pushes.empty());
    b->SetEnable(true);
    EXPECT_EQ(b->GetState(), 1);
    b->SetEnable(false);
    EXPECT_EQ(b->GetState(), 4);
}

// Check box, kind 2, with ten part numbers. The checks below use these states: 1 focused
// unchecked, 2 pressed unchecked, 6 focused checked, 7 pressed checked, 5 checked and held off the
// box, 0 idle unchecked.
TEST_F(ControlTest, CheckBoxTogglesAndReportsEachTime) {
    CtrlParam p = CtrlParam::Default();
    p.SetName(CtrlParam::kPartsName, "PARTS");
    p.SetInt(CtrlParam::kID, 5);
    p.SetInt(CtrlParam::kNo, 5);
    p.SetInt(CtrlParam::kX, 100);
    p.SetInt(CtrlParam::kY, 100);
    p.SetInts(CtrlParam::kCheckParts, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4});
    auto* c = dynamic_cast<CDIBCheckCtrl*>(mScreen->Add(2, p));
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->GetCheck());
    mScreen->SetForcusRequest(5);
    Frame();
    EXPECT_EQ(c->GetState(), 1);
    for (bool expected : {true, false}) {
        Key(VK_RETURN, true);
        EXPECT_EQ(c->GetState(), expected ? 2 : 7);
        Key(VK_RETURN, false);
        EXPECT_EQ(c->GetCheck(), expected);
        EXPECT_EQ(c->GetState(), expected ? 6 : 1);
        Frame();
    }
    // Each toggle is reported as an activation with the box's id.
    EXPECT_EQ(PushedIds(), (std::vector<int32_t>{5, 5}));
    // By mouse: a click on the box toggles it; a release elsewhere does not.
    Click(110, 110);
    Frame();
    EXPECT_TRUE(c->GetCheck());
    EXPECT_EQ(c->GetState(), 6);
    MoveTo(110, 110);
    Key(VK_LBUTTON, true);
    MoveTo(400, 400);
    // Held and dragged off while checked gives state 5, and releasing there leaves the check as it
    // was.
    EXPECT_EQ(c->GetState(), 5);
    Key(VK_LBUTTON, false);
    EXPECT_TRUE(c->GetCheck());
    c->SetCheck(false);
    EXPECT_EQ(c->GetState(), 0);
    // SetCheck does not report an activation. The third push comes from the click.
    EXPECT_EQ(PushedIds(), (std::vector<int32_t>{5, 5, 5}));
}

// Vertical bar at y 100, 220 tall, margins 10 and 10, so the track runs 200 pixels from y 110.
// Value 255 of 0..255 puts the knob centre at 310.
TEST_F(ControlTest, ScrollBarValuesAtTheEndsAndTheMiddle) {
    // Vertical bar of 220 pixels, margins 10 and 10: a track of 200 from y = 110.
    CDIBScrollCtrl* s = Scroll(3, CDIBScrollCtrl::kVertical, 255, 0, 255);
    ASSERT_NE(s, nullptr);
    const VertexSet& knob = s->GetKnobVertex();
    // The +1 rounds the midpoint of the knob's top and bottom up.
    EXPECT_EQ((knob.y[0] + knob.y[2] + 1) / 2, 100 + 10 + 200);  // knob centre at the track end
    EXPECT_EQ(knob.x[0], 300);  // centred across the bar (both 20 wide)
    s->SetScrollPos(0);
    s->UpdateVertex();
    EXPECT_EQ((knob.y[0] + knob.y[2] + 1) / 2, 110);
    struct Case {
        int y;
        int32_t value;
    };
    // Mid-track: (210 - 110) / 200 * 255 = 127.5, truncated to 127. Points above the track give
    // min and points past its end give max.
    for (Case c : {Case{210, 127}, Case{0, 0}, Case{109, 0}, Case{310, 255}, Case{599, 255}})
        EXPECT_EQ(s->CalcScrollPos(310, c.y), c.value) << c.y;
    // A click at the middle of the track.
    Click(310, 210);
    EXPECT_EQ(s->GetScrollPos(), 127);
    // A bar from 5 to 10 at 10: knob at the end.
    CDIBScrollCtrl* t = Scroll(4, CDIBScrollCtrl::kHorizontal, 10, 5, 10);
    const VertexSet& k2 = t->GetKnobVertex();
    EXPECT_EQ((k2.x[0] + k2.x[1] + 1) / 2, 300 + 10 + 200);
}

TEST_F(ControlTest, ScrollBarKeysStepTowardTheLimits) {
    // min 10 and max 0 reverse the bar. From 5, seven Up steps would reach 12, but the value stops
    // at 10.
    CDIBScrollCtrl* s = Scroll(3, CDIBScrollCtrl::kVertical, 5, 10, 0);  // reversed: 10 at the top
    mScreen->SetForcusRequest(3);
    Frame();
    for (int i = 0; i < 7; ++i) {
        Key(plat::VK_UP, true);
        // Unlike a button, the scroll bar's pushed flag shows in the same frame as the key.
        EXPECT_TRUE(s->IsPushed());  // seen in the same frame
        Key(plat::VK_UP, false);
    }
    EXPECT_EQ(s->GetScrollPos(), 10);  // toward mMin, never past it
    Key(plat::VK_DOWN, true);
    EXPECT_EQ(s->GetScrollPos(), 9);
    Key(plat::VK_DOWN, false);
    // SetScrollPos clamps into the range whichever of min and max is larger.
    s->SetScrollPos(-40);
    EXPECT_EQ(s->GetScrollPos(), 0);
    s->SetScrollPos(40);
    EXPECT_EQ(s->GetScrollPos(), 10);
}

// Cases: an empty range (7..7), margins filling the 220-pixel bar exactly, and a start margin
// larger than the bar. In each the knob sits at y 100 + start margin and every point gives min.
TEST_F(ControlTest, ScrollBarsWithoutRangeOrTrackKeepTheKnobAtTheStart) {
    struct Case {
        int32_t min, max, marginStart, marginEnd;
    };
    for (Case c : {Case{7, 7, 10, 10}, Case{0, 100, 110, 110}, Case{0, 100, 0, 220}, Case{0, 100, 300, 0}}) {
        CDIBScrollCtrl* s = Scroll(3, CDIBScrollCtrl::kVertical, 50, c.min, c.max, c.marginStart, c.marginEnd);
        ASSERT_NE(s, nullptr);
        const VertexSet& knob = s->GetKnobVertex();
        EXPECT_EQ((knob.y[0] + knob.y[2] + 1) / 2, 100 + c.marginStart) << c.min << " " << c.marginStart;
        for (int y : {0, 150, 599}) EXPECT_EQ(s->CalcScrollPos(310, y), c.min);
        // Id 3 is deleted so the next case can reuse it.
        mScreen->DeleteControl(3);
    }
}

// Image control, kind 100. kNo -1 makes it hit everywhere, yet a click neither focuses nor
// activates it. Enter on a requested focus does activate it.
TEST_F(ControlTest, ImageControlIgnoresClicksButTakesEnter) {
    CtrlParam p = CtrlParam::Default();
    p.SetName(CtrlParam::kPartsName, "PARTS");
    p.SetInt(CtrlParam::kID, 9);
    p.SetInt(CtrlParam::kNo, -1);  // hit everywhere, still no mouse
    p.SetInt(CtrlParam::kImagePart, 7);
    auto* img = dynamic_cast<CDIBImageCtrl*>(mScreen->Add(100, p));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetKind(), 100);
    Click(10, 10);
    Frame();
    EXPECT_FALSE(img->IsForcus());
    EXPECT_TRUE(mScreen->pushes.empty());
    mScreen->SetForcusRequest(9);
    Key(VK_RETURN, true);
    Key(VK_RETURN, false);
    Frame();
    EXPECT_EQ(PushedIds(), (std::vector<int32_t>{9}));
}

// The quad hit covers the button's inclusive area 100..139 by 100..119. kNo -1 hits everywhere.
// With a hit map, kNo is the region value: this 8-bit map marks x below 400 as region 3.
TEST_F(ControlTest, HitTestsByQuadByRegionAndByMap) {
    CtrlParam p = ButtonParam(1, 100, 100);
    auto* quad = dynamic_cast<CDIBButtonCtrl*>(mScreen->Add(1, p));
    p.SetInt(CtrlParam::kNo, -1);
    p.SetInt(CtrlParam::kID, 2);
    auto* everywhere = dynamic_cast<CDIBButtonCtrl*>(mScreen->Add(1, p));
    // Hit map: region 3 on the left half of the screen.
    testutil::WriteFile(mDir / "DATA/HIT.BMP", MakeBitmap(800, 600, 8, [](int x, int) { return x < 400 ? 3 : 0; }));
    p.SetName(CtrlParam::kHitName, "HIT.BMP");
    p.SetInt(CtrlParam::kNo, 3);
    p.SetInt(CtrlParam::kID, 3);
    auto* mapped = dynamic_cast<CDIBButtonCtrl*>(mScreen->Add(1, p));
    struct Case {
        int x, y;
        bool quad, mapped;
    };
    for (Case c : {Case{100, 100, true, true}, Case{139, 119, true, true}, Case{140, 110, false, true},
                   Case{120, 99, false, true}, Case{500, 300, false, false}}) {
        mInput->cursor = {c.x, c.y};
        EXPECT_EQ(quad->IsHit(), c.quad) << c.x << "," << c.y;
        EXPECT_TRUE(everywhere->IsHit());
        EXPECT_EQ(mapped->IsHit(), c.mapped) << c.x << "," << c.y;
    }
    // A map of the wrong shape hits nothing.
    testutil::WriteFile(mDir / "DATA/BAD.BMP", MakeBitmap(640, 480, 8, [](int, int) { return 3; }));
    // A missing map file is refused. A loadable map of the wrong size is accepted, but then it
    // never hits.
    EXPECT_FALSE(mapped->SetHitFName("NOSUCH.BMP"));
    EXPECT_TRUE(mapped->SetHitFName("BAD.BMP"));
    mInput->cursor = {10, 10};
    EXPECT_FALSE(mapped->IsHit());
}

TEST_F(ControlTest, MakeControlRefusesUnknownKindsAndMissingParts) {
    CtrlParam p = ButtonParam(1, 0, 0);
    // Kind 4 has no control, so Add returns null.
    EXPECT_EQ(mScreen->Add(4, p), nullptr);
    p.SetName(CtrlParam::kPartsName, "NOSUCH");
    EXPECT_EQ(mScreen->Add(1, p), nullptr);  // reported through ErrorRead, list unchanged
    EXPECT_EQ(mScreen->GetCtrlNum(), 0);
    // MakeControl with a null record still appends a control; the count goes to 1.
    CDIBBaseCtrl* bare = mScreen->MakeControl(2, nullptr);  // no record: not initialized
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(mScreen->GetCtrlNum(), 1);
}

TEST_F(ControlTest, SaveAndLoadBlocks) {
    CDIBButtonCtrl* b = Button(11, 120, 140);
    b->SetColor(0x80FFFFFFu);
    std::vector<uint8_t> block;
    b->Save(block);
    ASSERT_EQ(block.size(), CDIBButtonCtrl::kSaveSize);
    // Every save block has a common part of 5674 bytes. A button adds 24, a check box 45, a scroll
    // bar 68 and an image 4.
    EXPECT_EQ(block.size(), 5674u + 24u);
    CDIBButtonCtrl copy(mScreen.get());
    EXPECT_EQ(copy.Load(block), block.size());
    EXPECT_EQ(copy.GetID(), 11);
    int32_t x, y;
    copy.GetPos(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 140);
    EXPECT_EQ(copy.GetParts(), b->GetParts());  // read again by name
    EXPECT_EQ(copy.GetVertex().value, 0x80FFFFFFu);
    EXPECT_EQ(copy.GetVertex().x[0], 120);
    block.pop_back();
    CDIBButtonCtrl shortCopy(mScreen.get());
    // A block one byte short is refused, and Load returns 0 instead of a size.
    EXPECT_EQ(shortCopy.Load(block), 0u);
    const size_t sizes[] = {CDIBCheckCtrl::kSaveSize, CDIBScrollCtrl::kSaveSize, CDIBImageCtrl::kSaveSize};
    EXPECT_EQ(sizes[0], 5674u + 45u);
    EXPECT_EQ(sizes[1], 5674u + 68u);
    EXPECT_EQ(sizes[2], 5674u + 4u);
    CDIBScrollCtrl* s = Scroll(3, CDIBScrollCtrl::kVertical, 20, 0, 255);
    std::vector<uint8_t> sb;
    s->Save(sb);
    EXPECT_EQ(sb.size(), CDIBScrollCtrl::kSaveSize);
    CDIBScrollCtrl sc(mScreen.get());
    EXPECT_EQ(sc.Load(sb), sb.size());
    EXPECT_EQ(sc.GetScrollPos(), 20);
    // Loading rebuilds the knob geometry from the saved value 20, so it matches the original.
    EXPECT_EQ(sc.GetKnobVertex().y[0], s->GetKnobVertex().y[0]);
}

TEST_F(ControlTest, UpdateDrawsChangedControlsIntoTheScreen) {
    CtrlParam p = ButtonParam(1, 100, 100);
    // With blend 0 the part is copied, so the screen shows the part's colours exactly.
    p.SetByte(CtrlParam::kButtonBlend, 0);  // copied: the part's pixels exactly
    auto* b = dynamic_cast<CDIBButtonCtrl*>(mScreen->Add(1, p));
    Frame();
    const uint32_t* px = mScreen->GetDrawImage()->GetBits();
    EXPECT_EQ(px[110 * 800 + 110], kPartColor[0]);
    MoveTo(110, 110);
    EXPECT_EQ(px[110 * 800 + 110], kPartColor[1]);
    b->SetShow(false);
    Frame();
    // Hiding the control redraws its area with the background 0xFF203040. (50, 50) is never
    // covered, so it is a control sample.
    EXPECT_EQ(px[110 * 800 + 110], 0xFF203040u);  // the background is back
    EXPECT_EQ(px[50 * 800 + 50], 0xFF203040u);
}

// The caption sprite is 40 wide with five 20-pixel parts stacked. Part 3 starts at y 60, so pixel
// (5, 65) lies in it.
TEST_F(ControlTest, CaptionsDrawOnAPrivateCopyOfTheParts) {
    CDIBButtonCtrl* b = Button(1, 100, 100);
    ASSERT_TRUE(b->InitCaption());
    CDIBSprite* cap = b->GetCaption();
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->GetWidth(), 40);
    EXPECT_EQ(cap->GetHeight(), 100);  // five parts of 20, stacked
    EXPECT_EQ(cap->GetElement(3).y, 60);
    EXPECT_EQ(cap->GetBits()[65 * 40 + 5], kPartColor[3]);
    CDIBImage dot;
    dot.Create(4, 4);
    dot.FillFull(0xFFFF0000u);
    VertexSet v;
    // The 4×4 red picture is placed at (2, 2) and covers 2..5. (3, 3) turns red, while (1, 1)
    // keeps the part colour.
    dot.SetVertex(v, 2, 2, 0, 0, 4, 4, 0xFFFFFFFFu);
    b->SetCaption(0, &dot, v);  // blended onto the part
    auto reddish = [](uint32_t c) { return (c >> 16 & 0xFF) >= 0xF0 && (c & 0xFF) < 0x20; };
    EXPECT_TRUE(reddish(cap->GetBits()[3 * 40 + 3]));
    EXPECT_EQ(cap->GetBits()[1 * 40 + 1], kPartColor[0]);  // outside the picture
    // The shared parts image is 240 wide and stays unchanged; only the private copy is drawn on.
    EXPECT_EQ(b->GetParts()->GetBits()[3 * 240 + 3], kPartColor[0]);  // the parts stay as they were
    Frame();
    EXPECT_TRUE(reddish(mScreen->GetDrawImage()->GetBits()[103 * 800 + 103]));
    // ResCaption restores the caption copy to the part's pixels.
    b->ResCaption();
    EXPECT_EQ(cap->GetBits()[3 * 40 + 3], kPartColor[0]);
    EXPECT_NE(Cache().GetDataID(cap), nullptr);
    mScreen->DeleteControl(1);
    // The caption is registered in the sprite cache, and deleting the control leaves its reference
    // count at 0.
    EXPECT_EQ(Cache().GetRefCount(cap), 0);  // given back
}

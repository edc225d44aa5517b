/*
 * Checks CBaseGame's control list, its focus requests and its sprite motion timing. TestGame
 * appends plain base controls with chosen ids, so the list order is the order they were added, and
 * Ids reads that order by walking GetCtrlTop and GetNext. Motion timing reads its step from the
 * global main window, which the motion test swaps in and puts back.
 */
#include <gtest/gtest.h>

#include "game/BaseGame.h"
#include "game/DIBBaseCtrl.h"
#include "shell/NullMainWindow.h"

namespace {

// A game object whose controls are plain base controls with chosen ids.
class TestGame : public CBaseGame {
public:
    // The game is built with a null parent.
    TestGame() : CBaseGame(nullptr) {}
    CDIBBaseCtrl* Add(int32_t id) {
        auto* c = new TestCtrl(this, id);
        AppendControl(c);
        return c;
    }
    struct TestCtrl : CDIBBaseCtrl {
        TestCtrl(CBaseGame* parent, int32_t id) : CDIBBaseCtrl(parent) { mID = id; }
    };
};

std::vector<int32_t> Ids(CBaseGame& g) {
    std::vector<int32_t> ids;
    for (CDIBBaseCtrl* c = g.GetCtrlTop(); c; c = c->GetNext()) ids.push_back(c->GetID());
    return ids;
}

}  // namespace

TEST(BaseGameTest, ControlListByIds) {
    TestGame g;
    g.Initialize();
    // Duplicate ids are allowed; id 2 appears twice.
    for (int32_t id : {1, 2, 3, 2, 4}) g.Add(id);
    EXPECT_EQ(g.MakeControl(4, nullptr), nullptr);  // no such kind: list unchanged
    EXPECT_EQ(g.GetCtrlNum(), 5);
    // Deleting an id that no control has leaves the list as it was.
    g.DeleteControl(9);
    EXPECT_EQ(Ids(g), (std::vector<int32_t>{1, 2, 3, 2, 4}));
    g.DeleteControl(2);  // both controls with id 2 go
    EXPECT_EQ(Ids(g), (std::vector<int32_t>{1, 3, 4}));
    g.DeleteControl(1);
    EXPECT_EQ(Ids(g), (std::vector<int32_t>{3, 4}));
    // GetCtrl finds by id and returns null for an id that was deleted.
    EXPECT_EQ(g.GetCtrl(4)->GetID(), 4);
    EXPECT_EQ(g.GetCtrl(1), nullptr);
}

TEST(BaseGameTest, FocusRequests) {
    TestGame g;
    g.Initialize();
    EXPECT_EQ(g.GetForcusRequest(), -1);
    CDIBBaseCtrl* a = g.Add(1);
    g.Add(2);
    EXPECT_FALSE(g.IsForcusInAll());
    g.SetForcusRequest(5);  // no control 5: nothing happens, the request is used up
    // IsForcusInAll is true while a request is pending and false again once UpdateForcus has used
    // the request.
    EXPECT_TRUE(g.IsForcusInAll());
    g.UpdateForcus();
    EXPECT_EQ(g.GetForcusRequest(), -1);
    EXPECT_FALSE(g.IsForcusInAll());
    g.SetForcusRequest(1);
    g.UpdateForcus();
    EXPECT_TRUE(a->IsForcus());
    // A negative request other than -1 takes the focus off the control that had it.
    g.SetForcusRequest(-2);
    g.UpdateForcus();
    EXPECT_FALSE(a->IsForcus());
}

TEST(BaseGameTest, SprtMotionLoopsAndSkips) {
    CNullMainWindow window;  // the move time comes from the main window
    // MoveSprtMotion reads the step time through gpMainWindow. The local window must be swapped
    // out at the end so no later test is left with a pointer to it.
    gpMainWindow = &window;
    window.SetMoveTime(30);
    TestGame g;
    SprtMotion m;
    // Looping motion over 100 with a 30 ms step: 30, 60 and 90. The next step reaches 120, which
    // wraps to 0 instead of carrying the 20 over.
    g.SetSprtMotion(&m, 1, 100, true);
    std::vector<int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        g.MoveSprtMotion(&m);
        seen.push_back(m.elapsed);
        EXPECT_TRUE(m.moved);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{30, 60, 90, 0}));

    g.SetSprtMotion(&m, 1, 100, false);
    // With skip set, the next move jumps straight to the end, 100. The move after that reports
    // moved as false.
    m.skip = 1;
    g.MoveSprtMotion(&m);
    EXPECT_EQ(m.elapsed, 100);
    g.MoveSprtMotion(&m);
    EXPECT_FALSE(m.moved);  // at the end nothing moves
    gpMainWindow = &NullMainWindow();
}

#pragma once
// The yes/no question over the picture of the screen that asked. It shows one
// of five question pictures and two buttons and hands the answer to the
// asker's Reaction (reaction kind, 1 yes / 0 no); it never leaves by itself:
// the asker decides what follows, usually flow::Return.
//
// How an asker uses it (the asker is any game object; the parent is the
// screen whose picture shows through):
//
//     flow::Push(flow::Make<CDIBConfScreen>(parentScreen,
//                                           CDIBConfScreen::Param {CDIBConfScreen::kAskEnd, this, kMyReactionKind}),
//                flow::Fade(300));  // the asker stays on the stack
//     ...
//     int32_t Reaction(int32_t kind, int32_t yes) override {
//         // kind == kMyReactionKind; yes is 1 or 0. Answer no: flow::Return(flow::Fade(300)).
//     }
//
// Esc or the right button answers no (system sound 0); the yes button plays
// system sound 1 and the no button system sound 0 through their sound kinds.
// Its look comes from the layout file "CONF" (section 1).

#include <array>
#include <cstdint>

#include "game/DIBBaseScreen.h"

class CDIBSprite;

class CDIBConfScreen : public CDIBBaseScreen {
public:
    // Question pictures: what is asked.
    enum : int32_t {
        kAskEnd = 0,       // end the game (title END, message window EXIT)
        kAskTitle = 1,     // back to the title screen
        kAskSave = 2,      // save into the chosen slot
        kAskLoad = 3,      // load the chosen slot
        kAskReplayEnd = 4, // end the scene replay
        kQuestionCount = 5,
    };
    enum : int32_t { kYesBtn = 0, kNoBtn = 1 };

    // The parameter record of Initialize.
    struct Param {
        int32_t question = kAskEnd;
        CBaseGame* asker = nullptr;  // answered through its Reaction; not owned
        int32_t reaction = 0;        // handed back unchanged
    };

    explicit CDIBConfScreen(CBaseGame* parent);
    ~CDIBConfScreen() override;

    using CDIBBaseScreen::Initialize;
    bool Initialize(const Param& param);
    void Release() override;
    void Move() override;
    void UpdateBaseImage();
    void OnCtrlOK();
    void OnCtrlCancel();

    int32_t GetQuestion() const { return mParam.question; }
    int32_t GetReactionKind() const { return mParam.reaction; }

private:
    Param mParam;
    CDIBSprite* mpBaseSprite = nullptr;  // the question picture, lent by the sprite cache
};

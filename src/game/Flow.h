#pragma once
// Screen changes as the screens ask for them. A change pushes a new screen
// over the current one (which waits on the stack), replaces the current
// screen and the whole stack, returns down the stack, or ends the game; each
// runs a transition (a fade, or two fades through black) and optionally a
// music change in step with it. Every screen change goes through these
// helpers to the main window's root flow, so no screen builds the records of
// a change by hand.
//
//   flow::Push(flow::Make<CDIBOptionScreen>(this), flow::Fade(300));
//   flow::Return(flow::Fade(300));
//   flow::Replace(std::move(story), flow::Fade(1000).ThroughBlack(1000).Music(flow::StopMusic(1000)));

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "effect/DIBOverlap.h"
#include "game/DIBBaseScreen.h"
#include "game/RootFlow.h"

namespace flow {

// The transition and music step of one change.
struct Change {
    EffectParam first;                  // into the new screen; with two stages, to black
    std::optional<EffectParam> second;  // two stages: from black into the new screen
    std::optional<BGMChange> music;     // run in step with the change

    // Two stages: `first` to black, then a fade of `ms` into the new screen.
    Change& ThroughBlack(int32_t ms);
    Change& Music(const BGMChange& bgm);
};

// A plain fade of `ms` milliseconds.
EffectParam FadeEffect(int32_t ms);
Change Fade(int32_t ms);
// The change into `screen` that it asks for itself (GetCallEffectParam), or a
// cut of 1 ms when it asks for none.
Change EntryOf(CDIBBaseScreen& screen);

// Music steps. StopMusic stops what plays, fading it out over `fadeOut` ms.
BGMChange StopMusic(int32_t fadeOut, int32_t fadeIn = 0);
// Plays `name` after stopping what plays (flags as BGMChange gives them).
BGMChange PlayMusic(const std::string& name, int32_t fadeOut, int32_t fadeIn,
                    int32_t flags = BGMChange::kPlay | BGMChange::kStop);

// A new screen over `parent`, initialised with `args`; null when it cannot be
// initialised (the screen has reported why).
template <class Screen, class... Args>
std::unique_ptr<Screen> Make(CBaseGame* parent, Args&&... args) {
    auto screen = std::make_unique<Screen>(parent);
    if (!screen->Initialize(std::forward<Args>(args)...)) return nullptr;
    return screen;
}

// Ends the game at once, without the closing question: what a screen that
// cannot be made does.
void CannotOpen();

// Pushes `screen` over the current screen. A screen that could not be made
// (null) ends the game at once, without the closing question. False when no
// change was started.
bool Push(std::unique_ptr<CDIBBaseScreen> screen, const Change& change);
// Replaces the current screen and every stacked one; null as for Push.
bool Replace(std::unique_ptr<CDIBBaseScreen> screen, const Change& change);
// Back to the screen `levels` down the stack.
bool Return(const Change& change, int32_t levels = 1);
// A change to no screen: the game ends when it completes.
bool End(const Change& change);

}  // namespace flow

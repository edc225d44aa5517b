/*
 * Builds the transition and music records of a screen change, then hands them to the main window's
 * root flow together with ownership of any new screen. The builders fill a Change. Push, Replace,
 * Return and End turn it into one ChangeScreen or ReturnScreen call.
 */
#include "game/Flow.h"

#include "base/Trace.h"
#include "shell/MainWindow.h"

namespace flow {

namespace {

// An empty optional becomes a null pointer. The root flow reads a null second stage as a one-stage
// change, and a null music record as no music step.
const EffectParam* Second(const Change& c) { return c.second ? &*c.second : nullptr; }
const BGMChange* MusicOf(const Change& c) { return c.music ? &*c.music : nullptr; }

}  // namespace

Change& Change::ThroughBlack(int32_t ms) {
    Trace("flow::Change::ThroughBlack");
    second = FadeEffect(ms);
    return *this;
}

Change& Change::Music(const BGMChange& bgm) {
    Trace("flow::Change::Music");
    music = bgm;
    return *this;
}

EffectParam FadeEffect(int32_t ms) {
    Trace("flow::FadeEffect");
    EffectParam e;
    e.SetKind(CDIBOverlap::kFade);
    e.SetValue(ms);
    return e;
}

Change Fade(int32_t ms) {
    Trace("flow::Fade");
    return Change {FadeEffect(ms), std::nullopt, std::nullopt};
}

Change EntryOf(CDIBBaseScreen& screen) {
    Trace("flow::EntryOf");
    Change c;
    screen.GetCallEffectParam(&c.first);
    // A screen whose own parameter has kind 0 gets kind 1 with value 1 instead, so the entry
    // change never passes on a kind-0 transition.
    if (c.first.Kind() == 0) {
        c.first.SetKind(1);
        c.first.SetValue(1);
    }
    return c;
}

BGMChange StopMusic(int32_t fadeOut, int32_t fadeIn) {
    Trace("flow::StopMusic");
    BGMChange bgm;
    bgm.SetFlags(BGMChange::kStop);
    bgm.SetFadeIn(fadeIn);
    bgm.SetFadeOut(fadeOut);
    return bgm;
}

BGMChange PlayMusic(const std::string& name, int32_t fadeOut, int32_t fadeIn, int32_t flags) {
    Trace("flow::PlayMusic");
    BGMChange bgm;
    bgm.SetName(name.c_str());
    bgm.SetFlags(flags);
    bgm.SetFadeIn(fadeIn);
    bgm.SetFadeOut(fadeOut);
    return bgm;
}

void CannotOpen() {
    Trace("flow::CannotOpen");
    gpMainWindow->CloseWindow(true);
}

bool Push(std::unique_ptr<CDIBBaseScreen> screen, const Change& change) {
    Trace("flow::Push");
    if (!screen) {
        CannotOpen();
        return false;
    }
    // The screen is released into ChangeScreen, which takes ownership at once. If a change is
    // already running, ChangeScreen refuses, deletes the screen and returns false.
    return gpMainWindow->GetRootFlow()->ChangeScreen(&change.first, Second(change), MusicOf(change), screen.release(),
                                                     true);
}

bool Replace(std::unique_ptr<CDIBBaseScreen> screen, const Change& change) {
    Trace("flow::Replace");
    if (!screen) {
        CannotOpen();
        return false;
    }
    // With keep false, the root flow drops every stacked screen before the transition starts, and
    // destroys the old current screen when the change completes.
    return gpMainWindow->GetRootFlow()->ChangeScreen(&change.first, Second(change), MusicOf(change), screen.release(),
                                                     false);
}

bool Return(const Change& change, int32_t levels) {
    Trace("flow::Return");
    return gpMainWindow->GetRootFlow()->ReturnScreen(&change.first, Second(change), MusicOf(change), levels);
}

bool End(const Change& change) {
    Trace("flow::End");
    // No screen and no keep: the stack is dropped now, and once the transition and any music step
    // finish, the root flow posts a close message.
    return gpMainWindow->GetRootFlow()->ChangeScreen(&change.first, Second(change), MusicOf(change), nullptr, false);
}

}  // namespace flow

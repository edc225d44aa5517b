#include "game/BGMRootFlowMusic.h"

#include "base/Trace.h"
#include "sound/BGMBuffer.h"

// Without a sound device the player reads nothing, so every step takes its
// no-music branch and a change never waits for music.
void CBGMRootFlowMusic::Cache(const char* name) {
    Trace("CBGMRootFlowMusic::Cache");
    mpBGM->Cache(name);
}
void CBGMRootFlowMusic::Stop(int32_t fadeOut) {
    Trace("CBGMRootFlowMusic::Stop");
    mpBGM->Stop(fadeOut);
}
bool CBGMRootFlowMusic::Read(const char* name) {
    Trace("CBGMRootFlowMusic::Read");
    return mpBGM->Read(name);
}
void CBGMRootFlowMusic::Play(int32_t fadeIn, bool loop) {
    Trace("CBGMRootFlowMusic::Play");
    mpBGM->Play(fadeIn, loop);
}
bool CBGMRootFlowMusic::CheckPlaying(const char* name) {
    Trace("CBGMRootFlowMusic::CheckPlaying");
    return mpBGM->CheckPlaying(name);
}
bool CBGMRootFlowMusic::IsPlaying() { return mpBGM->mPlaying; }
bool CBGMRootFlowMusic::IsFading() { return mpBGM->mFadeMode != 0; }
void CBGMRootFlowMusic::FinishFade() { mpBGM->mSkipFade = true; }

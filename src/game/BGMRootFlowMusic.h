/*
 * Fits the screen flow's RootFlowMusic steps onto one CBGMBuffer given at construction and not
 * deleted here. Actions are forwarded calls, while the playing and fading queries read the
 * player's fields directly.
 */
#pragma once
// The screen flow's music steps played by the background-music player.

#include "game/RootFlow.h"

class CBGMBuffer;

class CBGMRootFlowMusic final : public RootFlowMusic {
public:
    explicit CBGMRootFlowMusic(CBGMBuffer* bgm) : mpBGM(bgm) {}
    void Cache(const char* name) override;
    void Stop(int32_t fadeOut) override;
    bool Read(const char* name) override;
    void Play(int32_t fadeIn, bool loop) override;
    bool CheckPlaying(const char* name) override;
    bool IsPlaying() override;
    bool IsFading() override;
    void FinishFade() override;

private:
    CBGMBuffer* mpBGM;
};

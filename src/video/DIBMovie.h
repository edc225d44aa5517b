#pragma once
// A movie as a picture: the sprite cache makes one for every name ending in
// ".mpg", and layers show it like any image. The movie's bytes come from the
// "DATA" archive only, are held in memory and decoded silently; the first
// frame is in the surface when Open returns. The picture advances once per
// frame however many layers show it (the layers' virtual screen clears the
// mark after its move); the scenario's movie commands pause it, change its
// rate and loop it.

#include <cstdint>
#include <memory>
#include <vector>

#include "resource/DIBSprite.h"

class CSpriteCache;

namespace plat {
class MediaPlayer;
}

class CDIBMovie : public CDIBSprite {
public:
    CDIBMovie();
    ~CDIBMovie() override;

    bool Initialize(void* hWnd);
    // Opens `name` from the "DATA" archive; never a loose file.
    bool Open(const char* name);
    // Opens a movie from bytes already in memory (the archive read above, fuzzing).
    bool OpenMemory(std::vector<uint8_t> bytes, const char* name);
    // Advances by the move time times the rate; once per frame.
    void Move(uint32_t ms);
    void Stop();
    // Nested: as many resumes as pauses are needed to play on.
    void SetPause(bool pause);
    void SetRate(float rate);
    float GetRate() const { return mRate; }
    // Extra runs after the first; negative: endless. Starts again from the beginning.
    void SetLoop(int32_t count);
    void Cleanup();
    // Closes the movie, then frees the surface.
    void Release() override;
    // The surface at the movie's size; the open movie stays.
    bool Create(int width, int height) override;
    const char* GetClassName() const override { return "CDIBMovie"; }

    // The layers' virtual screen clears the per-frame mark after its move.
    void ClearMoved() { mMoved = false; }
    bool IsMoved() const { return mMoved; }
    bool IsSetup() const { return mSetup; }
    bool IsPlaying() const { return mPlaying; }
    bool IsPause() const { return mPause; }
    int32_t GetLoop() const { return mLoop; }
    int32_t GetRunsDone() const { return mRunsDone; }
    // Frames put into the surface since Open, over all runs.
    uint64_t GetFramesShown() const { return mFramesShown; }

private:
    bool Setup();
    void FrameCopy();
    bool RunEnded() const;
    void Rewind();

    void* mhWnd = nullptr;
    bool mSetup = false;
    bool mCreating = false;  // Create releases the old surface, not the movie
    std::vector<uint8_t> mpData;  // the movie's bytes, read by the decoder
    std::unique_ptr<plat::MediaPlayer> mpPlayer;
    bool mMoved = false;
    bool mPlaying = false;
    bool mPause = false;
    int32_t mPauseCount = 0;
    float mRate = 0.0f;  // 0 until set: the normal rate
    int32_t mLoop = 0;
    int32_t mRunsDone = 0;
    double mElapsedMs = 0;  // movie time of this run
    uint64_t mFramesShown = 0;
};

// Makes the sprite cache open ".mpg" names as movie pictures.
void InstallMovieFactory(CSpriteCache* cache);

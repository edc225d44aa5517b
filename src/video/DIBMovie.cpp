/*
 * Plays a movie into the sprite's own surface. Open reads the file from archive 0; OpenMemory
 * keeps the bytes, and Setup opens a media player over them and sizes the surface to the movie.
 * Move then advances playback time once per frame mark and copies each new frame into the surface.
 * A run ends when its last frame has been shown for its full duration, and SetLoop decides how
 * many further runs follow. Cleanup drops the player before the bytes it reads.
 */
#include "video/DIBMovie.h"

#include <utility>

#include "base/Trace.h"
#include "platform/MediaPlayer.h"
#include "resource/FileJoin.h"
#include "resource/SpriteCache.h"
#include "shell/MainWindow.h"

CDIBMovie::CDIBMovie() { Trace("CDIBMovie::CDIBMovie"); }

CDIBMovie::~CDIBMovie() {
    Trace("CDIBMovie::~CDIBMovie");
    Cleanup();
}

bool CDIBMovie::Initialize(void* hWnd) {
    Trace("CDIBMovie::Initialize");
    Release();
    mhWnd = hWnd;
    return true;
}

bool CDIBMovie::Open(const char* name) {
    Trace("CDIBMovie::Open");
    if (mSetup) Cleanup();
    if (!name) return false;
    std::vector<uint8_t> bytes;
    // An empty file fails Open just as a failed read does.
    if (!gpMainWindow->GetFileJoin(0)->ReadWhole(name, bytes) || bytes.empty()) return false;
    return OpenMemory(std::move(bytes), name);
}

bool CDIBMovie::OpenMemory(std::vector<uint8_t> bytes, const char* name) {
    Trace("CDIBMovie::OpenMemory");
    if (mSetup) Cleanup();
    if (bytes.empty()) return false;
    mpData = std::move(bytes);
    SetName(name ? name : "");
    // A failed setup drops the player and the bytes, leaving mSetup false.
    if (!Setup()) {
        Cleanup();
        return false;
    }
    // The first frame is in the surface before the picture is shown.
    mElapsedMs = 0;
    if (mpPlayer->Advance(0)) FrameCopy();
    mMoved = false;
    mPause = false;
    mPauseCount = 0;
    mPlaying = true;
    return true;
}

bool CDIBMovie::Setup() {
    Trace("CDIBMovie::Setup");
    mpPlayer = plat::MediaPlayer::Open(plat::MovieStream::FromMemory(mpData.data(), mpData.size()), false);
    if (!mpPlayer) return false;
    // The surface takes the movie's own size.
    if (!Create(mpPlayer->Info().width, mpPlayer->Info().height) || !GetBits()) return false;
    FillFull(0xFF000000);
    mSetup = true;
    return true;
}

void CDIBMovie::FrameCopy() {
    Trace("CDIBMovie::FrameCopy");
    // Frames are copied at four bytes per pixel with a row stride of the surface width; only a
    // successful copy counts toward GetFramesShown.
    if (mpPlayer->CopyFrame(GetBits(), GetWidth(), GetHeight(), GetWidth() * 4)) ++mFramesShown;
}

// The run is over once its last frame has been shown for its full time.
bool CDIBMovie::RunEnded() const {
    Trace("CDIBMovie::RunEnded");
    return mpPlayer->IsEnded() &&
           int64_t(mElapsedMs) >= mpPlayer->CurrentFrameTime() + mpPlayer->Info().frameDurationMs;
}

void CDIBMovie::Rewind() {
    Trace("CDIBMovie::Rewind");
    mElapsedMs = 0;
    mpPlayer->Restart();
    if (mpPlayer->Advance(0)) FrameCopy();
}

void CDIBMovie::Move(uint32_t ms) {
    Trace("CDIBMovie::Move");
    // Only the first Move of each frame advances, until ClearMoved resets the mark. The mark is
    // set even while the movie is stopped or paused.
    if (!mSetup || mMoved) return;
    mMoved = true;
    if (!mPlaying || mPause) return;
    // Example: a 16 ms move at rate 2 adds 32 ms of movie time; rate 0, the unset value, counts as
    // 1.
    mElapsedMs += double(ms) * (mRate > 0.0f ? double(mRate) : 1.0);
    if (mpPlayer->Advance(int64_t(mElapsedMs))) FrameCopy();
    if (!RunEnded()) return;
    // With mLoop 2 the run is rewound twice, giving three runs in all; a negative mLoop rewinds
    // after every run.
    if (mRunsDone < mLoop) {
        ++mRunsDone;
        Rewind();
    } else if (mLoop < 0) {
        Rewind();
    }
    // Otherwise the picture stays on the last frame.
}

void CDIBMovie::Stop() {
    Trace("CDIBMovie::Stop");
    if (!mSetup || !mPlaying) return;
    mPlaying = false;
    mPause = false;
    mPauseCount = 0;
}

void CDIBMovie::SetPause(bool pause) {
    Trace("CDIBMovie::SetPause");
    if (!mSetup || !mPlaying) return;
    if (pause) {
        if (++mPauseCount > 1) return;
    } else {
        if (--mPauseCount > 0) return;
    }
    mPause = pause;
}

void CDIBMovie::SetRate(float rate) {
    Trace("CDIBMovie::SetRate");
    if (!mSetup) return;
    // A rate the decoder cannot follow (not a positive number) leaves the normal rate.
    mRate = rate > 0.0f && rate <= 64.0f ? rate : 0.0f;
}

void CDIBMovie::SetLoop(int32_t count) {
    Trace("CDIBMovie::SetLoop");
    mLoop = count;
    mRunsDone = 0;
    if (!mSetup) return;
    // Setting the loop count restarts from the first frame and resumes playing, even after Stop.
    Rewind();
    mPlaying = true;
}

void CDIBMovie::Cleanup() {
    Trace("CDIBMovie::Cleanup");
    mpPlayer.reset();  // joins the decoder before its bytes go
    mpData.clear();
    mpData.shrink_to_fit();
    mSetup = false;
    mPlaying = false;
}

void CDIBMovie::Release() {
    Trace("CDIBMovie::Release");
    // When Release is reached from inside Create, it frees only the surface and keeps the open
    // movie.
    if (!mCreating) Cleanup();
    CDIBSprite::Release();
}

bool CDIBMovie::Create(int width, int height) {
    Trace("CDIBMovie::Create");
    mCreating = true;
    const bool ok = CDIBSprite::Create(width, height);
    mCreating = false;
    return ok;
}

void InstallMovieFactory(CSpriteCache* cache) {
    Trace("InstallMovieFactory");
    cache->SetMovieFactory([](const char* name) -> std::unique_ptr<CDIBSprite> {
        auto movie = std::make_unique<CDIBMovie>();
        // A movie that fails to open yields no sprite.
        if (!movie->Initialize(nullptr) || !movie->Open(name)) return nullptr;
        return movie;
    });
}

#pragma once
// The full-window movie player: one for the whole run. It plays a movie
// found in the "DATA" archive (or else a loose file of that name) into an
// 800 × 600 frame surface, which the main window shows in place of the back
// buffer while the movie plays; a movie of another size is stretched to it.
// The movie's sound streams through the mixer at the player's volume.
//
// Time: under the virtual clock the movie's time is the sum of the frames'
// move times, so a run shows the same frames whatever the decoding speed; in
// real time it is the wall clock from the start, less the time paused. The
// frame shown is the one whose time is at or before the movie's time.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/SoundDevice.h"
#include "sound/StreamRing.h"

class CDIBImage;
class CDSound;

namespace plat {
class MediaPlayer;
class MovieStream;
}  // namespace plat

class CVideoPlayer {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    // The sound ring: half a second in four quarters.
    static constexpr uint32_t kSoundBufferMs = 500;

    CVideoPlayer();
    ~CVideoPlayer();
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;

    // `pDSound` null: movies play silent.
    bool Initialize(void* hWnd, CDSound* pDSound = nullptr);
    // The "DATA" archive first, then a loose file. Grab mode draws each
    // decoded frame itself; window mode (false) is what every caller uses.
    bool Play(const char* name, bool grab);
    void Stop();
    // Nested like the sound players' pause.
    void SetPause(bool pause);
    void SetVolume(int32_t volume);
    // Advances the movie; its end marks it ended.
    void Move(uint32_t ms);
    // Shows the frame surface in the window. After the frame loop's Move it
    // shows a new frame only, then waits (real clock) for the next one's
    // time; without a Move since the last Draw (a paint) it always shows it.
    void Draw();
    // Keeps the frame on screen in the frame surface (stop, pause).
    void UpdateEndFrame();
    void Cleanup();
    void Release();

    bool IsSetup() const { return mSetup; }
    bool IsPlaying() const { return mPlaying; }
    bool IsEnded() const { return mEnded; }
    bool IsPause() const { return mPause; }
    bool IsGrabMode() const { return mGrab; }
    int32_t GetVolume() const { return mVolume; }
    CDIBImage* GetFrameImage() const { return mpFrameImage.get(); }
    // The movie's own size (0 when none is set up).
    int GetMovieWidth() const;
    int GetMovieHeight() const;
    // The movie's time and the frames shown since Play (tests, benches).
    int64_t GetElapsedMs() const;
    uint64_t GetFramesShown() const { return mFramesShown; }
    // The sound buffer while a movie with sound plays (tests).
    plat::SoundBuffer* GetSoundBuffer() const { return mpSound.get(); }

private:
    bool Setup(std::unique_ptr<plat::MovieStream> stream);
    bool SetupSound();
    void Refill(uint32_t quarter);
    void FrameCopy();
    bool MovieEnded() const;

    void* mhWnd = nullptr;
    bool mSetup = false;
    bool mGrab = false;
    std::unique_ptr<plat::MediaPlayer> mpPlayer;
    bool mPlaying = false;
    bool mEnded = false;
    int32_t mVolume = 255;
    bool mPause = false;
    int32_t mPauseCount = 0;
    std::unique_ptr<CDIBImage> mpFrameImage;
    uint64_t mFramesShown = 0;
    bool mFresh = false;  // the frame surface changed since it was last shown
    bool mMoved = false;  // the frame loop moved the player since the last Draw

    // The movie's clock.
    int64_t mVirtualMs = 0;     // virtual clock: move times summed
    uint32_t mStartTime = 0;    // real clock: when it started
    uint32_t mPausedAt = 0;
    uint32_t mPausedMs = 0;

    // Sound through the mixer.
    CDSound* mpDSound = nullptr;
    std::unique_ptr<plat::SoundBuffer> mpSound;
    std::atomic<bool> mSoundPlaying {false};
    CStreamRing mRing {mSoundPlaying};
};

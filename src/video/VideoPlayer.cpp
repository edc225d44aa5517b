#include "video/VideoPlayer.h"

#include <string>
#include <string_view>

#include "base/Trace.h"
#include "image/DIBImage.h"
#include "platform/File.h"
#include "platform/MediaPlayer.h"
#include "platform/Platform.h"
#include "resource/FileJoin.h"
#include "shell/MainWindow.h"
#include "sound/DSound.h"
#include "sound/VolumeTable.h"

namespace {

// A loose movie is looked for in the game's folder only: a name from the
// scenario never reaches outside it.
std::string LooseMoviePath(const char* name) {
    const std::string_view n(name);
    if (n.empty() || n.front() == '/' || n.front() == '\\') return {};
    size_t start = 0;
    while (start <= n.size()) {
        size_t end = n.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = n.size();
        if (n.substr(start, end - start) == "..") return {};
        start = end + 1;
    }
    return gpMainWindow->GetInstallPath() + std::string(n);
}

}  // namespace

CVideoPlayer::CVideoPlayer() = default;

CVideoPlayer::~CVideoPlayer() {
    Trace("CVideoPlayer::~CVideoPlayer");
    Release();
}

bool CVideoPlayer::Initialize(void* hWnd, CDSound* pDSound) {
    Trace("CVideoPlayer::Initialize");
    Release();
    mpFrameImage = std::make_unique<CDIBImage>();
    if (!mpFrameImage->Create(kWidth, kHeight) || !mpFrameImage->GetBits()) {
        mpFrameImage.reset();
        return false;
    }
    mpFrameImage->FillFull(0xFF000000);
    mhWnd = hWnd;
    mpDSound = pDSound;
    // Without a sound device movies play silent; a ring that cannot start too.
    if (mpDSound && !mRing.Start([this](uint32_t quarter) { Refill(quarter); })) mpDSound = nullptr;
    return true;
}

bool CVideoPlayer::Play(const char* name, bool grab) {
    Trace("CVideoPlayer::Play");
    if (mSetup) Cleanup();
    mGrab = grab;
    if (!name || !mpFrameImage) return false;
    std::unique_ptr<plat::MovieStream> stream;
    CFileJoin* data = gpMainWindow->GetFileJoin(0);
    if (const uint32_t token = data->OpenMulti(name)) {
        stream = plat::MovieStream::FromFile(data->GetHandleMulti(token), data->GetBeginOffsetMulti64(token),
                                             data->GetSizeMulti(token));
    } else {
        const std::string path = LooseMoviePath(name);
        auto file = std::make_unique<plat::File>();
        if (path.empty() || !file->Open(path, plat::File::Mode::Read)) return false;
        const int64_t size = file->Size();
        if (size <= 0) return false;
        stream = plat::MovieStream::FromFile(std::move(file), 0, uint64_t(size));
    }
    if (!Setup(std::move(stream))) {
        Cleanup();
        return false;
    }
    mpFrameImage->FillFull(0xFF000000);
    mFresh = true;
    mFramesShown = 0;
    mVirtualMs = 0;
    mPausedMs = 0;
    // The first frame is ready before the movie's clock starts.
    if (mpPlayer->Advance(0)) FrameCopy();
    SetupSound();
    mStartTime = plat::Now();
    mPause = false;
    mPauseCount = 0;
    mEnded = false;
    mPlaying = true;
    return true;
}

bool CVideoPlayer::Setup(std::unique_ptr<plat::MovieStream> stream) {
    Trace("CVideoPlayer::Setup");
    if (!stream) return false;
    mpPlayer = plat::MediaPlayer::Open(std::move(stream), mpDSound != nullptr);
    if (!mpPlayer) return false;
    mSetup = true;
    return true;
}

bool CVideoPlayer::SetupSound() {
    Trace("CVideoPlayer::SetupSound");
    const plat::MediaInfo& info = mpPlayer->Info();
    if (!mpDSound || !info.hasAudio) return false;
    const plat::WaveFormat format = plat::MakePcm16Format(info.audioRate, info.audioChannels);
    const uint64_t bytes = uint64_t(format.avgBytesPerSec) * kSoundBufferMs / 1000;
    if (!mRing.MakeBuffer(mpDSound, format, bytes, mpSound)) return false;
    mpSound->SetCurrentPosition(0);
    CStreamRing::Fill(*mpSound, 0, mRing.GetQuarterSize() * 2, true,
                      [this](uint8_t* p, uint32_t n) { mpPlayer->ReadAudio(p, n); });
    mpSound->SetVolume(VolumeAttenuation(mVolume));
    mRing.SetPlaying(true);
    mpSound->Play(plat::DSBPLAY_LOOPING);
    return true;
}

// Worker thread: the next quarter of the movie's sound; silence where the
// decoder has none yet or the movie has ended.
void CVideoPlayer::Refill(uint32_t quarter) {
    Trace("CVideoPlayer::Refill");
    CStreamRing::Fill(*mpSound, quarter * mRing.GetQuarterSize(), mRing.GetQuarterSize(), true,
                      [this](uint8_t* p, uint32_t n) { mpPlayer->ReadAudio(p, n); });
}

void CVideoPlayer::FrameCopy() {
    Trace("CVideoPlayer::FrameCopy");
    // Converted and, for another size, stretched straight into the frame surface.
    if (mpPlayer->CopyFrame(mpFrameImage->GetBits(), kWidth, kHeight, kWidth * 4)) {
        ++mFramesShown;
        mFresh = true;
    }
}

int64_t CVideoPlayer::GetElapsedMs() const {
    Trace("CVideoPlayer::GetElapsedMs");
    if (plat::IsVirtualClock()) return mVirtualMs;
    const uint32_t now = mPause ? mPausedAt : plat::Now();
    return int64_t(now - mStartTime - mPausedMs);
}

// The end: every frame shown, the last for its whole time.
bool CVideoPlayer::MovieEnded() const {
    Trace("CVideoPlayer::MovieEnded");
    return mpPlayer->IsEnded() &&
           GetElapsedMs() >= mpPlayer->CurrentFrameTime() + mpPlayer->Info().frameDurationMs;
}

void CVideoPlayer::Move(uint32_t ms) {
    Trace("CVideoPlayer::Move");
    mMoved = true;
    if (!mSetup || !mPlaying || mPause) return;
    mVirtualMs += ms;
    if (mpPlayer->Advance(GetElapsedMs())) FrameCopy();
    if (!mEnded && MovieEnded()) mEnded = true;
}

void CVideoPlayer::Draw() {
    Trace("CVideoPlayer::Draw");
    if (!mpFrameImage) return;
    const bool paint = !mMoved;
    mMoved = false;
    // The frame loop shows each frame once, as soon as it has been taken; a
    // frame shown again would cost a whole window upload for nothing.
    if (paint || mFresh) {
        mFresh = false;
        plat::Present(mpFrameImage->GetBits(), kWidth, kHeight, {plat::Rect {0, 0, kWidth, kHeight}});
    }
    // In real time the frame loop runs at once while a movie plays; wait
    // here for the next frame's time instead of spinning.
    if (!paint && mSetup && mPlaying && !mPause && !plat::IsVirtualClock()) {
        const int64_t next = mpPlayer->NextFrameTime();
        const int64_t wait = next - GetElapsedMs();
        if (next >= 0 && wait > 0) plat::Sleep(uint32_t(wait < 30 ? wait : 30));
    }
}

void CVideoPlayer::UpdateEndFrame() {
    Trace("CVideoPlayer::UpdateEndFrame");
    // The frame surface always holds the frame on screen; it only needs full alpha.
    if (mSetup && mpFrameImage) mpFrameImage->FillAlpha(255);
}

void CVideoPlayer::Stop() {
    Trace("CVideoPlayer::Stop");
    if (!mSetup || !mPlaying) return;
    UpdateEndFrame();
    if (mpSound) {
        mpSound->Stop();
        mRing.WaitIdle(5000);
    }
    mPlaying = false;
    mPause = false;
    mPauseCount = 0;
}

void CVideoPlayer::SetPause(bool pause) {
    Trace("CVideoPlayer::SetPause");
    if (!mSetup || !mPlaying) return;
    if (pause) {
        if (++mPauseCount > 1) return;
    } else {
        if (--mPauseCount > 0) return;
    }
    if (pause == mPause) return;
    mPause = pause;
    if (pause) {
        UpdateEndFrame();
        mPausedAt = plat::Now();
        if (mpSound) mpSound->Stop();
    } else {
        mPausedMs += plat::Now() - mPausedAt;
        if (mpSound) mpSound->Play(plat::DSBPLAY_LOOPING);
    }
}

void CVideoPlayer::SetVolume(int32_t volume) {
    Trace("CVideoPlayer::SetVolume");
    mVolume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
    if (mpSound) mpSound->SetVolume(VolumeAttenuation(mVolume));
}

void CVideoPlayer::Cleanup() {
    Trace("CVideoPlayer::Cleanup");
    // The sound worker lets go of the decoder before the decoder goes.
    if (mpSound) {
        mpSound->Stop();
        mRing.WaitIdle(5000);
    }
    mpSound.reset();
    mpPlayer.reset();
    mSetup = false;
    mPlaying = false;
    mPause = false;
    mPauseCount = 0;
}

void CVideoPlayer::Release() {
    Trace("CVideoPlayer::Release");
    Cleanup();
    mRing.Quit();
    mpFrameImage.reset();
    mpDSound = nullptr;
}

int CVideoPlayer::GetMovieWidth() const {
    Trace("CVideoPlayer::GetMovieWidth");
    return mpPlayer ? mpPlayer->Info().width : 0;
}

int CVideoPlayer::GetMovieHeight() const {
    Trace("CVideoPlayer::GetMovieHeight");
    return mpPlayer ? mpPlayer->Info().height : 0;
}

/*
 * Plays one movie named by a 132-byte record and then returns to the screen below. The record
 * holds a 64-byte movie name, grab and skip flags at bytes 64 and 65, and a 62-byte music name
 * from byte 66. Move advances a phase counter once per frame: kStart sets the volume and starts
 * the player, kPlaying waits for the end or a skip, kStopping keeps the last frame in the screen
 * image, and kReturning calls OnEnd until the root flow accepts the return. Draw leaves the target
 * untouched while the player plays and otherwise copies the screen image, which is black until a
 * movie has stopped.
 */
#include "screens/MovieScreen.h"

#include <algorithm>
#include <cstring>

#include "base/Trace.h"
#include "game/Flow.h"
#include "game/BackBuffer.h"
#include "game/Input.h"
#include "game/RootFlow.h"
#include "image/DIBImage.h"
#include "save/SaveData.h"
#include "shell/MainWindow.h"
#include "video/VideoPlayer.h"

namespace {

// Reads a zero-terminated text field; with no zero byte in the field the text is cut to size - 1
// bytes, so a full 64-byte name field gives 63 characters, the most PutField ever writes.
std::string FieldText(const uint8_t* p, size_t size) {
    const void* end = std::memchr(p, 0, size);
    return std::string(reinterpret_cast<const char*>(p),
                       end ? size_t(static_cast<const uint8_t*>(end) - p) : size - 1);
}

// Clears the whole field first, then copies at most size - 1 bytes, so the last byte stays zero; a
// 70-character name in the 64-byte field keeps its first 63.
void PutField(uint8_t* p, size_t size, const std::string& text) {
    std::memset(p, 0, size);
    std::memcpy(p, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

std::string MovieRecord::Name() const {
    Trace("MovieRecord::Name");
    return FieldText(bytes.data(), kNameSize);
}

std::string MovieRecord::Music() const {
    Trace("MovieRecord::Music");
    return FieldText(bytes.data() + kMusicOffset, kMusicSize);
}

void MovieRecord::SetName(const std::string& name) {
    Trace("MovieRecord::SetName");
    PutField(bytes.data(), kNameSize, name);
}

void MovieRecord::SetMusic(const std::string& music) {
    Trace("MovieRecord::SetMusic");
    PutField(bytes.data() + kMusicOffset, kMusicSize, music);
}

CDIBMovieScreen::CDIBMovieScreen(CBaseGame* parent) : CDIBBaseScreen(parent) {
    Trace("CDIBMovieScreen::CDIBMovieScreen");
}

CDIBMovieScreen::~CDIBMovieScreen() {
    Trace("CDIBMovieScreen::~CDIBMovieScreen");
    Release();
}

bool CDIBMovieScreen::Initialize(const MovieRecord& record) {
    Trace("CDIBMovieScreen::Initialize");
    Release();
    mRecord = record;
    // Clears bytes 128 to 131, the four that follow the music field (66 + 62 = 128); no accessor
    // of the record reads them.
    std::memset(mRecord.bytes.data() + 128, 0, 4);
    mpScreenImage = std::make_unique<CDIBImage>();
    // If create fails the image is dropped, so the kStopping copy and CopyImage both find no image
    // and skip their work.
    if (!mpScreenImage->Create(800, 600) || !mpScreenImage->GetBits()) {
        mpScreenImage.reset();
        return false;
    }
    mpScreenImage->FillFull(0);
    mStep = kStart;
    gpMainWindow->ResetLossTime();
    return true;
}

void CDIBMovieScreen::Release() {
    Trace("CDIBMovieScreen::Release");
    mpScreenImage.reset();
}

void CDIBMovieScreen::Move() {
    Trace("CDIBMovieScreen::Move");
    gpMainWindow->ChangeCursor(0);
    CVideoPlayer* player = gpMainWindow->GetVideoPlayer();
    switch (mStep) {
        case kStart: {
            const GameConfig& config = gpMainWindow->GetSaveData()->mConfig;
            // With music switched off in the config the movie still plays, at volume 0.
            player->SetVolume(config.bgmOn ? config.bgmVolume : 0);
            mStep = kPlaying;
            if (!player->Play(mRecord.Name().c_str(), mRecord.Grab())) {
                // A movie that cannot be played returns at once, from black.
                mStep = kReturning;
                OnEnd();
            }
            break;
        }
        case kPlaying: {
            const bool skip = mRecord.Skippable() && gpMainWindow->GetInput()->CheckKeyTbl(keytbl::kMovieEnd);
            // The Skippable flag gates only the key; a movie that ends or stops playing on its own
            // moves to kStopping either way.
            if (skip || player->IsEnded() || !player->IsPlaying()) mStep = kStopping;
            break;
        }
        case kStopping:
            player->Stop();
            gpMainWindow->GetBackBuffer()->AddDirtyAll();
            // The last frame shown stays for the return's fade.
            if (mpScreenImage && player->GetFrameImage())
                player->GetFrameImage()->Copy(mpScreenImage.get(), 0, 0, 0, 0, 800, 600);
            player->Cleanup();
            mStep = kReturning;
            break;
        case kReturning:
            OnEnd();
            break;
        default:
            break;
    }
}

void CDIBMovieScreen::OnEnd() {
    Trace("CDIBMovieScreen::OnEnd");
    // Asked again each frame until the flow takes it (a change may be pending).
    if (gpMainWindow->GetRootFlow()->IsChanging()) return;
    flow::Change change = flow::Fade(1000).ThroughBlack(1000);
    const std::string name = mRecord.Music();
    if (!name.empty()) change.Music(flow::PlayMusic(name, 0, 1000, BGMChange::kPlay));
    flow::Return(change);
}

void CDIBMovieScreen::Draw(CDIBImage* target) {
    Trace("CDIBMovieScreen::Draw");
    if (gpMainWindow->GetVideoPlayer()->IsPlaying()) return;
    CopyImage(target);
}

void CDIBMovieScreen::CopyImage(CDIBImage* target) {
    Trace("CDIBMovieScreen::CopyImage");
    if (mpScreenImage && target && target->GetBits()) mpScreenImage->Copy(target->GetBits());
}

void CDIBMovieScreen::Update() { Trace("CDIBMovieScreen::Update"); }

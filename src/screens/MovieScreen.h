#pragma once
// The movie screen: plays one movie over the whole window with the main
// window's video player, then returns to the screen below with a fade
// through black and, when its record names one, starts a piece of music.
// The title screen pushes it for the opening, the scenario's MOVIE command
// for a movie inside the story.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/DIBBaseScreen.h"

// The initialisation record (132 bytes).
struct MovieRecord {
    static constexpr size_t kSize = 132;
    static constexpr size_t kNameSize = 64;
    static constexpr size_t kMusicOffset = 66;
    static constexpr size_t kMusicSize = 62;
    std::array<uint8_t, kSize> bytes {};

    std::string Name() const;
    bool Grab() const { return bytes[64] != 0; }
    bool Skippable() const { return bytes[65] != 0; }
    std::string Music() const;
    // Names are cut to fit their fields with a terminator.
    void SetName(const std::string& name);
    void SetGrab(bool grab) { bytes[64] = grab ? 1 : 0; }
    void SetSkippable(bool skippable) { bytes[65] = skippable ? 1 : 0; }
    void SetMusic(const std::string& music);
};
static_assert(sizeof(MovieRecord) == MovieRecord::kSize);

class CDIBMovieScreen : public CDIBBaseScreen {
public:
    // Phases (the step counter).
    enum : int32_t { kStart = 0, kPlaying = 1, kStopping = 2, kReturning = 3 };

    explicit CDIBMovieScreen(CBaseGame* parent);
    ~CDIBMovieScreen() override;

    using CDIBBaseScreen::Initialize;
    bool Initialize(const MovieRecord& record);
    void Release() override;
    void Move() override;
    void Draw(CDIBImage* target) override;
    void CopyImage(CDIBImage* target) override;
    void Update() override;
    void OnEnd();

    const MovieRecord& GetRecord() const { return mRecord; }
    CDIBImage* GetScreenImage() const { return mpScreenImage.get(); }

private:
    MovieRecord mRecord;
    std::unique_ptr<CDIBImage> mpScreenImage;  // black, then the movie's end frame
};

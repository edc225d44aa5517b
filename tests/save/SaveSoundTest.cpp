// A saved game keeps what the main window's players play (the music, the
// sound-effect slots with their flags) and a load starts them again, through
// the engine's own players on a sound device (a WAV sink).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "save/SaveData.h"
#include "sound/BGMBuffer.h"
#include "sound/SEBuffer.h"
#include "sound/SoundTestUtil.h"
#include "sound/VoiceBuffer.h"
#include "support/Engine.h"

namespace {

// 160 × 120 four-byte values, 76800 bytes, counted into both offsets below.
constexpr size_t P = 160 * 120 * 4;
// The music record is a 64-byte name, a playing byte at +64 and a loop byte at +65: 66 bytes, so
// it ends at 53586 + P, where the effect records begin.
constexpr size_t kMusicAt = 53520 + P;  // name (64), playing, loop
// Each effect record is 34 bytes (32 + 1 + 1), so slot n starts at kEffectsAt + 34 × n and all 256
// take 8704 bytes.
constexpr size_t kEffectsAt = 53586 + P;  // 256 records: name (32), playing, loop

class SaveSoundTest : public support::EngineFixture {
protected:
    // Set in the constructor, which runs before SetUp, so the sink path is in place when the
    // engine fixture starts the engine.
    SaveSoundTest() { mRun.audioOut = mDir / "out.wav"; }
    void SetUp() override {
        support::EngineFixture::SetUp();
        ASSERT_TRUE(gpMainWindow->HasSoundDevice());
        // Copies the same four test sounds into each of the SE, BGM and VOICE folders, so every
        // player can read TONE, LONG, SHORT and HALF by name.
        for (const char* archive : {"SE", "BGM", "VOICE"})
            for (const char* name : {"TONE", "LONG", "SHORT", "HALF"})
                testutil::WriteFile(mDir / (std::string(archive) + "/" + name + ".OGG"),
                                    testutil::ReadFile(soundtest::SoundFolder() + archive + "/" + name + ".OGG"));
        mSave = gpMainWindow->GetSaveData();
    }
    // Takes `size` bytes at `offset` and cuts at the first NUL; a field with no NUL comes back
    // whole.
    static std::string Field(const std::string& file, size_t offset, size_t size) {
        std::string s = file.substr(offset, size);
        return s.substr(0, s.find('\0'));
    }
    CSEBuffer* Effects() const { return gpMainWindow->GetSEBuffer(); }
    CBGMBuffer* Music() const { return gpMainWindow->GetBGMBuffer(); }
    CVoiceBuffer* Voice() const { return gpMainWindow->GetVoiceBuffer(); }
    // A slot's handle: read, and started when `loop` says how.
    int32_t Effect(const char* name, int play /* 0 no, 1 once, 2 loop */) {
        const int32_t h = Effects()->Read(name);
        EXPECT_GT(h, 0) << name;
        // Uses EXPECT, not ASSERT, so a failed read or play is reported and the handle is still
        // returned.
        if (play) EXPECT_TRUE(Effects()->Play(h, 0, play == 2)) << name;
        return h;
    }

    CSaveData* mSave = nullptr;
};

}  // namespace

TEST_F(SaveSoundTest, TheSavedGameKeepsThePlayersStateAndALoadStartsItAgain) {
    ASSERT_TRUE(Music()->Read("LONG"));
    ASSERT_TRUE(Music()->Play(0, true));
    // The handles go into the save data's own table at slots 0, 6 and 255, which is what SaveGame
    // records; slot 255 is read but never started.
    mSave->mSEHandles[0] = Effect("TONE", 1);
    mSave->mSEHandles[6] = Effect("LONG", 2);
    mSave->mSEHandles[255] = Effect("SHORT", 0);
    ASSERT_TRUE(mSave->SaveGame(7));

    const std::string f = testutil::ReadFile(mSave->GetSlotPath(7));
    // The file must reach past the last of the 256 effect records before any field is read.
    ASSERT_GT(f.size(), kEffectsAt + 34 * 256);
    EXPECT_EQ(Field(f, kMusicAt, 64), "LONG");
    EXPECT_EQ(f[kMusicAt + 64], 1);  // plays
    EXPECT_EQ(f[kMusicAt + 65], 1);  // loops
    const struct {
        size_t slot;
        const char* name;
        char playing, loop;
    } saved[] = {{0, "TONE", 1, 0}, {6, "LONG", 1, 1}, {255, "SHORT", 0, 0}, {1, "", 0, 0}};
    for (const auto& e : saved) {
        const size_t at = kEffectsAt + 34 * e.slot;
        EXPECT_EQ(Field(f, at, 32), e.name) << "slot " << e.slot;
        EXPECT_EQ(f[at + 32], e.playing) << "slot " << e.slot;
        EXPECT_EQ(f[at + 33], e.loop) << "slot " << e.slot;
    }

    // Another state, then the load.
    Music()->Stop(0);
    // Frees every held handle and zeroes its entry, then sets up a state the save lacks (HALF in
    // slot 1, a playing voice), so the load has something to undo.
    for (int32_t& h : mSave->mSEHandles)
        if (h > 0) Effects()->Free(h), h = 0;
    mSave->mSEHandles[1] = Effect("HALF", 1);
    ASSERT_TRUE(Voice()->Read("LONG"));
    Voice()->Play(0, false);
    ASSERT_TRUE(mSave->LoadGame(7));

    EXPECT_TRUE(Music()->mPlaying);
    EXPECT_EQ(Music()->mName, "LONG");
    EXPECT_TRUE(Music()->mLoop);
    EXPECT_EQ(mSave->mSEHandles[1], 0) << "the slot the game did not save is emptied";
    // Handles 1 to 256 are all checked: no slot that still holds a buffer may hold HALF.
    for (int32_t h = 1; h <= 256; ++h) {
        const SESlot* slot = Effects()->GetSlot(h);
        if (slot && slot->pBuffer)
            EXPECT_STRNE(Effects()->GetCacheEntry(slot->source).name, "HALF") << "its sound is freed";
    }
    for (const auto& e : saved) {
        const int32_t h = mSave->mSEHandles[e.slot];
        // The empty slot 1 entry is skipped here; its emptiness is checked above.
        if (!*e.name) continue;
        ASSERT_GT(h, 0) << "slot " << e.slot;
        const SESlot* slot = Effects()->GetSlot(h);
        ASSERT_NE(slot, nullptr) << "slot " << e.slot;
        EXPECT_EQ(std::string(Effects()->GetCacheEntry(slot->source).name), e.name);
        EXPECT_EQ(slot->playing, e.playing != 0) << "slot " << e.slot;
        // The loop flag is checked only for playing entries, since SHORT was never started.
        if (e.playing) EXPECT_EQ(slot->loop, e.loop != 0) << "slot " << e.slot;
    }
    EXPECT_FALSE(Voice()->mPlaying) << "a load stops the voice";
}

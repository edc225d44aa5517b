// Saved games: the "GAME%02d.SAV" layout, save and load, the signature,
// the scene scramble, damaged files and the slot list.

#include <cctype>
#include <cstring>
#include <functional>
#include <memory>

#include "SaveTestUtil.h"
#include "image/DIBImage.h"
#include "platform/File.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "format/MD5.h"

namespace {

// P is the pixel bytes of a 160 × 120 thumbnail at 4 bytes per pixel: 76800.
constexpr size_t P = 160 * 120 * 4;
// L is the length stored at offset 32. It counts from that field up to the scene size field: 78642
// fixed bytes plus the pixels, 155442 in all.
constexpr size_t L = 78642 + P;

// Zero-fills the field first so no old bytes follow the text. The text must fit the field.
void SetName(CSaveData::Name& field, const std::string& text) {
    field.fill(0);
    std::memcpy(field.data(), text.data(), text.size());
}

// Distinct contents in every part of a saved game.
void Fill(CSaveData& s, int seed) {
    // Values depend on index and seed, so two fills with different seeds differ in every slot.
    for (int i = 0; i < CSaveData::kValueCount; ++i) s.mValues[size_t(i)] = i * 7919 - seed;
    for (int i = 0; i < 256; ++i) {
        SetName(s.mStrings[size_t(i)], "str" + std::to_string(i + seed));
        SetName(s.mBGMNames[size_t(i)], "bgm" + std::to_string(i));
        SetName(s.mVoiceLists[size_t(i)], "v_" + std::to_string(i));
    }
    // A Shift-JIS sub-title with bytes above 0x7F ("灯台の灯").
    const char title[] = "\x93\x94\x91\xe4\x82\xcc\x93\x94";
    s.SetSubTitle(title);
    std::memcpy(s.mScenarioName.data(), "START", 6);
    uint32_t* bits = s.GetThumbnail()->GetBits();
    // Every pixel differs by index and seed, and the unsigned multiply wraps in 32 bits.
    for (int i = 0; i < 160 * 120; ++i) bits[i] = uint32_t(i * 2654435761u + uint32_t(seed));
    // The scene length depends on the seed: 1033 bytes for seed 1 and 2033 for seed 2, so S
    // differs between saves.
    s.mSceneSize = 33 + 1000 * seed;
    for (int i = 0; i < s.mSceneSize; ++i) s.GetSceneData()[i] = uint8_t(i * 31 + seed);
}

}  // namespace

TEST_F(SaveTest, FreshInstallationHasNoSlotsAndDefaultSettings) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    EXPECT_FALSE(s.IsExistFile());
    char text[64];
    // No slot file exists yet, so every sub-title read fails.
    for (int slot : {0, 1, 99}) EXPECT_FALSE(s.GetSubTitle(slot, text, nullptr, nullptr));
    // With no config file, LoadConfig fails and the defaults checked below stay in place.
    EXPECT_FALSE(s.LoadConfig());
    EXPECT_EQ(s.mConfig.skipMode, 1);
    EXPECT_EQ(s.mConfig.textSpeed, 128);
    EXPECT_EQ(s.mConfig.bgmOn, 1);
    EXPECT_EQ(s.mCharCount, 256);
    EXPECT_EQ(s.mThumbMode, 0);
    EXPECT_EQ(s.mThumbParam, 0xFFFFFFFFu);
    EXPECT_FALSE(s.LoadGame(0));
    // Saving works with no earlier file present and creates GAME00.SAV.
    EXPECT_TRUE(s.SaveGame(0));
    EXPECT_TRUE(s.IsExistFile());
    EXPECT_TRUE(testutil::Exists(SavePath("GAME00.SAV")));
    // A negative slot is refused.
    EXPECT_FALSE(s.SaveGame(-1));
}

// Every field lies at the offset of the layout; names, flags and the
// scrambled scene are where an independent reader expects them.
TEST_F(SaveTest, GameFileLayout) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    Fill(s, 1);
    CSpriteCache cache;
    cache.Initialize(nullptr);
    // Links the save data to the cache, so image slots are saved by sprite name and found again by
    // name on load.
    s.SetSpriteCache(&cache);
    auto sprite = std::make_unique<CDIBSprite>();
    sprite->Create(4, 4);
    sprite->SetName("PIC05");
    CDIBSprite* raw = sprite.get();
    // The cache owns the sprite from here on, and raw only keeps its address.
    ASSERT_TRUE(cache.AddSprite(sprite));
    ASSERT_TRUE(s.SetImage(5, raw));

    ASSERT_TRUE(s.SaveGame(7));
    const auto f = ReadBytes(SavePath("GAME07.SAV"));
    const uint32_t S = uint32_t(s.mSceneSize);
    // The file holds 32 signature bytes, then L bytes beginning with the L field itself, then the
    // 4-byte S and S scene bytes: 32 + L + 4 + S.
    ASSERT_EQ(f.size(), 36 + L + S);
    // The signature is the MD5 of the default scramble key, written as 32 text characters.
    EXPECT_EQ(std::string(f.begin(), f.begin() + 32), CMD5::GetMD5(std::string(kScrambleKeyDefault)));
    EXPECT_EQ(byteio::U32(&f[32]), L);
    EXPECT_EQ(L, 155442u);
    // The sub-title takes 64 bytes from offset 36. P, width and height follow at 100, 104 and 108,
    // then the pixels from 112.
    EXPECT_EQ(Field(f, 36, 64), "\x93\x94\x91\xe4\x82\xcc\x93\x94");
    EXPECT_EQ(byteio::U32(&f[100]), P);
    EXPECT_EQ(byteio::U32(&f[104]), 160u);
    EXPECT_EQ(byteio::U32(&f[108]), 120u);
    // Pixel 77 lies at 112 + 4 × 77 = 420.
    EXPECT_EQ(byteio::U32(&f[112 + 4 * 77]), s.GetThumbnail()->GetBits()[77]);
    // Every later offset shifts by P: 1000 values from 112 + P, then the scenario name's 256 bytes
    // from 4112 + P.
    EXPECT_EQ(byteio::S32(&f[112 + P]), s.mValues[0]);
    EXPECT_EQ(byteio::S32(&f[112 + P + 4 * 999]), s.mValues[999]);
    EXPECT_EQ(Field(f, 4112 + P, 256), "START");
    // Strings take 64 bytes each from 4368 + P. For seed 1, string 255 is "str" + (255 + 1).
    EXPECT_EQ(Field(f, 4368 + P + 64 * 255, 64), "str256");
    // Image names follow at 20752 + P, 64 bytes per slot. Slot 5 holds the cached sprite's name,
    // and unset slot 4 is empty.
    EXPECT_EQ(Field(f, 20752 + P + 64 * 5, 64), "PIC05");
    EXPECT_EQ(Field(f, 20752 + P + 64 * 4, 64), "");
    EXPECT_EQ(Field(f, 37136 + P + 64 * 2, 64), "bgm2");
    // Nothing plays: the music and effect records are empty (their layout
    // with the players' state is in SaveSoundTest).
    EXPECT_EQ(Field(f, 53520 + P, 64), "");
    // There are 256 records of 34 bytes, 8704 bytes that end at 62290 + P, where the voice lists
    // begin.
    for (size_t i = 0; i < 34 * 256; ++i) ASSERT_EQ(f[53586 + P + i], 0) << "record byte " << i;
    EXPECT_EQ(Field(f, 62290 + P + 64 * 9, 64), "v_9");
    // The S field sits where L ends, at 32 + L.
    EXPECT_EQ(byteio::U32(&f[32 + L]), S);
    std::vector<uint8_t> scene(f.begin() + long(36 + L), f.end());
    // Scrambling is its own inverse, so scrambling the stored bytes once more gives the scene
    // back.
    CSaveData::ScrambleScene(scene);
    EXPECT_TRUE(std::equal(scene.begin(), scene.end(), s.GetSceneData()));
    EXPECT_NE(f[36 + L], s.GetSceneData()[0]);  // stored scrambled
    s.SetImage(5, nullptr);
    // Clearing the slot releases the reference that SetImage took.
    EXPECT_EQ(cache.GetRefCount(raw), 0);
}

TEST_F(SaveTest, SaveThenLoadGivesEverythingBack) {
    CSpriteCache cache;
    cache.Initialize(nullptr);
    auto sprite = std::make_unique<CDIBSprite>();
    sprite->Create(2, 2);
    sprite->SetName("CH_AKARI");
    CDIBSprite* raw = sprite.get();
    ASSERT_TRUE(cache.AddSprite(sprite));

    // a saves with seed 2. b is filled with seed 5 first, so every restored field must differ from
    // what b held.
    CSaveData a;
    ASSERT_TRUE(a.Initialize());
    a.SetSpriteCache(&cache);
    Fill(a, 2);
    ASSERT_TRUE(a.SetImage(200, raw));
    ASSERT_TRUE(a.SaveGame(12));

    CSaveData b;
    ASSERT_TRUE(b.Initialize());
    b.SetSpriteCache(&cache);
    Fill(b, 5);
    // The file holds only the first 1000 values, so values from index 1000 on must keep b's own
    // contents after loading.
    const auto globals = std::vector<int32_t>(b.mValues.begin() + 1000, b.mValues.end());
    ASSERT_TRUE(b.LoadGame(12));

    EXPECT_TRUE(std::equal(a.mValues.begin(), a.mValues.begin() + 1000, b.mValues.begin()));
    EXPECT_TRUE(std::equal(globals.begin(), globals.end(), b.mValues.begin() + 1000));
    EXPECT_EQ(a.mStrings, b.mStrings);
    EXPECT_EQ(a.mBGMNames, b.mBGMNames);
    EXPECT_EQ(a.mVoiceLists, b.mVoiceLists);
    EXPECT_EQ(a.mSubTitle, b.mSubTitle);
    EXPECT_EQ(a.mScenarioName, b.mScenarioName);
    ASSERT_EQ(b.GetThumbnail()->GetWidth(), 160);
    ASSERT_EQ(b.GetThumbnail()->GetHeight(), 120);
    EXPECT_EQ(0, std::memcmp(a.GetThumbnail()->GetBits(), b.GetThumbnail()->GetBits(), P));
    ASSERT_EQ(b.mSceneSize, a.mSceneSize);
    EXPECT_EQ(0, std::memcmp(a.GetSceneData(), b.GetSceneData(), size_t(a.mSceneSize)));
    // The slot comes back by looking up "CH_AKARI" in the shared cache, which gives the same
    // sprite.
    EXPECT_EQ(b.GetImage(200), raw);
    EXPECT_EQ(b.GetImage(0), nullptr);
    // a and b each hold one reference to the sprite.
    EXPECT_EQ(cache.GetRefCount(raw), 2);

    // Clearing both slots releases the two references counted above.
    a.SetImage(200, nullptr);
    b.SetImage(200, nullptr);
}

TEST_F(SaveTest, SignatureIsCheckedIgnoringCase) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    Fill(s, 1);
    ASSERT_TRUE(s.SaveGame(1));
    auto f = ReadBytes(SavePath("GAME01.SAV"));
    char text[64];

    // Upper-case hexadecimal is the same signature.
    auto upper = f;
    // toupper changes only the letters of the hexadecimal signature.
    for (int i = 0; i < 32; ++i) upper[size_t(i)] = uint8_t(std::toupper(upper[size_t(i)]));
    testutil::WriteFile(SavePath("GAME02.SAV"), upper);
    EXPECT_TRUE(s.GetSubTitle(2, text, nullptr, nullptr));
    EXPECT_TRUE(s.LoadGame(2));

    // One changed character, or another key, is refused.
    auto changed = f;
    // Flips the last signature character between '0' and '1', so it surely differs.
    changed[31] = changed[31] == '0' ? '1' : '0';
    testutil::WriteFile(SavePath("GAME03.SAV"), changed);
    EXPECT_FALSE(s.GetSubTitle(3, text, nullptr, nullptr));
    // A refused slot leaves the text empty.
    EXPECT_EQ(text[0], '\0');
    EXPECT_FALSE(s.LoadGame(3));
    // Another key expects another signature, so the file saved under the default key is refused.
    // Once SetScrambleKey gets an empty value, slot 1 loads again.
    SetScrambleKey("another key");
    EXPECT_FALSE(s.LoadGame(1));
    SetScrambleKey({});
    EXPECT_TRUE(s.LoadGame(1));
}

// A scene of 33 bytes is two blocks, the second one byte; byte j of block i
// is combined with character j of MD5(key + i); twice gives the bytes back.
TEST_F(SaveTest, SceneScrambleOf33Bytes) {
    std::vector<uint8_t> data(33);
    // The bytes are 0, 5, 10, ... 160, all distinct and below 256.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 5);
    auto scrambled = data;
    CSaveData::ScrambleScene(scrambled);
    const std::string key(kScrambleKeyDefault);
    // The block number is appended to the key as decimal text before hashing.
    const std::string h0 = CMD5::GetMD5(key + "0"), h1 = CMD5::GetMD5(key + "1");
    for (size_t j = 0; j < 32; ++j) EXPECT_EQ(scrambled[j], uint8_t(data[j] ^ uint8_t(h0[j]))) << j;
    EXPECT_EQ(scrambled[32], uint8_t(data[32] ^ uint8_t(h1[0])));
    // Scrambling a second time restores the original bytes.
    CSaveData::ScrambleScene(scrambled);
    EXPECT_EQ(scrambled, data);
}

TEST_F(SaveTest, SubTitleThumbnailAndTimeOfASlot) {
    CSaveData s;
    ASSERT_TRUE(s.Initialize());
    Fill(s, 3);
    testutil::WriteFile(mDir / "clock", "x");
    // The write time of a file made just before saving serves as the reference time.
    const int64_t before = plat::GetWriteTime(mDir / "clock");
    ASSERT_TRUE(s.SaveGame(4));
    char text[64];
    // Fills text with 'x', so the check below proves GetSubTitle wrote a terminated string.
    std::memset(text, 'x', sizeof text);
    std::unique_ptr<CDIBImage> image;
    int64_t time = 0;
    ASSERT_TRUE(s.GetSubTitle(4, text, &image, &time));
    EXPECT_STREQ(text, "\x93\x94\x91\xe4\x82\xcc\x93\x94");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetWidth(), 160);
    EXPECT_EQ(0, std::memcmp(image->GetBits(), s.GetThumbnail()->GetBits(), P));
    // The slot's time must lie near the reference and must equal the save file's own write time.
    EXPECT_GE(time, before - 2);
    EXPECT_LE(time, before + 60);
    EXPECT_EQ(time, plat::GetWriteTime(SavePath("GAME04.SAV")));
    // Only the sub-title: no image is made.
    EXPECT_TRUE(s.GetSubTitle(4, text, nullptr, nullptr));
}

// Files whose sizes disagree with their length are refused whole: nothing in
// memory changes and the slot shows no data.
TEST_F(SaveTest, DamagedSaveFilesAreRefusedWhole) {
    CSaveData a;
    ASSERT_TRUE(a.Initialize());
    Fill(a, 1);
    ASSERT_TRUE(a.SaveGame(0));
    const auto good = ReadBytes(SavePath("GAME00.SAV"));
    const size_t S = size_t(a.mSceneSize);

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each case starts from the good file and breaks either its length or one of its size fields.
    const Case cases[] = {
        {"cut by one byte", [](auto& f) { f.pop_back(); }},
        {"one byte too many", [](auto& f) { f.push_back(0); }},
        {"cut inside the header", [](auto& f) { f.resize(60); }},
        {"cut before S", [](auto& f) { f.resize(32 + L + 2); }},
        {"L one larger", [](auto& f) { byteio::Put32(&f[32], uint32_t(L + 1)); }},
        {"L huge", [](auto& f) { byteio::Put32(&f[32], 0xFFFFFFF0u); }},
        {"S one larger", [S](auto& f) { byteio::Put32(&f[32 + L], uint32_t(S + 1)); }},
        {"S beyond the scene buffer", [](auto& f) { byteio::Put32(&f[32 + L], 0x7FFFFFFFu); }},
        {"P not W x H x 4", [](auto& f) { byteio::Put32(&f[100], uint32_t(P - 4)); }},
        {"W changed", [](auto& f) { byteio::Put32(&f[104], 161); }},
        {"W negative", [](auto& f) { byteio::Put32(&f[104], uint32_t(-160)); }},
        {"W x H overflowing 32 bits",
         [](auto& f) {
             // 0x10000 × 0x10000 × 4 is 2^34, which is 0 in 32 bits and so matches the P of 0
             // written here. The file must still be refused.
             byteio::Put32(&f[104], 0x10000);
             byteio::Put32(&f[108], 0x10000);
             byteio::Put32(&f[100], 0);
         }},
    };
    // b holds seed 9 data. The copies below record it, to prove that a refused load changes
    // nothing.
    CSaveData b;
    ASSERT_TRUE(b.Initialize());
    Fill(b, 9);
    const auto values = b.mValues;
    const auto title = b.mSubTitle;
    const std::vector<uint32_t> thumb(b.GetThumbnail()->GetBits(), b.GetThumbnail()->GetBits() + 160 * 120);
    const std::vector<uint8_t> scene(b.GetSceneData(), b.GetSceneData() + b.mSceneSize);
    for (const Case& c : cases) {
        auto f = good;
        c.damage(f);
        testutil::WriteFile(SavePath("GAME05.SAV"), f);
        char text[64];
        std::unique_ptr<CDIBImage> image;
        // On failure the image stays null.
        EXPECT_FALSE(b.GetSubTitle(5, text, &image, nullptr)) << c.what;
        EXPECT_FALSE(image) << c.what;
        EXPECT_FALSE(b.LoadGame(5)) << c.what;
        EXPECT_EQ(b.mValues, values) << c.what;
        EXPECT_EQ(b.mSubTitle, title) << c.what;
        EXPECT_EQ(0, std::memcmp(b.GetThumbnail()->GetBits(), thumb.data(), P)) << c.what;
        ASSERT_EQ(size_t(b.mSceneSize), scene.size()) << c.what;
        EXPECT_EQ(0, std::memcmp(b.GetSceneData(), scene.data(), scene.size())) << c.what;
    }
    // The undamaged file still loads.
    testutil::WriteFile(SavePath("GAME05.SAV"), good);
    // After all the damaged files, the good one still loads into b and gives a's values.
    EXPECT_TRUE(b.LoadGame(5));
    EXPECT_EQ(b.mValues[3], a.mValues[3]);
}

// A save without a thumbnail (P = 0) is valid and leaves the surface alone.
TEST_F(SaveTest, SaveWithoutThumbnailLoads) {
    CSaveData a;
    ASSERT_TRUE(a.Initialize());
    Fill(a, 1);
    ASSERT_TRUE(a.SaveGame(0));
    auto f = ReadBytes(SavePath("GAME00.SAV"));
    // Keeps the signature, L and the sub-title (the first 100 bytes). It then writes P, W and H as
    // zero and appends everything after the old pixels.
    std::vector<uint8_t> g(f.begin(), f.begin() + 100);
    byteio::Writer w(g);
    w.U32(0), w.U32(0), w.U32(0);
    g.insert(g.end(), f.begin() + long(112 + P), f.end());
    // With no pixels, L shrinks to the fixed 78642 bytes.
    byteio::Put32(&g[32], 78642);
    testutil::WriteFile(SavePath("GAME01.SAV"), g);
    CSaveData b;
    ASSERT_TRUE(b.Initialize());
    // Fills the surface with a marker value that must survive the load.
    b.GetThumbnail()->FillFull(0x12345678);
    std::unique_ptr<CDIBImage> image;
    // A null text pointer is accepted, and with P = 0 no image is made.
    EXPECT_TRUE(b.GetSubTitle(1, nullptr, &image, nullptr));
    EXPECT_FALSE(image);
    ASSERT_TRUE(b.LoadGame(1));
    EXPECT_EQ(b.GetThumbnail()->GetBits()[0], 0x12345678u);
    EXPECT_EQ(b.mValues[10], a.mValues[10]);
}

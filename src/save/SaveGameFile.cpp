// "GAME%02d.SAV": building, checking, writing and reading a saved game.

#include <algorithm>
#include <cstring>

#include "image/DIBImage.h"
#include "platform/File.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "save/SaveText.h"
#include "base/Trace.h"
#include "shell/MainWindow.h"
#include "sound/BGMBuffer.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"

namespace {

// Offsets of the fixed part of the file.
constexpr size_t kOffL = 32;
// The subtitle takes 64 bytes, up to the pixel-byte count P at 100; L at 32 counts its own 4
// bytes, this field and the 12 bytes of P, W and H.
constexpr size_t kOffSubTitle = 36;
constexpr size_t kOffPixelBytes = 100;
constexpr size_t kOffWidth = 104;
constexpr size_t kOffHeight = 108;
// A thumbnail is made at 160 × 120; a file may name another size, within reason.
constexpr int32_t kMaxThumbSide = 1024;
// Largest save file read: a thumbnail at its largest, the block and the scene.
constexpr uint64_t kMaxGameFile =
    36 + CSaveData::kSaveBlockFixed + 4ull * kMaxThumbSide * kMaxThumbSide + CSaveData::kSceneBufferSize;

// Sizes of the blocks after the thumbnail, in file order.
constexpr size_t kValuesBytes = 4 * CSaveData::kGameValueCount;
// One table of kTableCount fixed names; the block holds three of them: sprite names, music names
// and voice lists.
constexpr size_t kNameTable = size_t(CSaveData::kTableCount) * CSaveData::kNameSize;
// The signature fills bytes 0 to 31, followed by L, the 64-byte subtitle, P, W and H: 32 + 4 + 64
// + 12 = 112. The thumbnail starts right after.
static_assert(CSaveData::kSaveHeaderSize == 112);
// The fixed block in write order is L, the subtitle, P/W/H, the values, the scenario name, the
// strings, three name tables, the current music and the effect records; the thumbnail's P bytes
// come on top.
static_assert(CSaveData::kSaveBlockFixed == 4 + 64 + 12 + kValuesBytes + CSaveData::kScenarioNameSize +
                                                size_t(CSaveData::kStringCount) * CSaveData::kNameSize +
                                                3 * kNameTable + 64 + 2 +
                                                CSaveData::kTableCount * CSaveData::kSERecordSize);
// An effect record is a 32-byte sound name, then a playing flag and a loop flag.
static_assert(CSaveData::kSERecordSize == 32 + 1 + 1);

// A signature string of any length other than kSignatureSize never matches.
bool SignatureMatches(const uint8_t* p) {
    const std::string sig = CSaveData::GetSignature();
    return sig.size() == size_t(CSaveData::kSignatureSize) &&
           savetext::EqualNoCase(std::string_view(reinterpret_cast<const char*>(p), sig.size()), sig);
}

// Checks the fixed header of a file of `fileSize` bytes whose first 112
// bytes are `head`; gives P, W, H and L.
bool CheckHeader(const uint8_t* head, uint64_t fileSize, uint32_t& pixels, int32_t& width,
                 int32_t& height, uint64_t& blockLen) {
    if (fileSize < CSaveData::kSaveHeaderSize || !SignatureMatches(head)) return false;
    blockLen = byteio::U32(head + kOffL);
    pixels = byteio::U32(head + kOffPixelBytes);
    width = byteio::S32(head + kOffWidth);
    height = byteio::S32(head + kOffHeight);
    // Sides are limited before they are multiplied, so P is at most 4 × 1024 × 1024 bytes.
    if (width < 0 || height < 0 || width > kMaxThumbSide || height > kMaxThumbSide) return false;
    if (uint64_t(pixels) != uint64_t(width) * uint64_t(height) * 4) return false;
    // L must be exactly the fixed block plus the thumbnail. For example, 160 × 120 gives P = 76800
    // and L = kSaveBlockFixed + 76800.
    if (blockLen != CSaveData::kSaveBlockFixed + pixels) return false;
    // The block ends at 32 + L and the 4-byte scene size S follows it, so both must lie inside the
    // file before S is read.
    return kOffL + blockLen + 4 <= fileSize;
}

// Writes exactly `field` bytes: the text cut to field − 1 bytes, then zeros, so the layout never
// shifts with the text's length.
void PutName(byteio::Writer& w, std::string_view text, size_t field) {
    std::vector<uint8_t> bytes(field, 0);
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), field - 1));
    w.Bytes(bytes);
}

template <size_t N>
void PutField(byteio::Writer& w, const std::array<char, N>& field) {
    PutName(w, savetext::View(field), N);
}

}  // namespace

bool CSaveData::CheckGameFile(std::span<const uint8_t> file, uint32_t& pixels, int32_t& width,
                              int32_t& height, uint32_t& sceneSize) {
    Trace("CSaveData::CheckGameFile");
    uint64_t blockLen = 0;
    if (file.size() < kSaveHeaderSize ||
        !CheckHeader(file.data(), file.size(), pixels, width, height, blockLen))
        return false;
    sceneSize = byteio::U32(file.data() + kOffL + blockLen);
    if (sceneSize > uint32_t(kSceneBufferSize)) return false;
    // The file's length must be exactly 32 + L + 4 + S, so trailing bytes are rejected too.
    return kOffL + blockLen + 4 + sceneSize == file.size();
}

namespace {

// The saved game's view of the main window's music, sound effects and voice.

// The music last read (name up to 63 bytes), and whether it plays and loops.
void GetMusic(std::array<char, 64>& name, bool& playing, bool& loop) {
    const CBGMBuffer* bgm = gpMainWindow->GetBGMBuffer();
    name.fill(0);
    // At most 63 bytes go into the zeroed array, so the name stays terminated.
    std::memcpy(name.data(), bgm->mName.data(), std::min<size_t>(bgm->mName.size(), name.size() - 1));
    playing = bgm->mPlaying;
    loop = bgm->mLoop;
}

// Stops the music at once; reads `name` when not empty and plays it when
// `playing` is set.
void RestoreMusic(const char* name, bool playing, bool loop) {
    CBGMBuffer* bgm = gpMainWindow->GetBGMBuffer();
    // The music stops even when nothing is restored. A failed Read leaves it stopped.
    bgm->Stop(0);
    if (name && *name && bgm->Read(name) && playing) bgm->Play(0, loop);
}

// The sound-effect handle (1..256): name of the cached sound it plays (up to
// 31 bytes) and its flags; false leaves the record empty.
bool GetEffect(int32_t handle, std::array<char, 32>& name, bool& playing, bool& loop) {
    CSEBuffer* se = gpMainWindow->GetSEBuffer();
    const SESlot* slot = se->GetSlot(handle);
    // The caller writes a zero record for a handle with no slot or no buffer.
    if (!slot || !slot->pBuffer) return false;
    name.fill(0);
    std::memcpy(name.data(), se->GetCacheEntry(slot->source).name, name.size() - 1);
    playing = slot->playing;
    loop = slot->loop;
    return true;
}

}  // namespace

std::vector<uint8_t> CSaveData::BuildGameFile() const {
    Trace("CSaveData::BuildGameFile");
    // A thumbnail without pixel bits counts as none; W, H and P are then 0.
    const CDIBImage* thumb = mpThumbnail && mpThumbnail->GetBits() ? mpThumbnail.get() : nullptr;
    const int32_t width = thumb ? thumb->GetWidth() : 0;
    const int32_t height = thumb ? thumb->GetHeight() : 0;
    const uint32_t pixels = uint32_t(width) * uint32_t(height) * 4;
    // mSceneSize is clamped so the written S always passes CheckGameFile's limit.
    const uint32_t sceneSize = mpSceneData ? uint32_t(std::clamp(mSceneSize, 0, kSceneBufferSize)) : 0;

    std::vector<uint8_t> out;
    // The exact final size: signature and S (36 bytes), the block and the scene.
    out.reserve(36 + kSaveBlockFixed + pixels + sceneSize);
    byteio::Writer w(out);
    const std::string signature = GetSignature();
    w.Bytes({reinterpret_cast<const uint8_t*>(signature.data()), size_t(kSignatureSize)});
    w.U32(uint32_t(kSaveBlockFixed + pixels));
    PutField(w, mSubTitle);
    w.U32(pixels);
    w.U32(uint32_t(width));
    w.U32(uint32_t(height));
    if (thumb) {
        const uint32_t* bits = thumb->GetBits();
        // One 32-bit value per pixel, in the order LoadGameImage reads them back.
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) w.U32(bits[i]);
    }
    for (int i = 0; i < kGameValueCount; ++i) w.U32(uint32_t(mValues[size_t(i)]));
    PutField(w, mScenarioName);
    for (const Name& s : mStrings) PutField(w, s);
    for (const CDIBSprite* image : mpImages) PutName(w, image ? image->GetName() : "", kNameSize);
    for (const Name& s : mBGMNames) PutField(w, s);

    std::array<char, 64> music {};
    bool playing = false, loop = false;
    GetMusic(music, playing, loop);
    PutField(w, music);
    w.U8(playing ? 1 : 0);
    w.U8(loop ? 1 : 0);

    for (int32_t handle : mSEHandles) {
        std::array<char, 32> name {};
        bool sePlaying = false, seLoop = false;
        // Handles below 1, or ones GetEffect cannot describe, become 34 zero bytes. On loading,
        // the empty name leaves that handle 0.
        if (handle < 1 || !GetEffect(handle, name, sePlaying, seLoop)) {
            w.Zeros(kSERecordSize);
            continue;
        }
        PutField(w, name);
        w.U8(sePlaying ? 1 : 0);
        w.U8(seLoop ? 1 : 0);
    }
    for (const Name& s : mVoiceLists) PutField(w, s);

    w.U32(sceneSize);
    // The scene is scrambled where it lies in the output, so mpSceneData stays as it was.
    // LoadGameImage applies ScrambleScene to the loaded bytes.
    const size_t sceneAt = out.size();
    if (sceneSize) w.Bytes({mpSceneData.get(), sceneSize});
    ScrambleScene({out.data() + sceneAt, sceneSize});
    return out;
}

bool CSaveData::SaveGame(int slot) {
    Trace("CSaveData::SaveGame");
    if (slot < 0) return false;
    // When IsExistFile is false the save folder is created first; a failed creation stops the
    // save.
    if (mSaveFolder.empty() || (!IsExistFile() && !CreateDirectoryA(mSaveFolder))) return false;
    const std::vector<uint8_t> file = BuildGameFile();
    return plat::WriteFileAtomic(GetSlotPath(slot), file);
}

bool CSaveData::LoadGame(int slot) {
    Trace("CSaveData::LoadGame");
    if (slot < 0 || !IsExistFile() || !mpSceneData) return false;
    // kMaxGameFile is the largest length CheckGameFile can accept.
    auto data = plat::ReadWholeFile(GetSlotPath(slot), kMaxGameFile);
    return data && LoadGameImage(*data);
}

bool CSaveData::CheckGame(int slot) const {
    Trace("CSaveData::CheckGame");
    // Same checks as loading, with nothing in the object changed; the outputs are discarded.
    if (slot < 0 || !IsExistFile()) return false;
    const auto data = plat::ReadWholeFile(GetSlotPath(slot), kMaxGameFile);
    uint32_t pixels = 0, sceneSize = 0;
    int32_t width = 0, height = 0;
    return data && CheckGameFile(*data, pixels, width, height, sceneSize);
}

bool CSaveData::LoadGameImage(std::span<const uint8_t> file) {
    Trace("CSaveData::LoadGameImage");
    if (!mpSceneData) return false;
    uint32_t pixels = 0, sceneSize = 0;
    int32_t width = 0, height = 0;
    // Every offset read below rests on this check.
    if (!CheckGameFile(file, pixels, width, height, sceneSize)) return false;

    // Everything that can fail is done before the first change.
    std::unique_ptr<CDIBImage> thumb;
    if (pixels > 0) {
        thumb = std::make_unique<CDIBImage>();
        // A failed Create returns with the object untouched.
        if (!thumb->Create(width, height) || !thumb->GetBits()) return false;
        const uint8_t* p = file.data() + kSaveHeaderSize;
        uint32_t* bits = thumb->GetBits();
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) bits[i] = byteio::U32(p + 4 * i);
    }

    const uint8_t* p = file.data() + kOffSubTitle;
    savetext::ReadField(mSubTitle, p);
    // A file without a thumbnail keeps the thumbnail already held.
    if (thumb) mpThumbnail = std::move(thumb);
    // The values start after the 112-byte header and the P pixel bytes.
    p = file.data() + kSaveHeaderSize + pixels;
    for (int i = 0; i < kGameValueCount; ++i, p += 4) mValues[size_t(i)] = byteio::S32(p);
    savetext::ReadField(mScenarioName, p);
    p += kScenarioNameSize;
    for (Name& s : mStrings) savetext::ReadField(s, p), p += kNameSize;

    // Old sprites go first. A slot with an empty name, or with no sprite cache, stays as
    // FreeImages left it.
    FreeImages();
    for (CDIBSprite*& image : mpImages) {
        Name name;
        savetext::ReadField(name, p);
        p += kNameSize;
        if (name[0] != '\0' && mpSpriteCache) image = mpSpriteCache->Read(name.data());
    }

    for (Name& s : mBGMNames) savetext::ReadField(s, p), p += kNameSize;
    Name music;
    savetext::ReadField(music, p);
    // The music record is a 64-byte name followed by the playing and loop flags.
    const bool musicPlaying = p[64] != 0, musicLoop = p[65] != 0;
    p += 66;
    RestoreMusic(music.data(), musicPlaying, musicLoop);

    CSEBuffer* se = gpMainWindow->GetSEBuffer();
    // All current effects are stopped, freed and zeroed before any saved one is read, so empty
    // records leave 0.
    for (int32_t& handle : mSEHandles) {
        if (handle > 0) {
            se->Stop(handle, 0);
            se->Free(handle);
        }
        handle = 0;
    }
    for (int32_t& handle : mSEHandles) {
        std::array<char, 32> name;
        savetext::ReadField(name, p);
        // p moves by the 34-byte record whether or not it is used.
        const bool sePlaying = p[32] != 0, seLoop = p[33] != 0;
        p += kSERecordSize;
        if (name[0] == '\0') continue;
        handle = se->Read(name.data());
        if (handle > 0 && sePlaying) se->Play(handle, 0, seLoop);
    }

    for (Name& s : mVoiceLists) savetext::ReadField(s, p), p += kNameSize;
    // Voice is stopped, not restored.
    gpMainWindow->GetVoiceBuffer()->Stop(0);

    p += 4;  // S, checked above
    mSceneSize = int32_t(sceneSize);
    // Copied, then passed through ScrambleScene in place.
    if (sceneSize) std::memcpy(mpSceneData.get(), p, sceneSize);
    ScrambleScene({mpSceneData.get(), sceneSize});
    return true;
}

bool CSaveData::GetSubTitle(int slot, char* text, std::unique_ptr<CDIBImage>* image, int64_t* time) {
    Trace("CSaveData::GetSubTitle");
    // Outputs are cleared first, so every failure leaves empty text, no image and time 0. `text`
    // must hold kNameSize bytes.
    if (text) std::memset(text, 0, kNameSize);
    if (image) image->reset();
    if (time) *time = 0;
    if (slot < 0 || !IsExistFile()) return false;
    const std::string path = GetSlotPath(slot);
    plat::File file;
    if (!file.Open(path, plat::File::Mode::Read)) return false;
    const int64_t size = file.Size();
    uint8_t head[kSaveHeaderSize];
    if (size < int64_t(kSaveHeaderSize) || !file.ReadAt(0, head, sizeof head)) return false;
    uint32_t pixels = 0;
    int32_t width = 0, height = 0;
    uint64_t blockLen = 0;
    if (!CheckHeader(head, uint64_t(size), pixels, width, height, blockLen)) return false;
    uint8_t sizeField[4];
    // Only the header and S are read, giving CheckGameFile's length rule without loading the
    // scene.
    if (!file.ReadAt(kOffL + blockLen, sizeField, 4)) return false;
    const uint32_t sceneSize = byteio::U32(sizeField);
    if (sceneSize > uint32_t(kSceneBufferSize) || kOffL + blockLen + 4 + sceneSize != uint64_t(size))
        return false;

    std::unique_ptr<CDIBImage> picture;
    // Any failure here returns before an output is set.
    if (image && pixels > 0) {
        std::vector<uint8_t> bytes(pixels);
        if (!file.ReadAt(kSaveHeaderSize, bytes.data(), bytes.size())) return false;
        picture = std::make_unique<CDIBImage>();
        if (!picture->Create(width, height) || !picture->GetBits()) return false;
        uint32_t* bits = picture->GetBits();
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) bits[i] = byteio::U32(&bytes[4 * i]);
    }
    file.Close();
    if (text) {
        // Raw field, last byte forced to NUL.
        std::memcpy(text, head + kOffSubTitle, kNameSize);
        text[kNameSize - 1] = '\0';
    }
    if (image) *image = std::move(picture);
    if (time) *time = plat::GetWriteTime(path);
    return true;
}

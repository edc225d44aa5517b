#pragma once
// The single owner of every decoded picture. Users ask for a picture by file
// name (Read) and give it back (Free); one decoded copy is shared by all users
// of a name, recently used pictures stay decoded after their users let go,
// and unused pictures are destroyed, least recently used first, once the
// decoded pixels exceed 20 MiB.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "resource/DIBSprite.h"

class CFileJoin;

class CSpriteCache {
public:
    static constexpr int kEntryCount = 256;
    static constexpr int kKeySize = 32;  // names up to 31 characters
    static constexpr int64_t kLimitBytes = 0x1400000;

    // Makes the surface for a movie name (".mpg"); null when movies cannot be
    // played. Installed by the video player.
    using MovieFactory = std::function<std::unique_ptr<CDIBSprite>(const char* name)>;

    CSpriteCache();
    virtual ~CSpriteCache();
    CSpriteCache(const CSpriteCache&) = delete;
    CSpriteCache& operator=(const CSpriteCache&) = delete;

    bool Initialize(CFileJoin* archive);
    // The picture for `name` with one more user, or null (not readable, name
    // too long for a key, or all 256 entries occupied).
    CDIBSprite* Read(const char* name);
    // One user less; may destroy unused pictures when over the limit.
    void Free(CDIBImage* surface);
    // Enters a composed sprite under its name with one user. On success the
    // cache owns it (`sprite` is emptied); false, leaving it with the caller,
    // if the name is already cached, does not fit a key, or the cache is full.
    bool AddSprite(std::unique_ptr<CDIBSprite>& sprite);
    // The key of a cached surface (its name), or null.
    const char* GetDataID(const CDIBImage* surface) const;
    void Release();

    void SetMovieFactory(MovieFactory factory) { mMovieFactory = std::move(factory); }

    // Inspection (tests, debug monitor).
    int64_t GetTotalBytes() const { return mTotalBytes; }
    int32_t GetRefCount(const CDIBImage* surface) const;
    int GetUsedEntries() const;

private:
    struct Entry {
        std::array<uint8_t, kKeySize> key {};
        std::unique_ptr<CDIBSprite> surface;
        int32_t refCount = 0;
        uint8_t external = 0;
    };
    using Key = std::array<uint8_t, kKeySize>;

    static bool MakeKey(const char* name, Key& key);
    // Compares keys as eight unsigned 32-bit words: -1, 0 or 1.
    static int CmpDWORD8(const Key& a, const Key& b);
    int FindKey(const Key& key) const;
    int FindEmpty() const;
    void MoveToFront(int index);

    CFileJoin* mpArchive = nullptr;
    std::array<Entry, kEntryCount> mEntries;
    // 64-bit: 256 pictures of up to 64 MiB each do not fit 32 bits.
    int64_t mTotalBytes = 0;
    MovieFactory mMovieFactory;
};

/*
 * Keeps loaded pictures in a fixed array of entries keyed by name, with the most recently used
 * entry at slot 0. An entry with a null surface is empty. Read either finds a picture or loads it
 * into an empty slot, counts one use and moves it to the front. Free drops a use and, once
 * mTotalBytes exceeds kLimitBytes, evicts unused entries starting from the back. AddSprite inserts
 * a picture made elsewhere with one use already counted. Read never evicts, so with every slot
 * filled, loading a new name fails.
 */
#include "resource/SpriteCache.h"

#include <algorithm>
#include <cstring>

#include "base/ByteIO.h"
#include "base/Trace.h"

CSpriteCache::CSpriteCache() { Trace("CSpriteCache::CSpriteCache"); }

CSpriteCache::~CSpriteCache() {
    Trace("CSpriteCache::~CSpriteCache");
    Release();
}

bool CSpriteCache::Initialize(CFileJoin* archive) {
    Trace("CSpriteCache::Initialize");
    // Only the pointer is kept; this code never deletes the archive.
    mpArchive = archive;
    return true;
}

bool CSpriteCache::MakeKey(const char* name, Key& key) {
    Trace("CSpriteCache::MakeKey");
    // The key is zero-filled, so the bytes after a short name compare equal.
    key.fill(0);
    if (!name) return false;
    const size_t len = strnlen(name, kKeySize);
    // A name needs at most kKeySize - 1 characters, so the key always keeps a terminating zero and
    // GetDataID can hand it out as a C string.
    if (len == 0 || len >= kKeySize) return false;  // a longer name would be cut to another's key
    std::memcpy(key.data(), name, len);
    return true;
}

int CSpriteCache::CmpDWORD8(const Key& a, const Key& b) {
    Trace("CSpriteCache::CmpDWORD8");
    // Keys are compared four bytes at a time. The order depends on how byteio::U32 assembles
    // bytes, but FindKey only tests for equality.
    for (int i = 0; i < kKeySize; i += 4) {
        const uint32_t x = byteio::U32(a.data() + i), y = byteio::U32(b.data() + i);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

int CSpriteCache::FindKey(const Key& key) const {
    Trace("CSpriteCache::FindKey");
    for (int i = 0; i < kEntryCount; ++i)
        if (mEntries[size_t(i)].surface && CmpDWORD8(mEntries[size_t(i)].key, key) == 0) return i;
    return -1;
}

int CSpriteCache::FindEmpty() const {
    Trace("CSpriteCache::FindEmpty");
    for (int i = 0; i < kEntryCount; ++i)
        if (!mEntries[size_t(i)].surface) return i;
    return -1;
}

void CSpriteCache::MoveToFront(int index) {
    Trace("CSpriteCache::MoveToFront");
    // The entry moves to slot 0, and the slots before it shift up by one: index 3 turns
    // [A,B,C,D,E] into [D,A,B,C,E]. Slot indices therefore change on every Read and AddSprite.
    std::rotate(mEntries.begin(), mEntries.begin() + index, mEntries.begin() + index + 1);
}

// Compares the four characters from the last dot with ".mpg", ignoring case. "a.MPG" matches, and
// "a.mp" fails on its terminating zero before reading further. "a.mpg2" also matches, since only
// four characters are checked.
static bool IsMovieName(const char* name) {
    const char* dot = std::strrchr(name, '.');
    if (!dot) return false;
    static const char kExt[] = ".mpg";
    for (int i = 0; i < 4; ++i) {
        char c = dot[i];
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        if (c != kExt[i]) return false;
    }
    return true;
}

CDIBSprite* CSpriteCache::Read(const char* name) {
    Trace("CSpriteCache::Read");
    Key key;
    if (!MakeKey(name, key)) return nullptr;
    int index = FindKey(key);
    if (index < 0) {
        index = FindEmpty();
        if (index < 0) return nullptr;  // full: nothing is evicted here
        std::unique_ptr<CDIBSprite> surface;
        if (IsMovieName(name)) {
            if (mMovieFactory) surface = mMovieFactory(name);
            if (!surface) return nullptr;
        } else {
            surface = std::make_unique<CDIBSprite>();
            // A failed load leaves the slot empty and counts no bytes.
            if (!surface->Read(mpArchive, name)) return nullptr;
        }
        Entry& e = mEntries[size_t(index)];
        mTotalBytes += surface->GetByteSize();
        e.surface = std::move(surface);
        e.key = key;
        e.external = 0;
        // The count starts at 0 and is incremented just below, so a fresh load holds one use.
        e.refCount = 0;
    }
    mEntries[size_t(index)].refCount++;
    MoveToFront(index);
    // After MoveToFront the found or loaded entry sits at slot 0.
    return mEntries[0].surface.get();
}

void CSpriteCache::Free(CDIBImage* surface) {
    Trace("CSpriteCache::Free");
    if (!surface) return;
    for (Entry& e : mEntries) {
        if (e.surface.get() == surface) {
            // A second Free of the same use must not make the count negative,
            // or the picture could never be evicted again.
            if (e.refCount > 0) e.refCount--;
            break;
        }
    }
    // Eviction runs only from Free, and only while the total exceeds the limit.
    if (mTotalBytes <= kLimitBytes) return;
    // Scanning from the back reaches the least recently used entries first. Entries still in use
    // are skipped, and entries added with AddSprite can go once Free has dropped their count to 0.
    for (int i = kEntryCount - 1; i >= 0; --i) {
        Entry& e = mEntries[size_t(i)];
        if (!e.surface || e.refCount != 0) continue;
        mTotalBytes -= e.surface->GetByteSize();
        // Resetting the entry destroys its surface through the unique_ptr.
        e = Entry {};
        // The scan stops once the total falls below the limit. If every remaining entry is in use,
        // the total can stay above it.
        if (mTotalBytes < kLimitBytes) break;
    }
}

bool CSpriteCache::AddSprite(std::unique_ptr<CDIBSprite>& sprite) {
    Trace("CSpriteCache::AddSprite");
    if (!sprite) return false;
    Key key;
    // A name already cached is refused. On any failure the sprite stays with the caller, because
    // it is moved only after every check passes.
    if (!MakeKey(sprite->GetName(), key) || FindKey(key) >= 0) return false;
    const int index = FindEmpty();
    if (index < 0) return false;
    Entry& e = mEntries[size_t(index)];
    mTotalBytes += sprite->GetByteSize();
    e.surface = std::move(sprite);
    e.key = key;
    // The caller holds one use, which a Free must drop before the picture can be evicted.
    e.refCount = 1;
    e.external = 1;
    MoveToFront(index);
    return true;
}

const char* CSpriteCache::GetDataID(const CDIBImage* surface) const {
    Trace("CSpriteCache::GetDataID");
    if (!surface) return nullptr;
    for (const Entry& e : mEntries)
        if (e.surface.get() == surface) return reinterpret_cast<const char*>(e.key.data());
    return nullptr;
}

int32_t CSpriteCache::GetRefCount(const CDIBImage* surface) const {
    Trace("CSpriteCache::GetRefCount");
    for (const Entry& e : mEntries)
        if (surface && e.surface.get() == surface) return e.refCount;
    // Returns -1 for a null surface or one not in the cache.
    return -1;
}

int CSpriteCache::GetUsedEntries() const {
    Trace("CSpriteCache::GetUsedEntries");
    return int(std::count_if(mEntries.begin(), mEntries.end(), [](const Entry& e) { return bool(e.surface); }));
}

void CSpriteCache::Release() {
    Trace("CSpriteCache::Release");
    // Destroys every surface, whatever its use count.
    for (Entry& e : mEntries) e = Entry {};
    mTotalBytes = 0;
}

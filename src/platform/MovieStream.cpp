/*
 * Implements the movie byte source over a file range or a memory block. The factories set the
 * range. Read copies from the file at mBegin plus the cursor, or from memory at the cursor. The
 * cursor functions move the one shared cursor. Each takes mLock, so the decoder thread and the
 * engine see a single position.
 */
#include "platform/MovieStream.h"

#include <cstring>

#include "platform/File.h"

namespace plat {

// The range is taken as given here; Read never asks for more than `size` bytes from `begin`.
std::unique_ptr<MovieStream> MovieStream::FromFile(std::unique_ptr<File> file, uint64_t begin, uint64_t size) {
    if (!file || !file->IsOpen()) return nullptr;
    std::unique_ptr<MovieStream> s(new MovieStream());
    s->mpFile = std::move(file);
    s->mBegin = begin;
    s->mSize = size;
    return s;
}

// Null data is accepted only with size 0, which gives a stream whose Read always returns 0.
std::unique_ptr<MovieStream> MovieStream::FromMemory(const uint8_t* data, size_t size) {
    if (!data && size) return nullptr;
    std::unique_ptr<MovieStream> s(new MovieStream());
    s->mpData = data;
    s->mSize = size;
    return s;
}

MovieStream::~MovieStream() = default;

int64_t MovieStream::Read(void* dest, size_t count) {
    std::lock_guard lock(mLock);
    // SetPosition keeps the cursor at most mSize, so this cannot underflow. For example, size 100,
    // position 90 and count 32 give n = 10; the next Read returns 0.
    const uint64_t left = mSize - mPosition;
    const size_t n = count < left ? count : size_t(left);
    if (n == 0) return 0;
    if (mpFile) {
        // A failed file read leaves the cursor where it was.
        if (!mpFile->ReadAt(mBegin + mPosition, dest, n)) return -1;
    } else {
        std::memcpy(dest, mpData + mPosition, n);
    }
    mPosition += n;
    return int64_t(n);
}

bool MovieStream::SetPosition(uint64_t position) {
    std::lock_guard lock(mLock);
    if (position > mSize) return false;
    mPosition = position;
    return true;
}

uint64_t MovieStream::GetPosition() const {
    std::lock_guard lock(mLock);
    return mPosition;
}

}  // namespace plat

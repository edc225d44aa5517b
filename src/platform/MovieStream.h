#pragma once
// The byte source of a movie: an archive entry's byte range or a loose file
// read through a handle of its own, or the movie's bytes in memory. A read of
// n bytes at position p gives min(n, size - p) bytes; a file read that comes
// back short fails; a position beyond the size is refused. The decoder reads
// through this on its own thread, so every operation takes the stream's lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace plat {

class File;

class MovieStream {
public:
    // Over [begin, begin + size) of an open file; the handle is owned.
    static std::unique_ptr<MovieStream> FromFile(std::unique_ptr<File> file, uint64_t begin, uint64_t size);
    // Over `size` bytes at `data`, which the caller keeps alive while the
    // stream lives.
    static std::unique_ptr<MovieStream> FromMemory(const uint8_t* data, size_t size);
    ~MovieStream();
    MovieStream(const MovieStream&) = delete;
    MovieStream& operator=(const MovieStream&) = delete;

    // The number of bytes read (0 at the end), or -1 when the file failed.
    int64_t Read(void* dest, size_t count);
    // False (position unchanged) beyond the size.
    bool SetPosition(uint64_t position);
    uint64_t GetPosition() const;
    uint64_t GetSize() const { return mSize; }

private:
    MovieStream() = default;

    std::unique_ptr<File> mpFile;  // null over memory
    uint64_t mBegin = 0;
    const uint8_t* mpData = nullptr;
    uint64_t mSize = 0;
    uint64_t mPosition = 0;
    mutable std::mutex mLock;
};

}  // namespace plat

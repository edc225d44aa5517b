#pragma once
// Plain files and folders: 64-bit seeks, whole-file reads, atomic writes.
// Only regular files open, without waiting (a FIFO or a device is refused at
// once, never read), and a path whose last part is a symbolic link is
// refused unless the caller follows links on purpose (archives an installer
// may link); the game folder's own files, saves and settings never lead
// elsewhere.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class File {
public:
    enum class Mode { Read, ReadWrite, CreateAlways, OpenAlways };
    enum class Origin { Begin, Current, End };
    enum class Link { Refuse, Follow };

    File() = default;
    ~File() { Close(); }
    File(File&& other) noexcept : mFd(other.mFd) { other.mFd = -1; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, Mode mode, Link link = Link::Refuse);
    void Close();
    bool IsOpen() const { return mFd >= 0; }
    // Bytes actually transferred (may be short at the end of the file).
    size_t Read(void* buffer, size_t count);
    size_t Write(const void* buffer, size_t count);
    // New position, or -1 on failure.
    int64_t Seek(int64_t distance, Origin origin);
    int64_t Size() const;
    // Reads exactly `count` bytes at `offset`; false otherwise. Does not move
    // the position (pread), so one handle may serve several readers.
    bool ReadAt(uint64_t offset, void* buffer, size_t count) const;

private:
    int mFd = -1;
};

enum class PathKind { None, File, Folder };
PathKind GetPathKind(const std::string& path);
bool IsExistFile(const std::string& path);
// Whether the path itself is a symbolic link (dangling or not).
bool IsLink(const std::string& path);
// A folder that is not reached through a link at its last part.
bool IsRealFolder(const std::string& path);
// Last-write time in seconds since 1970 (UTC); -1 when the path is missing.
int64_t GetWriteTime(const std::string& path);
// True also when a real folder (IsRealFolder) exists there already.
bool CreateFolder(const std::string& path);
bool RemoveFile(const std::string& path);
// Whole file (a final link refused); nullopt when missing, unreadable, not
// a regular file or larger than `limit` bytes.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path,
                                                  uint64_t limit = (1ull << 31));
// Writes to a temporary name in the same folder, flushes, renames over the
// target. A failure leaves the previous file untouched and returns false.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
inline bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data) {
    return WriteFileAtomic(path, data.data(), data.size());
}
// Names of the entries of a folder (files and folders, not "." or "..").
std::vector<std::string> ListFolder(const std::string& path);
// A new empty file "<folder><prefix>XXXXXX"; its path, or "" on failure.
std::string MakeTempFile(const std::string& folder, const std::string& prefix);

}  // namespace plat

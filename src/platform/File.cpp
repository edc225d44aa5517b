/*
 * Implements the file layer on POSIX calls. File wraps one descriptor, and Open admits only
 * regular files; the free functions cover path tests, folders and whole-file reads and writes.
 * Replacing writes go through a temporary made by mkstemp, then fsync and rename, then a flush of
 * the folder. Afterwards the backend is told through NoteFileWritten or NoteFileRemoved.
 * RemoveStaleTemps deletes temporaries that an interrupted write left behind, matched by ".tmp"
 * plus six characters.
 */
#include "platform/File.h"
#include "platform/RawFile.h"
#include "platform/FileSystem.h"
#include "platform/Backend.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

File& File::operator=(File&& other) noexcept {
    // Self-move is skipped, because Close would otherwise shut the descriptor about to be taken
    // over.
    if (this != &other) {
        Close();
        mFd = other.mFd;
        other.mFd = -1;
    }
    return *this;
}

bool File::Open(const std::string& path, Mode mode, Link link) {
    // Any earlier descriptor is closed first, so a failed Open leaves the object closed.
    Close();
    // Non-blocking for the open only: a FIFO (or a device) must not hold
    // the game up before it is seen to be no regular file.
    int flags = O_CLOEXEC | O_NONBLOCK | (link == Link::Refuse ? O_NOFOLLOW : 0);
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::CreateAlways: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        case Mode::OpenAlways: flags |= O_RDWR | O_CREAT; break;
    }
    // The 0644 mode applies only when O_CREAT creates the file.
    mFd = ::open(path.c_str(), flags, 0644);
    if (mFd < 0) return false;
    struct stat st {};
    const int status = ::fcntl(mFd, F_GETFL);
    // The flags are read first, so that clearing O_NONBLOCK keeps the other status flags. Any
    // failure here closes the descriptor, so a folder or FIFO is refused after being opened.
    if (fstat(mFd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
        ::fcntl(mFd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        Close();
        return false;
    }
    return true;
}

void File::Close() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
}

size_t File::Read(void* buffer, size_t count) {
    if (mFd < 0) return 0;
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    // read may return fewer bytes, so it loops. EINTR retries; end of file or an error stops with
    // the count so far.
    while (done < count) {
        ssize_t n = ::read(mFd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

size_t File::Write(const void* buffer, size_t count) {
    if (mFd < 0) return 0;
    size_t done = 0;
    auto* p = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        ssize_t n = ::write(mFd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

// Unlike File::Open, there is no regular-file check, and O_NONBLOCK stays set on the descriptor.
// Returns -1 on failure.
int RawCreate(const char* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
}

void RawWrite(int fd, const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    // Errors other than EINTR end the loop without telling the caller.
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= size_t(n);
    }
}

void RawClose(int fd) { ::close(fd); }

int64_t File::Seek(int64_t distance, Origin origin) {
    if (mFd < 0) return -1;
    int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::Current ? SEEK_CUR : SEEK_END;
    return int64_t(::lseek(mFd, off_t(distance), whence));
}

int64_t File::Size() const {
    if (mFd < 0) return -1;
    struct stat st {};
    if (fstat(mFd, &st) != 0) return -1;
    return int64_t(st.st_size);
}

bool File::ReadAt(uint64_t offset, void* buffer, size_t count) const {
    if (mFd < 0) return false;
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (done < count) {
        // Each chunk is read at offset + done, so a short read goes on where it stopped. Reaching
        // end of file before count bytes gives false.
        ssize_t n = ::pread(mFd, p + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

PathKind GetPathKind(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as Folder and a dangling link as None.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return PathKind::None;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    return PathKind::File;
}

bool IsExistFile(const std::string& path) { return GetPathKind(path) == PathKind::File; }

bool IsLink(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsRealFolder(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();  // "SAVE/" names the link itself too
    struct stat st {};
    return !p.empty() && ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t GetWriteTime(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
    return int64_t(st.st_mtime);
}

bool CreateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    // An existing entry counts only when it is a real folder; a file or a link to a folder gives
    // false.
    return errno == EEXIST && IsRealFolder(path);
}

bool RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) return false;
    NoteFileRemoved(path);
    return true;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t limit) {
    File f;
    if (!f.Open(path, File::Mode::Read)) return std::nullopt;
    int64_t size = f.Size();
    // The size is read once. If the file shrinks afterwards, Read comes up short and the result is
    // nullopt.
    if (size < 0 || uint64_t(size) > limit) return std::nullopt;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (f.Read(data.data(), data.size()) != data.size()) return std::nullopt;
    return data;
}

namespace {
// Flushes the folder holding `path`, so that a rename in it survives a power cut.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "a/b" gives "a", "/b" gives "/", and "b" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
    // The temporary sits in the target's folder, so rename stays within one file system.
    std::string tmp = path + ".tmpXXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { ok = false; break; }
        done += size_t(n);
    }
    // fsync comes before rename, so the new name never points at unflushed data. The result of
    // close is checked too.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(name.data(), path.c_str()) != 0) ok = false;
    // On any failure the temporary is removed and the target keeps its old content.
    if (!ok) ::unlink(name.data());
    if (!ok) return false;
    SyncFolderOf(path);
    NoteFileWritten(path);
    return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    SyncFolderOf(to);
    // The backend hears of the old name's removal before the new name's write.
    NoteFileRemoved(from);
    NoteFileWritten(to);
    return true;
}

void RemoveStaleTemps(const std::string& folder, const std::function<bool(std::string_view)>& isTarget) {
    constexpr std::string_view kMark = ".tmp";
    constexpr size_t kSuffix = 6;  // mkstemp's XXXXXX
    for (const std::string& name : ListFolder(folder)) {
        // A name of ten characters or fewer cannot hold a non-empty target plus ".tmp" and six
        // characters.
        if (name.size() <= kMark.size() + kSuffix) continue;
        // For "save1.tmpAb3dEf" (15 characters), mark = 15 - 6 - 4 = 5, the substring there is
        // ".tmp", and the target is "save1".
        const size_t mark = name.size() - kSuffix - kMark.size();
        if (std::string_view(name).substr(mark, kMark.size()) != kMark) continue;
        const std::string_view target = std::string_view(name).substr(0, mark);
        // The path is a plain join, so folder must already end in '/'.
        const std::string path = folder + name;
        if (target.empty() || !isTarget(target) || GetPathKind(path) != PathKind::File) continue;
        ::unlink(path.c_str());
    }
}

std::string ExecutableFolder() {
    char buf[4096];
    // readlink does not terminate its result, so the length n builds the string.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        // The order is whatever readdir yields.
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

std::string MakeTempFile(const std::string& folder, const std::string& prefix) {
    std::string tmp = folder + prefix + "XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    // mkstemp fills in the six X's and creates the file. The descriptor is closed at once and only
    // the name is returned.
    int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return std::string(name.data());
}

}  // namespace plat

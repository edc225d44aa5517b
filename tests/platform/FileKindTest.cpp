// What the file layer opens: regular files only, without waiting on a FIFO
// (a save slot that is one hung the load screen), and never through a link
// at the last part of a path unless the caller follows links on purpose.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "TestUtil.h"
#include "platform/File.h"
#include "platform/RawFile.h"

namespace fs = std::filesystem;

namespace {

// Runs `fn` and fails when it has not returned within two seconds; a call
// blocked on `fifo` is then released by opening the FIFO's other end.
template <class Fn>
auto WithinTwoSeconds(const std::string& fifo, Fn fn) {
    auto result = std::async(std::launch::async, fn);
    if (result.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting on " << fifo;
        const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        auto value = result.get();
        if (fd >= 0) ::close(fd);
        return value;
    }
    return result.get();
}

struct Folder {
    testutil::TempDir dir;
    std::string file = dir / "file.bin", fifo = dir / "fifo", sub = dir / "sub";
    std::string fileLink = dir / "file-link", dangling = dir / "dangling", folderLink = dir / "sub-link";
    Folder() {
        testutil::WriteFile(file, std::string("regular"));
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        fs::create_directory(sub);
        fs::create_symlink(file, fileLink);
        fs::create_symlink(dir / "nowhere.bin", dangling);
        fs::create_directory_symlink(sub, folderLink);
    }
};

TEST(FileKind, OnlyRegularFilesOpenAndNothingWaits) {
    Folder f;
    struct Case {
        std::string path;
        plat::File::Mode mode;
        plat::File::Link link;
        bool opens;
    };
    using M = plat::File::Mode;
    using L = plat::File::Link;
    const Case cases[] = {
        {f.file, M::Read, L::Refuse, true},
        {f.fifo, M::Read, L::Refuse, false},
        {f.fifo, M::ReadWrite, L::Refuse, false},
        {f.fifo, M::OpenAlways, L::Refuse, false},
        {f.sub, M::Read, L::Refuse, false},
        {"/dev/null", M::Read, L::Follow, false},
        {f.fileLink, M::Read, L::Refuse, false},
        {f.fileLink, M::Read, L::Follow, true},
        {f.dangling, M::CreateAlways, L::Refuse, false},
        {f.folderLink + "/new.bin", M::CreateAlways, L::Refuse, true},  // only the last part is looked at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " mode " + std::to_string(int(c.mode)) + " link " + std::to_string(int(c.link)));
        const bool opened = WithinTwoSeconds(f.fifo, [&] {
            plat::File file;
            return file.Open(c.path, c.mode, c.link);
        });
        EXPECT_EQ(opened, c.opens);
    }
    EXPECT_FALSE(testutil::Exists(f.dir / "nowhere.bin")) << "a dangling link made its target";
    EXPECT_FALSE(WithinTwoSeconds(f.fifo, [&] { return plat::ReadWholeFile(f.fifo).has_value(); }));
    EXPECT_FALSE(plat::ReadWholeFile(f.fileLink).has_value());
    EXPECT_EQ(plat::ReadWholeFile(f.file).value_or(std::vector<uint8_t>()).size(), 7u);
    // The crash log's raw create neither writes through a link nor waits on a FIFO.
    EXPECT_LT(plat::RawCreate(f.fileLink.c_str()), 0);
    EXPECT_LT(plat::RawCreate(f.fifo.c_str()), 0);
    EXPECT_EQ(testutil::ReadFile(f.file), "regular");
}

TEST(FileKind, FoldersOfTheirOwnAreNoLinks) {
    Folder f;
    EXPECT_TRUE(plat::IsRealFolder(f.sub));
    EXPECT_TRUE(plat::IsRealFolder(f.sub + "/"));
    EXPECT_FALSE(plat::IsRealFolder(f.folderLink));
    EXPECT_FALSE(plat::IsRealFolder(f.folderLink + "/"));
    EXPECT_FALSE(plat::IsRealFolder(f.file));
    EXPECT_TRUE(plat::CreateFolder(f.sub));
    EXPECT_FALSE(plat::CreateFolder(f.folderLink)) << "a link to a folder is no folder of ours";
    EXPECT_FALSE(plat::CreateFolder(f.folderLink + "/"));
    EXPECT_FALSE(plat::CreateFolder(f.dangling));
    EXPECT_TRUE(plat::CreateFolder(f.dir / "made"));
    EXPECT_TRUE(plat::IsLink(f.dangling));
    EXPECT_TRUE(plat::IsLink(f.fileLink));
    EXPECT_FALSE(plat::IsLink(f.file));
}

}  // namespace

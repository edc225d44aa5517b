#pragma once
// A scratch folder for harnesses that need files: in memory-backed storage
// when there is some, removed with everything in it when the run ends.

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/File.h"

class FuzzTempFolder {
public:
    explicit FuzzTempFolder(const std::string& prefix) {
        const std::string base = plat::GetPathKind("/dev/shm") == plat::PathKind::Folder ? "/dev/shm/" : "/tmp/";
        const std::string file = plat::MakeTempFile(base, prefix);
        if (file.empty()) return;
        mPath = file + ".d/";
        if (!plat::CreateFolder(mPath)) mPath.clear();
        plat::RemoveFile(file);
    }
    ~FuzzTempFolder() {
        std::error_code ec;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
    }
    FuzzTempFolder(const FuzzTempFolder&) = delete;
    FuzzTempFolder& operator=(const FuzzTempFolder&) = delete;
    // Ends in '/'; empty when no folder could be made.
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

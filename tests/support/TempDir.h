#pragma once
// A fresh temporary folder for one test, removed with its contents when the
// object goes. Every test that writes files writes them here.

#include <string>

namespace support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in '/' (as the archive reader and the main window
    // want their folders).
    const std::string& Path() const { return mPath; }
    const std::string& Folder() const { return mPath; }
    // A file or folder inside it.
    std::string Path(const std::string& name) const { return mPath + name; }
    std::string operator/(const std::string& name) const { return mPath + name; }

private:
    std::string mPath;
};

}  // namespace support

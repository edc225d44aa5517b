#pragma once
// The player's screenshot key: the picture of the moment as a PNG in the
// folder "screenshots" beside the saves, named by date and time. The frame
// only copies the pixels; encoding and writing run on a worker thread, so a
// frame never waits for the disk.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class CScreenshotKey {
public:
    CScreenshotKey() = default;
    ~CScreenshotKey();  // waits for a write still running
    CScreenshotKey(const CScreenshotKey&) = delete;
    CScreenshotKey& operator=(const CScreenshotKey&) = delete;

    // Starts writing a copy of the picture into `folder` (made when missing).
    // False, and nothing written, while the previous write still runs.
    bool Take(const uint32_t* pixels, int width, int height, const std::string& folder);
    // Waits for the running write; the path written last ("" on failure).
    std::string Wait();

    // "YYYYMMDD-HHMMSS.png", or with "-N" before the extension when taken.
    static std::string FreeName(const std::string& folder);

private:
    std::thread mWorker;
    std::atomic<bool> mBusy {false};
    std::string mLastPath;
};

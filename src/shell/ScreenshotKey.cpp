/*
 * Takes screenshots off the frame. Take copies the pixels, picks a free name and starts a worker
 * thread that encodes and writes the PNG, with mBusy set until it ends. Wait joins the worker and
 * returns mLastPath, and the destructor calls it so no thread outlives the object.
 */
#include "shell/ScreenshotKey.h"

#include <cstdio>

#include "base/Trace.h"
#include "platform/File.h"
#include "platform/Platform.h"
#include "shell/Screenshot.h"

CScreenshotKey::~CScreenshotKey() {
    Trace("CScreenshotKey::~CScreenshotKey");
    Wait();
}

std::string CScreenshotKey::FreeName(const std::string& folder) {
    Trace("CScreenshotKey::FreeName");
    const plat::LocalTime t = plat::GetLocalTime();
    char stem[64];
    std::snprintf(stem, sizeof stem, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string path = folder + stem + ".png";
    // A name already in use gets "-2", "-3" and so on before ".png", trying up to "-999".
    for (int n = 2; plat::IsExistFile(path) && n < 1000; ++n) path = folder + stem + "-" + std::to_string(n) + ".png";
    return path;
}

bool CScreenshotKey::Take(const uint32_t* pixels, int width, int height, const std::string& folder) {
    Trace("CScreenshotKey::Take");
    if (mBusy.load() || !pixels || width <= 0 || height <= 0) return false;
    // The previous worker has to be joined before mWorker is assigned, because assigning over a
    // joinable std::thread terminates the program.
    if (mWorker.joinable()) mWorker.join();
    if (!plat::CreateFolder(folder)) {
        // Not there, not creatable, or no folder of its own (a link would
        // write the pictures elsewhere).
        Trace("CScreenshotKey: no screenshot folder");
        plat::PrintError("novel: " + folder + " is no folder of the game's own; no screenshot taken");
        return false;
    }
    const std::string path = FreeName(folder);
    // The thread owns its copy, so the caller may change its pixels as soon as Take returns.
    std::vector<uint32_t> copy(pixels, pixels + size_t(width) * size_t(height));
    mBusy = true;
    mWorker = std::thread([this, path, copy = std::move(copy), width, height] {
        Trace("CScreenshotKey::Write");
        mLastPath = WriteScreenshotPng(path, copy.data(), width, height) ? path : "";
        mBusy = false;
    });
    Trace("CScreenshotKey: screenshot started");
    return true;
}

std::string CScreenshotKey::Wait() {
    Trace("CScreenshotKey::Wait");
    if (mWorker.joinable()) mWorker.join();
    return mLastPath;
}

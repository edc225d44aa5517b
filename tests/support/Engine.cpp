/*
 * Gives tests a real engine: MainWindowScope swaps a created window in for the null main window
 * and back, and EngineFixture writes an empty game folder, starts the headless platform with fixed
 * steps, then creates the window, undoing both in reverse order on TearDown.
 */
#include "support/Engine.h"

#include "TestUtil.h"
#include "platform/Platform.h"
#include "resource/MgdFormat.h"
#include "shell/NullMainWindow.h"

namespace support {

bool MainWindowScope::Create(const std::string& folder, const RunOptions& run) {
    Destroy();
    gInstallPath = folder;
    gIniPath = gInstallPath + "Novel.ini";
    mpWindow = std::make_unique<CMainWindowLocal>();
    // Installed before Create runs, so anything Create reaches through gpMainWindow already sees
    // this window.
    gpMainWindow = mpWindow.get();
    return mpWindow->Create(run);
}

void MainWindowScope::Destroy() {
    if (!mpWindow) return;
    mpWindow.reset();
    gpMainWindow = &NullMainWindow();
    NullMainWindow().Reset();
    NullMainWindow().ClearErrorLog();
}

void EngineFixture::SetUp() {
    testutil::MakeEmptyGame(mDir.Path());
    if (!mIni.empty()) testutil::WriteFile(mDir / "Novel.ini", mIni);
    plat::Options o;
    o.headless = true;
    o.fixedStep = true;
    ASSERT_TRUE(plat::Startup(o));
    // Path() ends in '/', which the ini path needs: it is joined by plain concatenation, giving
    // ".../Novel.ini".
    ASSERT_TRUE(mWindow.Create(mDir.Path(), mRun));
    gpMainWindow->SetMoveTime(30);
}

void EngineFixture::TearDown() {
    mWindow.Destroy();
    plat::Shutdown();
}

void EngineFixture::AddPicture(const std::string& name, int w, int h,
                               const std::function<uint32_t(int, int)>& pixel) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = pixel(x, y);
    std::vector<uint8_t> data;
    ASSERT_TRUE(mgd::EncodePixels(mgd::kRaw, px.data(), w, h, data));
    const mgd::Element e {0, 0, int16_t(w), int16_t(h), 0, 0};
    AddFile("MGD/" + name + ".MGD", mgd::BuildFile(w, h, mgd::kRaw, data, {&e, 1}, 4));
}

void EngineFixture::AddFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    testutil::WriteFile(mDir / path, bytes);
}

}  // namespace support

// The engine's sources keep their layering and conventions: checked on the
// source tree itself (NOVEL_SOURCE_DIR) against the layer list in
// scripts/layers. Each failure names the file and line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layers/SourceRules.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct SourceFile {
    std::string path;  // relative to src/
    std::string text;
    bool IsSource() const { return path.size() > 4 && path.compare(path.size() - 4, 4, ".cpp") == 0; }
};

// Every header and source under src/, in a fixed order.
const std::vector<SourceFile>& Sources() {
    static const std::vector<SourceFile> files = [] {
        std::vector<SourceFile> out;
        const fs::path root = fs::path(NOVEL_SOURCE_DIR) / "src";
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inl")) continue;
            out.push_back({fs::relative(e.path(), root).generic_string(), ReadText(e.path())});
        }
        std::sort(out.begin(), out.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
        return out;
    }();
    return files;
}

std::string Report(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Definitions that may start without their trace line, by "path name" (path
// relative to src/; name "*" for a whole file).
const std::set<std::string> kUntraced = {
    // The trace ring itself, and the process entry that runs before it exists.
    "base/Trace.cpp *",
    "app/main.cpp main",
    "app/CommandLine.cpp ParseCommandLine",
    "app/WebMain.cpp main",
    "shell/App.cpp WinMain",
    "shell/App.cpp BeginApplication",
    // Polled every frame; they trace once they act, so the ring keeps the
    // methods that did something.
    "shell/MainWindowFrame.cpp CMainWindowLocal::ToggleByAltEnter",
    "scenario/DIBSnrVVram.cpp CDIBSnrVVram::SendToDebug_LayerInfo",
    // The null main window's getters: accessors that make their object on
    // first use, asked many times a frame by tools and tests.
    "shell/NullMainWindow.cpp NullMainWindow",
    "shell/NullMainWindow.cpp CNullMainWindow::GetFileJoin",
    "shell/NullMainWindow.cpp CNullMainWindow::GetSpriteCache",
    "shell/NullMainWindow.cpp CNullMainWindow::GetSaveData",
    "shell/NullMainWindow.cpp CNullMainWindow::GetBackBuffer",
    "shell/NullMainWindow.cpp CNullMainWindow::GetInput",
    "shell/NullMainWindow.cpp CNullMainWindow::GetSEBuffer",
    "shell/NullMainWindow.cpp CNullMainWindow::GetBGMBuffer",
    "shell/NullMainWindow.cpp CNullMainWindow::GetVoiceBuffer",
    "shell/NullMainWindow.cpp CNullMainWindow::GetVideoPlayer",
    "shell/NullMainWindow.cpp CNullMainWindow::GetMesVoice",
    "shell/NullMainWindow.cpp CNullMainWindow::GetRootFlow",
    "shell/NullMainWindow.cpp CNullMainWindow::GetDebugMonitor",
    // Inner-loop helpers called per pixel, cell, row, block or vertex, where a
    // trace line would cost more than the work and flush the ring.
    "effect/DIBFire.cpp CDIBFire::PaletteColor",
    "effect/DIBFire.cpp CDIBFire::Ignites",
    "effect/DIBFireEx.cpp CDIBFireEx::Ignites",
    "effect/DIBWater.cpp CDIBWater::FieldIndex",
    "effect/DIBWater.cpp CDIBWater::GetHeightAt",
    "format/MD5.cpp CMD5::Transform",
    "image/PixelRows.cpp *",
    "image/PixelRowsAvx2.cpp *",
    "image/PixelRowsNoAvx2.cpp *",
    "image/Vector.cpp *",
    "image/Matrix.cpp *",
};

bool Untraced(const std::string& path, const std::string& name) {
    return kUntraced.count(path + " *") > 0 || kUntraced.count(path + " " + name) > 0;
}

layers::LayerMap LoadLayers() {
    layers::LayerMap map;
    std::string error;
    EXPECT_TRUE(map.Parse(ReadText(fs::path(NOVEL_SOURCE_DIR) / "scripts" / "layers"), error)) << error;
    return map;
}

}  // namespace

TEST(LayeringTest, EverySourceFolderHasALayer) {
    const layers::LayerMap map = LoadLayers();
    for (const auto& e : fs::directory_iterator(fs::path(NOVEL_SOURCE_DIR) / "src")) {
        if (!e.is_directory()) continue;
        EXPECT_TRUE(map.level.count(e.path().filename().string()))
            << "src/" << e.path().filename().string() << "/ is not listed in scripts/layers";
    }
    for (const std::string& door : map.doors)
        EXPECT_TRUE(fs::exists(fs::path(NOVEL_SOURCE_DIR) / "src" / door)) << "door " << door << " does not exist";
}

TEST(LayeringTest, IncludesPointDownward) {
    const layers::LayerMap map = LoadLayers();
    std::vector<std::string> found;
    for (const SourceFile& f : Sources()) {
        for (std::string& v : layers::CheckIncludes(map, f.path, f.text)) found.push_back(std::move(v));
    }
    EXPECT_TRUE(found.empty()) << Report(found);
}

TEST(LayeringTest, PlatformLibraryHeadersOnlyInPlatform) {
    std::vector<std::string> found;
    for (const SourceFile& f : Sources())
        for (std::string& v : layers::CheckSystemHeaders(f.path, f.text)) found.push_back(std::move(v));
    EXPECT_TRUE(found.empty()) << Report(found);
}

TEST(LayeringTest, ProcessServicesOnlyInPlatformAndApp) {
    std::vector<std::string> found;
    for (const SourceFile& f : Sources())
        for (std::string& v : layers::CheckProcessCalls(f.path, f.text)) found.push_back(std::move(v));
    EXPECT_TRUE(found.empty()) << Report(found);
}

TEST(LayeringTest, NoCodeGuardsTheDoorsResults) {
    std::vector<std::string> found;
    for (const SourceFile& f : Sources())
        for (std::string& v : layers::CheckDoorResultGuards(f.path, f.text)) found.push_back(std::move(v));
    EXPECT_TRUE(found.empty()) << Report(found);
}

TEST(LayeringTest, MethodsBeginWithTheirTraceLine) {
    std::vector<std::string> found;
    for (const SourceFile& f : Sources()) {
        if (!f.IsSource()) continue;
        for (const layers::TraceMiss& m : layers::FindTraceMisses(f.path, f.text))
            if (!Untraced(f.path, m.name)) found.push_back(layers::Describe(f.path, m));
    }
    EXPECT_TRUE(found.empty()) << Report(found);
}

// The build enforces the seam too: only the platform library is compiled with
// the include paths of SDL, FreeType, fontconfig, pixman and libav, so an
// engine source that includes one of their headers does not compile.
TEST(LayeringTest, OnlyPlatformSourcesGetPlatformLibraryIncludePaths) {
#ifdef NOVEL_BIN_DIR
    const std::string db = ReadText(fs::path(NOVEL_BIN_DIR) / "compile_commands.json");
    if (db.empty()) GTEST_SKIP() << "no compile_commands.json in " << NOVEL_BIN_DIR;
    // One JSON string value after `key` from `from`; escapes kept as written.
    auto value = [&](const std::string& key, size_t from, size_t& end) {
        const size_t k = db.find("\"" + key + "\": \"", from);
        if (k == std::string::npos) return std::string();
        size_t i = k + key.size() + 5;
        std::string v;
        for (; i < db.size() && db[i] != '"'; ++i) {
            if (db[i] == '\\' && i + 1 < db.size()) ++i;
            v += db[i];
        }
        end = i;
        return v;
    };
    const std::string src = (fs::path(NOVEL_SOURCE_DIR) / "src").generic_string() + "/";
    std::vector<std::string> found;
    bool platformSeesThem = false;
    for (size_t at = 0, end = 0;; at = end) {
        const std::string command = value("command", at, end);
        if (command.empty()) break;
        const std::string file = value("file", end, end);
        if (file.rfind(src, 0) != 0) continue;
        const bool platform = file.rfind(src + "platform/", 0) == 0;
        std::istringstream words(command);
        std::string w, dir;
        for (bool next = false; words >> w; next = (w == "-I" || w == "-isystem")) {
            if (next) dir = w;
            else if (w.rfind("-I", 0) == 0 && w.size() > 2) dir = w.substr(2);
            else continue;
            std::string lower = dir;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            bool library = false;
            for (const char* name : {"sdl", "freetype", "fontconfig", "pixman", "libav", "libsw"})
                library = library || lower.find(name) != std::string::npos;
            if (!library) continue;
            if (platform) platformSeesThem = true;
            else found.push_back(file + ": " + dir);
        }
    }
    EXPECT_TRUE(platformSeesThem) << "no platform source found in the compile database";
    EXPECT_TRUE(found.empty()) << Report(found);
#else
    GTEST_SKIP() << "the build folder is not known to this test program";
#endif
}

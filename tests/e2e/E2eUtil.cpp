/*
 * Gives the end-to-end tests a fresh copy of the demo game, scripted story input and pixel-exact
 * screenshot checks. Screenshots and references are PNG files that Load decodes into a Picture.
 * MatchesReference and SamePicture count the pixels whose four RGBA bytes differ. On a mismatch
 * MatchesReference also keeps the shot and writes a diff picture from DiffPicture under the
 * build's test-output/e2e/ folder. When UpdateRequested is true, MatchesReference writes the shot
 * over the reference instead of comparing them, and ShotArea cuts a rectangle of raw RGBA bytes
 * out of a screenshot.
 */
#include "e2e/E2eUtil.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "resource/Png.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// A decoded picture: rgba holds four bytes per pixel, row by row, with row y starting at byte y *
// width * 4, which is how ShotArea and the comparisons index it.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// An unreadable or empty file gives false before any decoding is tried; otherwise the result is
// the PNG decoder's, which is handed p's three fields to fill.
bool Load(const std::string& path, Picture& p) {
    const std::string bytes = testutil::ReadFile(path);
    return !bytes.empty() &&
           pngio::DecodeRGBA({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, p.width, p.height,
                             p.rgba);
}

// Only the exact value "1" counts; an unset variable, "0", "yes" or "1 " leave the references
// alone.
bool UpdateRequested() {
    const char* v = std::getenv("NOVEL_UPDATE_REFS");
    return v && std::string(v) == "1";
}

// Differing pixels in red over the reference at a third of its brightness.
std::vector<uint8_t> DiffPicture(const Picture& ref, const Picture& shot) {
    // Sized and indexed by the reference; callers compare sizes first, so shot has as many bytes.
    // Example: a matching pixel (90, 60, 30, 255) becomes (30, 20, 10, 255), and a differing one
    // becomes (255, 0, 0, 255) whatever its colour.
    std::vector<uint8_t> out(ref.rgba.size());
    for (size_t i = 0; i < ref.rgba.size(); i += 4) {
        const bool same = std::equal(&ref.rgba[i], &ref.rgba[i] + 4, &shot.rgba[i]);
        for (int c = 0; c < 3; ++c) out[i + size_t(c)] = same ? uint8_t(ref.rgba[i + size_t(c)] / 3) : 0;
        // Byte 0 is red: set after the loop has zeroed all three colour bytes, it leaves pure red.
        if (!same) out[i] = 255;
        // Alpha is always opaque, so a transparent reference pixel still shows in the diff.
        out[i + 3] = 255;
    }
    return out;
}

}  // namespace

// NOVEL_BIN_DIR comes from the build; the trailing '/' lets callers append names directly.
std::string DemoGameDir() { return std::string(NOVEL_BIN_DIR) + "/game/"; }

bool CopyShippedGame(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return false;
    // The six archives must exist, while Novel.ini and ICON.ICO are copied only when present;
    // anything else in from, such as saves or logs, stays behind.
    for (const char* name : {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE", "Novel.ini", "ICON.ICO"}) {
        const bool archive = std::string(name) != "Novel.ini" && std::string(name) != "ICON.ICO";
        // is_regular_file is false for a folder too, so an archive present as a folder of loose
        // files counts as missing.
        if (!fs::is_regular_file(from + name, ec)) {
            if (archive) return false;
            continue;
        }
        // With default copy_options, copy_file fails when the target exists, so copying into a
        // folder that already holds these files returns false.
        if (!fs::copy_file(from + name, to + name, ec)) return false;
    }
    return true;
}

std::string StoryRunInput() {
    // Frame 100 moves the pointer to (210, 370) before the first click at frame 120.
    std::string script = "100 move 210 370\n";
    // Clicks at frames 120, 140, …, 1380 make 64 clicks, each held two frames (down at f, up at f
    // + 2), so the last release is at 1382.
    for (int f = 120; f < kStoryRunFrames; f += 20) {
        // The pointer moves to (210, 310) just before the click at 440 and stays there for every
        // later click.
        if (f == 440) script += "440 move 210 310\n";
        script += std::to_string(f) + " key LBUTTON down\n" + std::to_string(f + 2) + " key LBUTTON up\n";
    }
    return script;
}

std::string CopyDemoGame(const testutil::TempDir& dir) {
    // dir / "game/" keeps the trailing slash that CopyShippedGame needs to join names.
    const std::string game = dir / "game/";
    // EXPECT, not ASSERT: the folder name is returned even when the copy failed.
    EXPECT_TRUE(CopyShippedGame(DemoGameDir(), game)) << "cannot copy " << DemoGameDir();
    return game;
}

::testing::AssertionResult MatchesReference(const std::string& shotPath, const std::string& refName) {
    // The reference is read from and written to the source tree, not the build folder.
    const std::string refPath = std::string(NOVEL_SOURCE_DIR) + "/tests/e2e/ref/" + refName + ".png";
    Picture shot, ref;
    // The shot is loaded first, so update mode still refuses a missing or unreadable shot.
    if (!Load(shotPath, shot)) return ::testing::AssertionFailure() << "no picture at " << shotPath;
    if (UpdateRequested()) {
        std::error_code ec;
        // overwrite_existing lets update mode create a missing reference as well as replace one.
        fs::copy_file(shotPath, refPath, fs::copy_options::overwrite_existing, ec);
        if (ec) return ::testing::AssertionFailure() << "cannot update " << refPath << ": " << ec.message();
        return ::testing::AssertionSuccess();
    }
    if (!Load(refPath, ref))
        return ::testing::AssertionFailure()
               << "no reference " << refPath << " (NOVEL_UPDATE_REFS=1 writes it from this run)";
    const std::string outDir = std::string(NOVEL_BIN_DIR) + "/test-output/e2e/";
    std::error_code ec;
    fs::create_directories(outDir, ec);
    // Copied before the size check, so a size mismatch can name a kept shot too; it is removed
    // again only on a full match.
    const std::string keptShot = outDir + refName + ".png";
    fs::copy_file(shotPath, keptShot, fs::copy_options::overwrite_existing, ec);
    if (shot.width != ref.width || shot.height != ref.height)
        return ::testing::AssertionFailure() << keptShot << " is " << shot.width << "x" << shot.height
                                             << ", the reference " << refPath << " is " << ref.width << "x"
                                             << ref.height;
    size_t differing = 0;
    // One count per pixel with any of its four bytes different, so a change in alpha alone counts.
    for (size_t i = 0; i < ref.rgba.size(); i += 4)
        if (!std::equal(&ref.rgba[i], &ref.rgba[i] + 4, &shot.rgba[i])) ++differing;
    if (differing == 0) {
        fs::remove(keptShot, ec);
        return ::testing::AssertionSuccess();
    }
    const std::string diffPath = outDir + refName + ".diff.png";
    std::vector<uint8_t> png;
    const std::vector<uint8_t> diff = DiffPicture(ref, shot);
    // A failed encode only skips writing the diff; the message still names diffPath.
    if (pngio::EncodeRGBA(diff.data(), ref.width, ref.height, png)) testutil::WriteFile(diffPath, png);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << refPath << "; shot "
                                         << keptShot << ", diff " << diffPath
                                         << " (after review, NOVEL_UPDATE_REFS=1 or make refs takes the shot)";
}

::testing::AssertionResult SamePicture(const std::string& pathA, const std::string& pathB) {
    Picture a, b;
    if (!Load(pathA, a)) return ::testing::AssertionFailure() << "no picture at " << pathA;
    if (!Load(pathB, b)) return ::testing::AssertionFailure() << "no picture at " << pathB;
    // Sizes are compared before the pixel loop, so it never reads past b.
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure() << pathA << " and " << pathB << " differ in size";
    size_t differing = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (!std::equal(&a.rgba[i], &a.rgba[i] + 4, &b.rgba[i])) ++differing;
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels of " << pathA << " differ from " << pathB;
}

std::vector<uint8_t> ShotArea(const std::string& path, int left, int top, int right, int bottom) {
    Picture p;
    std::vector<uint8_t> out;
    // Rejects a rectangle outside the picture or with no width; top >= bottom passes, but the loop
    // does not run and the result is empty. Example: left 10, right 12, top 5, bottom 7 on a
    // 100-wide picture gives 16 bytes, the first row starting at byte (5 * 100 + 10) * 4 = 2040.
    if (!Load(path, p) || left < 0 || top < 0 || right > p.width || bottom > p.height || left >= right) return out;
    for (int y = top; y < bottom; ++y) {
        // Converting to ptrdiff_t before multiplying keeps y * width from overflowing int.
        const auto row = p.rgba.begin() + (std::ptrdiff_t(y) * p.width + left) * 4;
        out.insert(out.end(), row, row + std::ptrdiff_t(right - left) * 4);
    }
    return out;
}

}  // namespace e2e

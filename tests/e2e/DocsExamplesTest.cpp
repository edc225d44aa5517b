// Every complete example of docs/ (the ```novel blocks) compiles into the
// starter game, plays headless to its END without an error report, and
// passes novel-tool check. Every layout example (```layout blocks, whose
// first line names the file) and theme example (```theme) replaces its file
// in the starter game, which builds, passes novel-tool check and opens the
// screen the example is about without an error report.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "TestUtil.h"

using testutil::Quote;
namespace fs = std::filesystem;

namespace {

struct Example {
    std::string where;  // docs/FILE.md:LINE
    std::string script;
};

std::vector<Example> FindExamples(const std::string& fence = "```novel\n") {
    std::vector<fs::path> pages;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(NOVEL_SOURCE_DIR) / "docs"))
        if (e.path().extension() == ".md") pages.push_back(e.path());
    std::sort(pages.begin(), pages.end());
    std::vector<Example> examples;
    for (const fs::path& page : pages) {
        const std::string text = testutil::ReadFile(page.string());
        size_t at = 0;
        while ((at = text.find(fence, at)) != std::string::npos) {
            const size_t start = at + fence.size(), end = text.find("```", start);
            if (end == std::string::npos) break;
            const int line = int(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
            examples.push_back({fs::relative(page, NOVEL_SOURCE_DIR).string() + ":" + std::to_string(line),
                                text.substr(start, end - start)});
            at = end + 3;
        }
    }
    return examples;
}

}  // namespace

TEST(DocsExamples, EveryExampleCompilesPlaysAndChecks) {
    const std::vector<Example> examples = FindExamples();
    ASSERT_GE(examples.size(), 5u);  // the guide's scene and one per reference page
    testutil::TempDir dir;
    const std::string tool = testutil::BinPath("novel-tool");
    ASSERT_EQ(testutil::Run(tool + " new " + Quote(dir / "src")).exitCode, 0);
    // Without its title the starter ends with its story's END.
    fs::remove(fs::path(dir / "src/scenario/TITLE.txt"));
    // Clicks every 20 frames on the first choice's button.
    std::string clicks = "1 move 210 370\n";
    for (int f = 60; f < 1500; f += 20)
        clicks += std::to_string(f) + " key LBUTTON down\n" + std::to_string(f + 2) + " key LBUTTON up\n";
    testutil::WriteFile(dir / "in.txt", clicks);
    for (size_t i = 0; i < examples.size(); ++i) {
        const Example& ex = examples[i];
        SCOPED_TRACE(ex.where);
        testutil::WriteFile(dir / "src/scenario/START.txt", ex.script);
        const std::string game = dir / ("game" + std::to_string(i) + "/");
        const auto built = testutil::Run(tool + " build --cache " + Quote(dir / "cache") + " " + Quote(dir / "src") + " " +
                                         Quote(game));
        ASSERT_EQ(built.exitCode, 0) << built.err;
        const auto check = testutil::Run(tool + " check " + Quote(game));
        EXPECT_EQ(check.exitCode, 0) << check.out;
        const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                     " --headless --fixed-step --frames 1500 --input " + Quote(dir / "in.txt") +
                                     " --screenshot 1490:" + Quote(game + "late.png"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
        EXPECT_FALSE(testutil::Exists(game + "late.png")) << "the example did not reach its END";
    }
}

namespace {

// How the starter reaches the screen a layout file is about: clicks (frame,
// x, y) and the frame the screen shows.
struct ScreenPath {
    const char* file;
    std::vector<std::array<int, 3>> clicks;
    int shot;
};
const ScreenPath kPaths[] = {
    {"theme.ini", {}, 250},                                       // the title
    {"scenario/TITLE.txt", {}, 250},                              // the title
    {"scenario/OMAKE.txt", {{300, 690, 523}}, 460},               // the title's extras
    {"scenario/CONF.txt", {{300, 690, 388}, {520, 754, 522}}, 640},      // START, EXIT
    {"scenario/SAVELOAD.txt", {{300, 690, 388}, {520, 702, 522}}, 640},  // START, SAVE
    {"scenario/OPTION.txt", {{300, 690, 388}, {520, 754, 484}}, 640},    // START, SYSTEM
};

}  // namespace

TEST(DocsExamples, EveryLayoutAndThemeExampleBuildsAndItsScreenOpens) {
    std::vector<Example> examples = FindExamples("```layout\n");
    for (Example& e : FindExamples("```theme\n")) examples.push_back(e);
    ASSERT_GE(examples.size(), 6u);  // a theme and one per system screen with a layout file
    testutil::TempDir dir;
    const std::string tool = testutil::BinPath("novel-tool");
    for (size_t i = 0; i < examples.size(); ++i) {
        const Example& ex = examples[i];
        SCOPED_TRACE(ex.where);
        // The first line names the file: "; scenario/TITLE.txt" or "; theme.ini: ...".
        const ScreenPath* path = nullptr;
        for (const ScreenPath& p : kPaths)
            if (ex.script.rfind(std::string("; ") + p.file, 0) == 0) path = &p;
        ASSERT_NE(path, nullptr) << "the example's first line names no file the test knows";
        const std::string src = dir / ("src" + std::to_string(i));
        ASSERT_EQ(testutil::Run(tool + " new " + Quote(src)).exitCode, 0);
        testutil::WriteFile(src + "/" + path->file, ex.script);
        const std::string game = dir / ("game" + std::to_string(i) + "/");
        const auto built = testutil::Run(tool + " build " + Quote(src) + " " + Quote(game));
        ASSERT_EQ(built.exitCode, 0) << built.err;
        const auto check = testutil::Run(tool + " check " + Quote(game));
        EXPECT_EQ(check.exitCode, 0) << check.out;
        std::string input = "1 move 10 10\n";
        for (const auto& [frame, x, y] : path->clicks)
            input += std::to_string(frame - 20) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                     std::to_string(frame) + " key LBUTTON down\n" + std::to_string(frame + 2) + " key LBUTTON up\n";
        testutil::WriteFile(game + "in.txt", input);
        const auto r = testutil::Run(testutil::BinPath("novel") + " --game " + Quote(game) +
                                     " --headless --fixed-step --frames " + std::to_string(path->shot + 10) +
                                     " --input " + Quote(game + "in.txt") + " --screenshot " +
                                     std::to_string(path->shot) + ":" + Quote(game + "shot.png"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("エラー"), std::string::npos) << r.err;
        EXPECT_TRUE(testutil::Exists(game + "shot.png")) << "the game ended before its screen showed";
    }
}

// Every complete example of docs/ (the ```novel blocks) compiles into the
// starter game, plays headless to its END without an error report, and
// passes novel-tool check.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TestUtil.h"

using testutil::Quote;
namespace fs = std::filesystem;

namespace {

struct Example {
    std::string where;  // docs/FILE.md:LINE
    std::string script;
};

std::vector<Example> FindExamples() {
    std::vector<fs::path> pages;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(NOVEL_SOURCE_DIR) / "docs"))
        if (e.path().extension() == ".md") pages.push_back(e.path());
    std::sort(pages.begin(), pages.end());
    std::vector<Example> examples;
    for (const fs::path& page : pages) {
        const std::string text = testutil::ReadFile(page.string());
        size_t at = 0;
        while ((at = text.find("```novel\n", at)) != std::string::npos) {
            const size_t start = at + 9, end = text.find("```", start);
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

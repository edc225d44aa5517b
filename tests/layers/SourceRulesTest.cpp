// The source checks on small texts: each rule finds what it must and lets
// alone what it must, so a quiet layering test means a clean tree, not a blind
// checker.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layers/SourceRules.h"

namespace {

// The list has a comment line and a blank line, which parsing skips, and five level lines, so
// platform is 0, base 1, image 2, resource and sound share 3, and shell is 4. A failed parse is
// reported through EXPECT_TRUE, yet the map is still returned, so later checks fail on its
// contents rather than stopping here.
layers::LayerMap Layers() {
    layers::LayerMap map;
    std::string error;
    EXPECT_TRUE(map.Parse("# comment\nplatform\nbase\nimage\nresource sound\nshell\n\ndoor shell/MainWindow.h\n", error))
        << error;
    return map;
}

// Folders written on one line share a level, so resource and sound both get 3; the door line adds
// a door, not a level.
TEST(SourceRulesTest, LayerListParsesLevelsAndDoors) {
    const layers::LayerMap map = Layers();
    EXPECT_EQ(map.level.at("platform"), 0);
    EXPECT_EQ(map.level.at("resource"), 3);
    EXPECT_EQ(map.level.at("sound"), 3);
    EXPECT_EQ(map.level.at("shell"), 4);
    ASSERT_EQ(map.doors.size(), 1u);
    EXPECT_EQ(map.doors[0], "shell/MainWindow.h");

    layers::LayerMap bad;
    std::string error;
    // image appears both alone and beside sound, so the second mention makes the parse fail, and
    // the error names the repeated folder.
    EXPECT_FALSE(bad.Parse("image\nsound image\n", error));
    EXPECT_NE(error.find("image"), std::string::npos);
    // A text holding only comments gives no layer at all and is refused as well.
    EXPECT_FALSE(bad.Parse("# nothing\n", error));
}

TEST(SourceRulesTest, BlankKeepsOffsetsAndCode) {
    // The test holds a "//" inside a string, a quoted word inside a line comment, a block comment
    // across a line break, an escaped quote in a character literal and a digit separator, which
    // must not open a character literal.
    const std::string text = "a = \"x//y\"; // c \"q\"\n/* b\n */ c = '\\'' + 1'000;\n";
    const std::string comments = layers::Blank(text, false);
    const std::string all = layers::Blank(text, true);
    ASSERT_EQ(comments.size(), text.size());
    ASSERT_EQ(all.size(), text.size());
    // Nine spaces, the length of ` // c "q"`, which is blanked up to the line break.
    const std::string gap(9, ' ');  // " // c \"q\""
    EXPECT_EQ(comments, "a = \"x//y\";" + gap + "\n    \n    c = '\\'' + 1'000;\n");
    // With literals blanked, the string's four characters and the character literal's two
    // characters `\'` become spaces, while the quotes and 1'000 stay as they are.
    EXPECT_EQ(all, "a = \"    \";" + gap + "\n    \n    c = '  ' + 1'000;\n");
    // Raw strings hide their quotes and comment markers.
    EXPECT_EQ(layers::Blank("s = R\"d(\"//)d\"; x", true), "s = R\"       \"; x");
}

// Each case gives the number of violations expected for one include line under the map from
// Layers().
TEST(SourceRulesTest, IncludesPointingUpAreFound) {
    const layers::LayerMap map = Layers();
    struct Case {
        const char* path;
        const char* text;
        size_t found;
    };
    // Both cases that are not found by level hold the rule: image at 2 may include base at 1, and
    // sound at 3 may include resource at 3. A platform file including base counts as upward, since
    // platform is 0. An unlisted folder such as video has no level and is always reported.
    const Case cases[] = {
        {"image/A.cpp", "#include \"shell/App.h\"\n", 1},           // upward
        {"image/A.cpp", "#include \"shell/MainWindow.h\"\n", 0},    // the door
        {"image/A.cpp", "#include \"base/Trace.h\"\n#include \"image/B.h\"\n", 0},
        {"sound/A.cpp", "#include \"resource/File.h\"\n", 0},       // same layer
        {"image/A.cpp", "// #include \"shell/App.h\"\n", 0},        // commented out
        {"image/A.cpp", "  #  include <shell/App.h>\n", 1},
        {"platform/A.cpp", "#include \"base/Trace.h\"\n", 1},       // platform sees no engine header
        {"video/A.cpp", "#include \"base/Trace.h\"\n", 1},          // folder without a layer
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = layers::CheckIncludes(map, c.path, c.text);
        EXPECT_EQ(found.size(), c.found) << c.path << ": " << c.text;
    }
    const std::vector<std::string> one = layers::CheckIncludes(map, "image/A.cpp", "\n#include \"shell/App.h\"\n");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NE(one[0].find("src/image/A.cpp:2:"), std::string::npos) << one[0];
    EXPECT_NE(one[0].find("image"), std::string::npos);
    EXPECT_NE(one[0].find("shell (layer 4"), std::string::npos) << one[0];
}

TEST(SourceRulesTest, PlatformHeadersOutsidePlatformAreFound) {
    struct Case {
        const char* path;
        const char* include;
        bool found;
    };
    // Angled and quoted forms are both caught, and <csignal> counts even though it is a standard
    // header. Files under platform/, nested folders included, are exempt. <vector>, <png.h> and
    // <vorbis/vorbisfile.h> are not reported anywhere, headers included.
    const Case cases[] = {
        {"image/A.cpp", "<SDL2/SDL.h>", true},   {"image/A.cpp", "<SDL.h>", true},
        {"image/A.cpp", "<ft2build.h>", true},   {"image/A.cpp", "<fontconfig/fontconfig.h>", true},
        {"image/A.cpp", "<pixman.h>", true},     {"image/A.cpp", "<libavcodec/avcodec.h>", true},
        {"image/A.cpp", "<libswscale/swscale.h>", true}, {"image/A.cpp", "<unistd.h>", true},
        {"image/A.cpp", "<sys/stat.h>", true},   {"image/A.cpp", "<dlfcn.h>", true},
        {"image/A.cpp", "<pthread.h>", true},    {"image/A.cpp", "<csignal>", true},
        {"image/A.cpp", "<iconv.h>", true},      {"image/A.cpp", "\"fcntl.h\"", true},
        {"platform/A.cpp", "<SDL.h>", false},    {"platform/sdl/A.cpp", "<unistd.h>", false},
        {"image/A.cpp", "<vector>", false},      {"resource/A.cpp", "<png.h>", false},
        {"sound/A.h", "<vorbis/vorbisfile.h>", false},
    };
    for (const Case& c : cases) {
        // Each case is a single include line, so a hit gives exactly one violation.
        const std::string text = std::string("#include ") + c.include + "\n";
        EXPECT_EQ(layers::CheckSystemHeaders(c.path, text).size(), c.found ? 1u : 0u) << c.path << " " << c.include;
    }
}

TEST(SourceRulesTest, ProcessCallsOutsidePlatformAreFound) {
    struct Case {
        const char* path;
        const char* text;
        size_t found;
    };
    // Counts are per call, so getenv and std::exit on one line give 2. Bare, std:: and ::
    // qualified calls are caught. Member calls, other namespaces, look-alikes such as snprintf and
    // mTime, declarations, and text inside comments or literals are not. platform/ and app/ are
    // exempt.
    const Case cases[] = {
        {"game/A.cpp", "void F() { int r = rand(); }", 1},
        {"game/A.cpp", "void F() { std::srand(1); }", 1},
        {"game/A.cpp", "void F() { auto t = ::time(nullptr); }", 1},
        {"game/A.cpp", "void F() { if (getenv(\"X\")) std::exit(1); }", 2},
        {"game/A.cpp", "void F() { std::fprintf(stderr, \"x\"); printf(\"y\"); puts(\"z\"); }", 3},
        {"game/A.cpp", "void F() { return exit(2); }", 1},
        {"game/A.cpp", "void F() { snprintf(b, 4, \"x\"); plat::Random(); }", 0},
        {"game/A.cpp", "void F() { a.time(); p->exit(); mTime(1); }", 0},  // members
        {"game/A.cpp", "int time(int) const; uint32_t rand(); ", 0},      // declarations
        {"game/A.cpp", "// rand()\nconst char* s = \"exit(1)\";", 0},        // comments, literals
        {"game/A.cpp", "void F() { other::exit(1); }", 0},
        {"platform/A.cpp", "void F() { std::exit(1); }", 0},
        {"app/main.cpp", "int main() { std::printf(\"x\"); }", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layers::CheckProcessCalls(c.path, c.text).size(), c.found) << c.path << ": " << c.text;
}

TEST(SourceRulesTest, GuardsOnTheDoorsResultsAreFound) {
    struct Case {
        const char* text;
        size_t found;
    };
    // The first nine cases each guard one getter result: directly, through a local variable tested
    // later in its block, through a comparison with nullptr, or through the file-local wrapper
    // Music(). The rest dereference the result, test what it returns, reuse a name in another
    // function, call a getter-like IsFullScreen, or sit in a comment, so none may be reported.
    const Case cases[] = {
        {"void F() { if (!gpMainWindow->GetRootFlow()) return; }", 1},
        {"void F() { if (gpMainWindow->GetInput() && x) G(); }", 1},
        {"void F() { auto* c = gpMainWindow->GetSpriteCache() ? 1 : 0; }", 1},
        {"void F() { if (CBackBuffer* back = gpMainWindow->GetBackBuffer()) back->AddDirtyAll(); }", 1},
        {"void F() { CSpriteCache* cache = gpMainWindow->GetSpriteCache();\n if (!cache) return; }", 1},
        {"void F() { const CInput* in = gpMainWindow->GetInput(); return in && in->Check(); }", 1},
        {"void F() { CFileJoin* j = gpMainWindow->GetFileJoin(1); if (j == nullptr) return; }", 1},
        {"CBGMBuffer* Music() { return gpMainWindow->GetBGMBuffer(); }\nvoid F() { if (Music()) G(); }", 1},
        {"CBGMBuffer* Music() { return gpMainWindow->GetBGMBuffer(); }\nvoid F() { CBGMBuffer* b = Music(); if (b) G(); }", 1},
        // Results used, not tested; tests of what they answer; other variables of the same name.
        {"void F() { gpMainWindow->GetBackBuffer()->AddDirtyAll(); }", 0},
        {"void F() { if (!gpMainWindow->GetSaveData()->SaveGame(0)) Tell(); }", 0},
        {"void F() { CDebugMonitor* m = gpMainWindow->GetDebugMonitor(); return m->IsLoaded() ? m : nullptr; }", 0},
        {"void F() { CInput* in = gpMainWindow->GetInput(); }\nvoid G(const CInput* in) { if (!in) return; }", 0},
        {"void F() { if (!gpMainWindow->IsFullScreen()) G(); }", 0},
        {"void F() { // if (!gpMainWindow->GetInput())\n}", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layers::CheckDoorResultGuards("game/A.cpp", c.text).size(), c.found) << c.text;
    // The same guard inside platform/ is not reported.
    EXPECT_TRUE(layers::CheckDoorResultGuards("platform/A.cpp", "void F() { if (!gpMainWindow->GetInput()) G(); }").empty());
}

TEST(SourceRulesTest, DefinitionsWithoutTheirTraceLineAreFound) {
    struct Case {
        const char* text;
        std::vector<std::string> missing;  // names reported
    };
    // Each case lists, in source order, the names that must be reported. The constructor with
    // mA(a), mB{a} shows that braces in an initialiser list are not taken for the body. An empty
    // constructor and destructor are exempt, while an empty ordinary method is not. Returning
    // mpImg.get() still counts as a simple accessor, but returning Compute(mX) does not.
    const Case cases[] = {
        {"void CFoo::Bar() {\n    Trace(\"CFoo::Bar\");\n    Run();\n}\n", {}},
        {"void CFoo::Bar() {\n    Run();\n}\n", {"CFoo::Bar"}},
        {"void CFoo::Bar() {\n    Trace(\"CFoo::Baz\");\n}\n", {"CFoo::Bar"}},  // wrong name
        {"void CFoo::Bar() {}\n", {"CFoo::Bar"}},                                    // empty method
        {"CFoo::CFoo() {}\nCFoo::~CFoo() {}\n", {}},                                  // empty ctor, dtor
        {"CFoo::~CFoo() { Release(); }\n", {"CFoo::~CFoo"}},
        {"CFoo::CFoo(int a) : mA(a), mB{a} {\n    Trace(\"CFoo::CFoo\");\n}\n", {}},
        {"CFoo::CFoo(int a) : mA(a), mB{a} {\n    Setup();\n}\n", {"CFoo::CFoo"}},
        // Simple accessors: one statement that returns or stores a member.
        {"int CFoo::Get() const { return mX; }\nvoid CFoo::Set(int x) { mX = x; }\n", {}},
        {"CImg* CFoo::Img() const { return mpImg.get(); }\n", {}},
        {"int CFoo::Get() const { return Compute(mX); }\n", {"CFoo::Get"}},
        // Free functions: bare or namespace-qualified name; local helpers exempt.
        {"namespace {\nint Helper() { return Work(); }\n}\nstatic int Other() { return Work(); }\n", {}},
        {"int Free() {\n    Trace(\"Free\");\n    return Work();\n}\n", {}},
        {"int Free() { return Work(); }\n", {"Free"}},
        {"namespace io {\nint Read() {\n    Trace(\"io::Read\");\n    return Work();\n}\n}\n", {}},
        // Class bodies, initialisers, lambdas and macros are not definitions here.
        {"struct S {\n    int F() { return Work(); }\n};\nconst int kT[] = {1, 2};\n"
         "auto kL = [](int a) { return Work(a); };\n",
         {}},
        {"MACRO(X)\nvoid CFoo::Bar(int a = 0) {\n    Work();\n}\n", {"CFoo::Bar"}},
        {"bool CFoo::operator==(const CFoo& o) const {\n    return Same(o);\n}\n", {"CFoo::operator=="}},
        {"// void CFoo::Bar() { Work(); }\nconst char* k = \"void CFoo::Baz() { Work(); }\";\n", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        // Only the reported names are compared here, so a miss at the wrong line or with the wrong
        // expected name passes this loop; the Describe check below covers those fields.
        for (const layers::TraceMiss& m : layers::FindTraceMisses("game/A.cpp", c.text)) names.push_back(m.name);
        EXPECT_EQ(names, c.missing) << c.text;
    }
    const auto misses = layers::FindTraceMisses("game/A.cpp", "\n\nvoid CFoo::Bar() {\n    Trace(\"CFoo::Baz\");\n}\n");
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(layers::Describe("game/A.cpp", misses[0]),
              "src/game/A.cpp:3: CFoo::Bar traces \"CFoo::Baz\", expected \"CFoo::Bar\"");
    // Nothing in platform/ is asked to trace.
    EXPECT_TRUE(layers::FindTraceMisses("platform/A.cpp", "void CFoo::Bar() { Work(); }").empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>

#include <string>

#include "TestUtil.h"
#include "base/Trace.h"
#include "base/TraceFault.h"

using testutil::ReadFile;
using testutil::TempDir;

namespace {

// The dump as a list of lines without the Shift-JIS header line.
std::string DumpBody(const std::string& text) {
    size_t nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

std::string Names(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%04d:C::M%d\n", i - from + 1, i);
        s += line;
    }
    return s;
}

void TraceMany(int n) {
    for (int i = 1; i <= n; ++i) Trace(("C::M" + std::to_string(i)).c_str());
}

}  // namespace

TEST(TraceTest, DumpListsWrittenSlotsOldestFirst) {
    struct Case {
        int calls;
        int firstKept;
    };
    for (Case c : {Case{5, 1}, Case{256, 1}, Case{300, 45}}) {
        TempDir dir;
        ASSERT_TRUE(InitTrace());
        TraceMany(c.calls);
        EXPECT_TRUE(DumpTrace(dir.Path().c_str()));
        const std::string text = ReadFile(dir / "OVLog.txt");
        // Header "【実行ログ】" in Shift-JIS, then the framed list.
        EXPECT_EQ(text.substr(0, 13), "\x81\x79\x8E\xC0\x8D\x73\x83\x8D\x83\x4F\x81\x7A\n");
        EXPECT_EQ(DumpBody(text), "Old\n" + Names(c.firstKept, c.calls) + "New\n") << c.calls << " calls";
    }
}

TEST(TraceTest, NothingRecordedOutsideTheRing) {
    TempDir dir;
    Trace("Before::Init");  // before InitTrace: ignored
    ASSERT_TRUE(InitTrace());
    EXPECT_FALSE(InitTrace());  // the ring exists already
    EXPECT_EQ(TraceWriteIndex(), 0);
    Trace("A::B");
    EXPECT_TRUE(DumpTrace(nullptr));  // stops and frees, writes nothing
    EXPECT_EQ(TraceWriteIndex(), -1);
    Trace("After::Dump");
    EXPECT_TRUE(DumpTrace(dir.Path().c_str()));
    EXPECT_FALSE(testutil::Exists(dir / "OVLog.txt"));
}

// A link named OVLog.txt is written through by neither writer.
TEST(TraceTest, NoLogThroughALink) {
    TempDir dir, elsewhere;
    testutil::WriteFile(elsewhere / "kept.txt", std::string("kept"));
    std::filesystem::create_symlink(elsewhere / "kept.txt", dir / "OVLog.txt");
    ASSERT_TRUE(InitTrace());
    Trace("A::B");
    DumpTrace(dir.Path().c_str(), true);
    ASSERT_TRUE(SetTraceLogFolder(dir.Path().c_str()));
    InitTrace();
    DumpTraceOnFault();
    DumpTrace(nullptr);
    EXPECT_EQ(ReadFile(elsewhere / "kept.txt"), "kept");
}

TEST(TraceTest, LongNamesAreCutAndOldLogReplaced) {
    TempDir dir;
    testutil::WriteFile(dir / "OVLog.txt", std::string(5000, 'x'));
    ASSERT_TRUE(InitTrace());
    Trace(std::string(2000, 'n').c_str());
    DumpTrace(dir.Path().c_str());
    const std::string body = DumpBody(ReadFile(dir / "OVLog.txt"));
    EXPECT_EQ(body, "Old\n0001:" + std::string(1022, 'n') + "\nNew\n");
}

// The fault handler's writer gives the same file as DumpTrace, byte for byte,
// into the folder named beforehand; it stops the ring but keeps its memory.
TEST(TraceTest, FaultDumpMatchesTheNormalDump) {
    for (int calls : {3, 300}) {
        TempDir normal, fault;
        ASSERT_TRUE(InitTrace());
        TraceMany(calls);
        Trace(std::string(2000, 'n').c_str());
        DumpTrace(normal.Path().c_str());

        ASSERT_TRUE(InitTrace());
        TraceMany(calls);
        Trace(std::string(2000, 'n').c_str());
        ASSERT_TRUE(SetTraceLogFolder(fault.Path().c_str()));
        DumpTraceOnFault();
        EXPECT_EQ(TraceWriteIndex(), -1);
        EXPECT_FALSE(InitTrace()) << "the ring's memory is kept";
        DumpTrace(nullptr);
        EXPECT_EQ(ReadFile(fault / "OVLog.txt"), ReadFile(normal / "OVLog.txt")) << calls << " calls";
    }
    // A folder too long for the fixed buffer: no log rather than a cut name.
    TempDir dir;
    EXPECT_FALSE(SetTraceLogFolder((dir.Path() + std::string(5000, 'd') + "/").c_str()));
    ASSERT_TRUE(InitTrace());
    Trace("A::B");
    DumpTraceOnFault();
    DumpTrace(nullptr);
    EXPECT_TRUE(ReadFile(dir / "OVLog.txt").empty());
}

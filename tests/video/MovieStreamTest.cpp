// The movie's byte source: reads are clipped to the size, a seek beyond the
// size is refused, a file range reads its own bytes and a short file read fails.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "TestUtil.h"
#include "platform/File.h"
#include "platform/MovieStream.h"

namespace {

struct Step {
    const char* what;
    int64_t seekTo;     // -1: no seek
    bool seekOk;
    size_t readCount;
    int64_t got;        // bytes read (-1 failed)
    uint8_t first;      // first byte read, when any
    uint64_t positionAfter;
};

// One sequence over a 10-byte source holding 100..109; run over memory and
// over a file range of the same bytes inside a larger file.
const Step kSteps[] = {
    {"read inside", 0, true, 4, 4, 100, 4},
    {"read clipped at the end", 7, true, 10, 3, 107, 10},
    {"read at the end gives nothing", -1, true, 5, 0, 0, 10},
    {"seek to the size is allowed", 10, true, 1, 0, 0, 10},
    {"seek beyond the size fails and stays", 11, false, 2, 0, 0, 10},
    {"seek back", 2, true, 3, 3, 102, 5},
    {"zero-byte read", -1, true, 0, 0, 0, 5},
};

void RunSteps(plat::MovieStream& s) {
    EXPECT_EQ(s.GetSize(), 10u);
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        if (step.seekTo >= 0) {
            EXPECT_EQ(s.SetPosition(uint64_t(step.seekTo)), step.seekOk);
        }
        std::vector<uint8_t> buf(step.readCount + 1, 0xEE);
        EXPECT_EQ(s.Read(buf.data(), step.readCount), step.got);
        if (step.got > 0) {
            EXPECT_EQ(buf[0], step.first);
        }
        EXPECT_EQ(buf[size_t(std::max<int64_t>(step.got, 0))], 0xEE) << "wrote past the count";
        EXPECT_EQ(s.GetPosition(), step.positionAfter);
    }
}

TEST(MovieStreamTest, MemoryReadsClipAndSeeksStayInside) {
    std::vector<uint8_t> bytes(10);
    std::iota(bytes.begin(), bytes.end(), uint8_t(100));
    auto s = plat::MovieStream::FromMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(s);
    RunSteps(*s);
}

TEST(MovieStreamTest, FileRangeReadsItsOwnBytes) {
    testutil::TempDir dir;
    std::vector<uint8_t> file(64);
    std::iota(file.begin(), file.end(), uint8_t(80));  // 100 sits at offset 20
    testutil::WriteFile(dir / "a.bin", file);
    auto handle = std::make_unique<plat::File>();
    ASSERT_TRUE(handle->Open(dir / "a.bin", plat::File::Mode::Read));
    auto s = plat::MovieStream::FromFile(std::move(handle), 20, 10);
    ASSERT_TRUE(s);
    RunSteps(*s);
}

TEST(MovieStreamTest, ShortFileReadFails) {
    testutil::TempDir dir;
    testutil::WriteFile(dir / "a.bin", std::vector<uint8_t>(30, 1));
    auto handle = std::make_unique<plat::File>();
    ASSERT_TRUE(handle->Open(dir / "a.bin", plat::File::Mode::Read));
    // The range claims 20 bytes from offset 20, but the file ends at 30.
    auto s = plat::MovieStream::FromFile(std::move(handle), 20, 20);
    ASSERT_TRUE(s);
    uint8_t buf[20];
    EXPECT_EQ(s->Read(buf, 20), -1);
    EXPECT_EQ(s->GetPosition(), 0u);
    EXPECT_EQ(plat::MovieStream::FromFile(nullptr, 0, 1), nullptr);
}

}  // namespace

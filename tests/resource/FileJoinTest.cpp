// The archive reader: the three formats and folder mode give the same
// results; lookup rules; hostile headers and tables; 64-bit offsets.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "ResourceTestUtil.h"
#include "platform/File.h"
#include "base/ByteIO.h"
#include "resource/FileJoin.h"

using restest::Bytes;
using restest::FileData;
using restest::TempDir;

namespace {

// Three archive formats plus a folder of loose files. Every parameterised test below must behave
// the same in all four.
enum class Kind { Fjsys, Sm2, Mgc, Folder };

// The names cover the default extension, a lower-case name, a name filling SM2MPX10's 12-byte
// field, an empty entry and a 3000-byte entry.
std::vector<FileData> SampleFiles() {
    return {
        {"FONT.MGD", Bytes("font data")},
        {"TITLE.MGD", std::vector<uint8_t>(3000, 0x5A)},
        {"ABCDEFGH.MGD", Bytes("exactly twelve")},  // 12 characters: no terminator in SM2MPX10
        {"BG_01.MGD", Bytes("bg")},
        {"op.mpg", Bytes("movie")},
        {"Z.DAT", Bytes("z")},
        {"EMPTY.MGD", {}},
    };
}

// Folder mode maps to kUnknown, and MakeJoin expects GetFormat to report exactly that for a
// folder.
archive::Format FormatOf(Kind kind) {
    switch (kind) {
        case Kind::Fjsys: return archive::kFjsys;
        case Kind::Sm2: return archive::kSm2Mpx10;
        case Kind::Mgc: return archive::kMgcFile;
        default: return archive::kUnknown;
    }
}

// Writes "MGD" (archive file or folder) into `dir` and initialises `join` on it.
void MakeJoin(Kind kind, const TempDir& dir, CFileJoin& join, const std::vector<FileData>& files) {
    if (kind == Kind::Folder) {
        std::filesystem::create_directory(dir.Path("MGD"));
        // In folder mode each entry becomes a loose file under MGD/, with the name as written.
        for (const FileData& f : files) restest::WriteFile(dir.Path("MGD/" + f.name), f.data);
    } else {
        restest::WriteFile(dir.Path("MGD"), restest::BuildArchive(FormatOf(kind), files));
    }
    ASSERT_TRUE(join.Initialize(dir.Folder().c_str(), "MGD", ".MGD"));
    // Mode 1 is a folder and mode 2 an archive. Mode 0 is what the failure tests below see after a
    // refused Initialize.
    EXPECT_EQ(join.GetMode(), kind == Kind::Folder ? 1 : 2);
    EXPECT_EQ(join.GetFormat(), int(FormatOf(kind)));
}

class FileJoinModes : public ::testing::TestWithParam<Kind> {};

TEST_P(FileJoinModes, LookupRulesAndWholeReads) {
    TempDir dir;
    CFileJoin join;
    MakeJoin(GetParam(), dir, join, SampleFiles());
    struct Case {
        const char* query;
        const char* entry;  // null: not found
    };
    const Case cases[] = {
        {"FONT", "FONT.MGD"},            // default extension added
        {"FONT.MGD", "FONT.MGD"},
        {"font.mgd", "FONT.MGD"},        // case-insensitive
        {"Font", "FONT.MGD"},
        {"FONT.DAT", nullptr},           // another extension is looked up as given
        {"ABCDEFGH", "ABCDEFGH.MGD"},    // 12-character name
        {"abcdefgh.mgd", "ABCDEFGH.MGD"},
        {"OP.MPG", "op.mpg"},
        {"Z.DAT", "Z.DAT"},
        {"Z", nullptr},                  // "Z.MGD"
        {"EMPTY", "EMPTY.MGD"},
        {"NOPE", nullptr},
        {"", nullptr},
        {"BG_0", nullptr},
        {"BG_01.MGDX", nullptr},
    };
    // Expected bytes are looked up by the stored entry name, not the query, so a case-folded or
    // extension-less query is checked against the real data.
    const std::vector<FileData> files = SampleFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // A failed lookup must leave nothing open: size 0, Read returning 0 bytes, and token 0
        // from OpenMulti.
        if (!c.entry) {
            EXPECT_FALSE(join.Open(c.query));
            EXPECT_EQ(join.GetSize(), 0u);
            uint8_t b;
            EXPECT_EQ(join.Read(&b, 1), 0u);
            EXPECT_EQ(join.OpenMulti(c.query), 0u);
            continue;
        }
        const std::vector<uint8_t>& want =
            std::find_if(files.begin(), files.end(), [&](const FileData& f) { return f.name == c.entry; })->data;
        ASSERT_TRUE(join.Open(c.query));
        ASSERT_EQ(join.GetSize(), want.size());
        std::vector<uint8_t> got(want.size());
        // Read returns the number of bytes delivered. A whole-entry read must deliver every byte,
        // including for the empty entry.
        EXPECT_EQ(join.Read(got.data(), uint32_t(got.size())), got.size());
        EXPECT_EQ(got, want);
        join.Close();
        // Close drops the open entry, so the size returns to 0.
        EXPECT_EQ(join.GetSize(), 0u);

        std::vector<uint8_t> whole;
        // ReadWhole resolves the name by the same rules as Open, independently of what Open left
        // behind.
        EXPECT_TRUE(join.ReadWhole(c.query, whole));
        EXPECT_EQ(whole, want);
    }
}

TEST_P(FileJoinModes, MultiOpenHandlesAreIndependent) {
    TempDir dir;
    CFileJoin join;
    MakeJoin(GetParam(), dir, join, SampleFiles());

    // Four bytes are read before any multi-open, so the checks below can show that the open
    // entry's position was not disturbed.
    ASSERT_TRUE(join.Open("FONT"));
    uint8_t head[4];
    ASSERT_EQ(join.Read(head, 4), 4u);

    const uint32_t token = join.OpenMulti("title");
    ASSERT_NE(token, 0u);
    EXPECT_EQ(join.GetSizeMulti(token), 3000u);
    // In folder mode each entry is a file of its own and starts at 0. In an archive the tables
    // come first, so data starts past them.
    const uint64_t begin = join.GetBeginOffsetMulti64(token);
    if (GetParam() == Kind::Folder) EXPECT_EQ(begin, 0u);
    else EXPECT_GT(begin, 0u);
    auto handle = join.GetHandleMulti(token);
    ASSERT_TRUE(handle);
    std::vector<uint8_t> movie(3000);
    // ReadAt takes an absolute offset in the underlying file, so the entry's begin offset must be
    // added by the caller.
    ASSERT_TRUE(handle->ReadAt(begin, movie.data(), movie.size()));
    EXPECT_EQ(movie, std::vector<uint8_t>(3000, 0x5A));
    // A second handle for the same token is another handle of its own.
    auto second = join.GetHandleMulti(token);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), handle.get());
    // Different spellings of one entry yield the same token.
    EXPECT_EQ(join.OpenMulti("TITLE.MGD"), token);

    // The entry opened with Open is untouched by all of this.
    EXPECT_EQ(join.GetSize(), 9u);
    uint8_t rest[5];
    // The remaining 5 bytes continue from offset 4, proving the Open position survived the
    // multi-open calls.
    ASSERT_EQ(join.Read(rest, 5), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 4) + std::string(reinterpret_cast<char*>(rest), 5),
              "font data");
    join.Close();

    // Token 0 means "not found". Both it and a token never handed out give a null handle and zero
    // sizes and offsets.
    EXPECT_EQ(join.OpenMulti("NOPE"), 0u);
    EXPECT_FALSE(join.GetHandleMulti(0));
    EXPECT_EQ(join.GetSizeMulti(0), 0u);
    EXPECT_EQ(join.GetSizeMulti(12345), 0u);
    EXPECT_EQ(join.GetBeginOffsetMulti64(12345), 0u);
}

TEST_P(FileJoinModes, OpenReplacesTheOpenEntryAndListsEntries) {
    TempDir dir;
    CFileJoin join;
    MakeJoin(GetParam(), dir, join, SampleFiles());
    ASSERT_TRUE(join.Open("TITLE"));
    // Opening another entry replaces the first, so size and reads now refer to BG_01 ("bg").
    ASSERT_TRUE(join.Open("BG_01"));
    EXPECT_EQ(join.GetSize(), 2u);
    uint8_t b[2];
    EXPECT_EQ(join.Read(b, 2), 2u);
    EXPECT_EQ(b[0], 'b');
    // A failed Open also closes whatever was open before.
    EXPECT_FALSE(join.Open("NOPE"));
    EXPECT_EQ(join.GetSize(), 0u);

    const auto list = join.ListEntries();
    ASSERT_EQ(list.size(), SampleFiles().size());
    // Strict ordering by CompareName means the listing is sorted and holds no duplicate names.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(archive::CompareName(list[i - 1].name, list[i].name), 0);
    EXPECT_EQ(list.front().name, "ABCDEFGH.MGD");
    // "exactly twelve" is 14 bytes.
    EXPECT_EQ(list.front().size, 14u);
}

std::string ModeName(const ::testing::TestParamInfo<Kind>& info) {
    // Indexed by the enum's value, so this order must match the declaration of Kind.
    static const char* const kNames[] = {"Fjsys", "Sm2Mpx10", "MgcFile", "Folder"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(All, FileJoinModes, ::testing::Values(Kind::Fjsys, Kind::Sm2, Kind::Mgc, Kind::Folder),
                         ModeName);

TEST(FileJoin, MissingArchiveAndFormatDetection) {
    TempDir dir;
    CFileJoin join;
    // With no file or folder named DATA, Initialize fails and every later call reports nothing
    // found.
    EXPECT_FALSE(join.Initialize(dir.Folder().c_str(), "DATA", ".DAT"));
    EXPECT_EQ(join.GetMode(), 0);
    EXPECT_FALSE(join.Open("X"));
    EXPECT_EQ(join.OpenMulti("X"), 0u);
    EXPECT_FALSE(join.GetHandleMulti(1));

    // Only the first six bytes of "FJSYS" are compared; SM2MPX10 needs all eight.
    std::vector<uint8_t> a = restest::BuildArchive(archive::kFjsys, {{"A.DAT", Bytes("a")}});
    // Bytes 6 and 7 are changed, yet the archive is still detected with the same format number and
    // its single entry.
    a[6] = 'x';
    a[7] = 'y';
    restest::WriteFile(dir.Path("DATA"), a);
    EXPECT_TRUE(join.Initialize(dir.Folder().c_str(), "DATA", ".DAT"));
    EXPECT_EQ(join.GetFormat(), 4);
    EXPECT_EQ(join.GetCount(), 1);
}

// Each case mutates a good archive; every one must fail Initialize cleanly.
TEST(FileJoin, HostileArchivesAreRefused) {
    const std::vector<FileData> files = {{"A.DAT", Bytes("aaaa")}, {"B.DAT", Bytes("bbbbbb")}};
    using Mutate = void (*)(std::vector<uint8_t>&);
    struct Case {
        const char* what;
        archive::Format format;
        Mutate mutate;
    };
    // Offsets used below: FJSYS keeps the names size at 12, the count at 16 and the table at 84,
    // with 16-byte entries (size at +4, 64-bit offset at +8). MGCFILE keeps the count at 12 and
    // the table at 32, with the offset at +24. SM2MPX10 keeps the count at 8 and the table at 32,
    // with the size at +16.
    const Case cases[] = {
        {"bad magic", archive::kFjsys, [](std::vector<uint8_t>& a) { a[4] = 'X'; }},
        {"empty file", archive::kFjsys, [](std::vector<uint8_t>& a) { a.clear(); }},
        {"short magic", archive::kSm2Mpx10, [](std::vector<uint8_t>& a) { a.resize(7); }},
        {"truncated header", archive::kFjsys, [](std::vector<uint8_t>& a) { a.resize(40); }},
        {"count 0", archive::kFjsys, [](std::vector<uint8_t>& a) { byteio::Put32(&a[16], 0); }},
        {"count -1", archive::kMgcFile, [](std::vector<uint8_t>& a) { byteio::Put32(&a[12], 0xFFFFFFFF); }},
        {"count overflows", archive::kSm2Mpx10, [](std::vector<uint8_t>& a) { byteio::Put32(&a[8], 0x7FFFFFFF); }},
        {"count past table", archive::kFjsys, [](std::vector<uint8_t>& a) { byteio::Put32(&a[16], 0x10000000); }},
        {"truncated table", archive::kMgcFile, [](std::vector<uint8_t>& a) { a.resize(32 + 40); }},
        {"names block past end", archive::kFjsys, [](std::vector<uint8_t>& a) { byteio::Put32(&a[12], 0xFFFFFF00); }},
        {"name offset past block", archive::kFjsys, [](std::vector<uint8_t>& a) { byteio::Put32(&a[84 + 16], 12); }},
        {"names without terminator", archive::kFjsys,
         [](std::vector<uint8_t>& a) {
             // Names block "A.DAT\0B.DAT\0" at 84 + 32: drop the last terminator.
             a[84 + 32 + 11] = 'X';
         }},
        {"data offset past end", archive::kMgcFile, [](std::vector<uint8_t>& a) { byteio::Put64(&a[32 + 24], 1u << 30); }},
        {"data size past end", archive::kSm2Mpx10, [](std::vector<uint8_t>& a) { byteio::Put32(&a[32 + 16], 1000); }},
        {"offset + size wraps", archive::kFjsys,
         [](std::vector<uint8_t>& a) {
             // An offset 3 below the 64-bit maximum plus a size of 100 wraps past zero. A check
             // that only compared the sum to the file length would be fooled.
             byteio::Put64(&a[84 + 8], ~uint64_t(0) - 2);
             byteio::Put32(&a[84 + 4], 100);
         }},
        {"data cut short", archive::kFjsys, [](std::vector<uint8_t>& a) { a.pop_back(); }},
    };
    // Each case gets a fresh folder and reader. After a refusal the reader must be in mode 0 with
    // no entries and nothing openable.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<uint8_t> a = restest::BuildArchive(c.format, files);
        c.mutate(a);
        restest::WriteFile(dir.Path("DATA"), a);
        CFileJoin join;
        EXPECT_FALSE(join.Initialize(dir.Folder().c_str(), "DATA", ".DAT"));
        EXPECT_EQ(join.GetMode(), 0);
        EXPECT_FALSE(join.Open("A"));
        EXPECT_EQ(join.GetSize(), 0u);
        EXPECT_TRUE(join.ListEntries().empty());
    }
}

TEST(FileJoin, NamesWithoutTerminatorStayInTheirField) {
    TempDir dir;
    // MGCFILE: a 20-byte name field with no terminator ends at the size field.
    std::vector<uint8_t> a = restest::BuildArchive(archive::kMgcFile, {{"A.DAT", Bytes("a")}});
    // The first entry's name field is filled with 20 characters and no terminator.
    std::memcpy(&a[32], "ABCDEFGHIJKLMNOP.RST", 20);
    restest::WriteFile(dir.Path("DATA"), a);
    CFileJoin join;
    ASSERT_TRUE(join.Initialize(dir.Folder().c_str(), "DATA", ".DAT"));
    EXPECT_TRUE(join.Open("ABCDEFGHIJKLMNOP.RST"));
    // The name is read as exactly the 20 field bytes: a 19-character prefix does not match it.
    EXPECT_FALSE(join.Open("ABCDEFGHIJKLMNOP.RS"));
}

// A writer that sorted its table in another collation (here: upper-case
// folding, which puts '_' after letters) is still found by every name.
TEST(FileJoin, TableSortedByAnotherCollationIsStillSearchable) {
    TempDir dir;
    std::vector<uint8_t> a = restest::BuildArchive(
        archive::kSm2Mpx10, {{"A_B.DAT", Bytes("1")}, {"AAB.DAT", Bytes("2")}, {"ACB.DAT", Bytes("3")}});
    // Our order: "a_b" < "aab" < "acb" ('_' 0x5F before 'a' 0x61). Reorder as
    // an upper-case-folding writer would: "AAB" < "ACB" < "A_B".
    std::vector<uint8_t> table(a.begin() + 32, a.begin() + 32 + 60);
    // AAB and ACB move to the front and A_B goes last, giving the upper-case-folding order.
    std::memcpy(&a[32], &table[20], 40);
    std::memcpy(&a[72], &table[0], 20);
    restest::WriteFile(dir.Path("DATA"), a);
    CFileJoin join;
    ASSERT_TRUE(join.Initialize(dir.Folder().c_str(), "DATA", ".DAT"));
    for (const char* name : {"A_B", "aab", "ACB.DAT"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(join.Open(name));
        EXPECT_EQ(join.GetSize(), 1u);
    }
    // ListEntries keeps the stored table order and does not re-sort it.
    EXPECT_EQ(join.ListEntries()[0].name, "AAB.DAT");  // listed in stored order
}

TEST(FileJoin, FolderNamesThatLeaveTheFolderAreRefused) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path("DATA/sub"));
    restest::WriteFile(dir.Path("SECRET.DAT"), Bytes("outside"));
    restest::WriteFile(dir.Path("DATA/sub/INNER.DAT"), Bytes("inner"));
    restest::WriteFile(dir.Path("DATA/A.DAT"), Bytes("a"));
    CFileJoin join;
    ASSERT_TRUE(join.Initialize(dir.Folder().c_str(), "DATA", ".DAT"));
    const std::string absolute = dir.Path("SECRET.DAT");
    // Refused names include parent steps with either separator, with or without the default
    // extension, an absolute path, a leading "./", a doubled separator, ".." alone and the bare
    // subfolder name.
    for (const std::string& name : {std::string("../SECRET.DAT"), std::string("..\\SECRET.DAT"),
                                    std::string("../SECRET"), std::string("sub/../../SECRET.DAT"),
                                    std::string("sub\\..\\..\\SECRET.DAT"), absolute, std::string("\\etc\\passwd"),
                                    std::string("./A.DAT"), std::string("sub//INNER.DAT"), std::string(".."),
                                    std::string("sub")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(join.Open(name.c_str()));
        EXPECT_EQ(join.OpenMulti(name.c_str()), 0u);
    }
    // Subfolders inside the archive folder are fine, with either separator.
    EXPECT_TRUE(join.Open("sub/INNER.DAT"));
    EXPECT_EQ(join.GetSize(), 5u);
    // Subfolder lookups are case-insensitive and accept a backslash as the separator.
    EXPECT_TRUE(join.Open("SUB\\inner.dat"));
    EXPECT_NE(join.OpenMulti("sub/INNER"), 0u);
}

// A folder of loose files leads nowhere else through links (a file or a
// subfolder that is one), and a FIFO in it is refused without waiting; an
// archive that is a link is an installer's and is followed.
TEST(FileJoin, LooseLinksAndFifosAreRefusedArchiveLinksFollowed) {
    TempDir dir, elsewhere;
    std::filesystem::create_directories(dir.Path("DATA"));
    restest::WriteFile(elsewhere.Path("OUT.DAT"), Bytes("outside"));
    restest::WriteFile(dir.Path("DATA/A.DAT"), Bytes("a"));
    std::filesystem::create_symlink(elsewhere.Path("OUT.DAT"), dir.Path("DATA/LINK.DAT"));
    std::filesystem::create_directory_symlink(elsewhere.Folder(), dir.Path("DATA/far"));
    // A FIFO would block a plain open until a writer appears, so the reader must refuse it before
    // opening.
    ASSERT_EQ(::mkfifo(dir.Path("DATA/PIPE.DAT").c_str(), 0644), 0);
    CFileJoin join;
    ASSERT_TRUE(join.Initialize(dir.Folder().c_str(), "DATA", ".DAT"));
    for (const char* name : {"LINK.DAT", "link", "far/OUT.DAT", "FAR/out", "PIPE.DAT"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(join.Open(name));
        const uint32_t token = join.OpenMulti(name);
        // OpenMulti may still hand out a token for such a name, but the handle for that token must
        // then be null.
        if (token) EXPECT_EQ(join.GetHandleMulti(token), nullptr);
    }
    EXPECT_TRUE(join.Open("A.DAT"));
    const auto list = join.ListEntries();
    // Links, the FIFO and the subfolder link are all left out of the listing, leaving only A.DAT.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "A.DAT");

    // The archive file itself may be a link.
    TempDir game;
    restest::WriteFile(elsewhere.Path("DATA.ARC"), restest::BuildArchive(archive::kFjsys, {{"X.DAT", Bytes("x")}}));
    // The archive DATA is itself a symlink to a file in another folder.
    std::filesystem::create_symlink(elsewhere.Path("DATA.ARC"), game.Path("DATA"));
    CFileJoin linked;
    ASSERT_TRUE(linked.Initialize(game.Folder().c_str(), "DATA", ".DAT"));
    EXPECT_TRUE(linked.Open("X.DAT"));
    const uint32_t token = linked.OpenMulti("X.DAT");
    ASSERT_NE(token, 0u);
    EXPECT_NE(linked.GetHandleMulti(token), nullptr);
}

// Offsets above 4 GiB in the formats with 64-bit offsets (a sparse file).
TEST(FileJoin, OffsetsAbove4GiB) {
    for (archive::Format format : {archive::kFjsys, archive::kMgcFile}) {
        SCOPED_TRACE(format);
        TempDir dir;
        // 5 GiB plus 3 is 5368709123, beyond 32 bits.
        const uint64_t high = (uint64_t(5) << 30) + 3;
        std::vector<archive::Entry> entries = {{"HIGH.DAT", 6, high}, {"LOW.DAT", 3, 0}};
        // LOW.DAT sits right after the tables, so the file's real data starts there. HIGH.DAT lies
        // far past it.
        entries[1].offset = archive::TablesSize(format, entries);
        std::vector<uint8_t> head;
        std::string error;
        ASSERT_TRUE(archive::WriteTables(format, entries, head, error)) << error;
        {
            plat::File f;
            ASSERT_TRUE(f.Open(dir.Path("VOICE"), plat::File::Mode::CreateAlways));
            ASSERT_EQ(f.Write(head.data(), head.size()), head.size());
            ASSERT_EQ(f.Write("low", 3), 3u);
            // Seeking past the end and writing leaves a hole, so the file does not take 5 GiB on
            // disk where holes are supported.
            ASSERT_EQ(f.Seek(int64_t(high), plat::File::Origin::Begin), int64_t(high));
            ASSERT_EQ(f.Write("high!!", 6), 6u);
        }
        CFileJoin join;
        // The default extension does not matter here, because every lookup below names ".DAT"
        // itself.
        ASSERT_TRUE(join.Initialize(dir.Folder().c_str(), "VOICE", ".OGG"));
        ASSERT_TRUE(join.Open("high.dat"));
        char buf[6];
        ASSERT_EQ(join.Read(buf, 6), 6u);
        EXPECT_EQ(std::string(buf, 6), "high!!");
        ASSERT_TRUE(join.Open("LOW.DAT"));
        ASSERT_EQ(join.Read(buf, 3), 3u);
        EXPECT_EQ(std::string(buf, 3), "low");

        const uint32_t token = join.OpenMulti("HIGH.DAT");
        ASSERT_NE(token, 0u);
        EXPECT_EQ(join.GetBeginOffsetMulti64(token), high);
        auto handle = join.GetHandleMulti(token);
        ASSERT_TRUE(handle);
        // Reading at begin + 4 must return the last two bytes of "high!!", so the 64-bit offset
        // was kept in full.
        ASSERT_TRUE(handle->ReadAt(high + 4, buf, 2));
        EXPECT_EQ(std::string(buf, 2), "!!");
        EXPECT_EQ(join.ListEntries()[0].offset, high);
    }
}

TEST(ArchiveFormat, WriterRefusesWhatTheFormatCannotHold) {
    struct Case {
        archive::Format format;
        std::vector<std::string> names;
        bool ok;
    };
    // The name limits are 12 bytes for SM2MPX10 and 19 characters for MGCFILE. FJSYS names can be
    // long, but a duplicate differing only in case, or an empty table, is refused.
    const Case cases[] = {
        {archive::kSm2Mpx10, {"ABCDEFGH.MGD"}, true},     // 12 bytes fit
        {archive::kSm2Mpx10, {"ABCDEFGHI.MGD"}, false},   // 13 do not
        {archive::kMgcFile, {"ABCDEFGHIJKLMNO.MGD"}, true},  // 19
        {archive::kMgcFile, {"ABCDEFGHIJKLMNOP.MGD"}, false},
        {archive::kFjsys, {"A_VERY_LONG_NAME_INDEED_FOR_FJSYS.MGD"}, true},
        {archive::kFjsys, {"A.DAT", "a.dat"}, false},    // duplicates without case
        {archive::kFjsys, {}, false},
    };
    for (const Case& c : cases) {
        std::vector<archive::Entry> entries;
        for (const std::string& n : c.names) entries.push_back({n, 1, 0});
        std::vector<uint8_t> head;
        std::string error;
        EXPECT_EQ(archive::Layout(c.format, entries, head, error), c.ok) << (c.names.empty() ? "" : c.names[0]);
        // The error text is set exactly when Layout fails.
        EXPECT_EQ(error.empty(), c.ok);
    }
}

}  // namespace

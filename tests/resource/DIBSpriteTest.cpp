// MGD pictures: the three pixel encodings, the element block, the header
// checks and hostile files, and the vertex helpers.

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "ResourceTestUtil.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/FileJoin.h"
#include "resource/MgdFormat.h"
#include "resource/Png.h"
#include "base/Trace.h"

namespace {

// Each pixel packs four bytes, highest first: (x*40)&0xFF, x*10, y*20 and x+y. For example, (1, 2)
// gives 0x280A2803. The top byte differs per column, so an encoding that dropped or altered it
// would fail the comparisons. On a 5 × 4 picture every byte stays below 256 without masking.
std::vector<uint32_t> TestPicture(int w, int h) {
    std::vector<uint32_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y) * w + x] = (uint32_t((x * 40) & 0xFF) << 24) | (uint32_t(x * 10) << 16) |
                                   (uint32_t(y * 20) << 8) | uint32_t(x + y);
    return p;
}

// The default is one element covering the whole 5 × 4 picture, with 4 values per element. An
// encoding failure is reported through EXPECT_TRUE, but the file is still built from whatever data
// came back, so the calling test goes on.
std::vector<uint8_t> MakeMgd(mgd::Encoding enc, int w, int h, const std::vector<uint32_t>& pixels,
                             std::vector<mgd::Element> elements = {{0, 0, 5, 4, 0, 0}}, int k = 4) {
    std::vector<uint8_t> data;
    EXPECT_TRUE(mgd::EncodePixels(enc, pixels.data(), w, h, data));
    return mgd::BuildFile(w, h, enc, data, elements, k);
}

// A PNG written directly with libpng, in a colour type the tools never write.
std::vector<uint8_t> WritePng(int w, int h, int colourType, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> out;
    // No error or warning callbacks are given, so libpng errors arrive through the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng longjmps here on any write error. The structs are freed and an empty stream is
    // returned, which the caller's Decode is then expected to refuse.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "png write";
        return {};
    }
    // Each write appends to `out` through the io pointer. The flush callback is null because
    // nothing is buffered outside the vector.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    // Bit depth is 8 for every colour type this helper is asked for, so each row is w times the
    // channel count, in bytes.
    png_set_IHDR(png, info, w, h, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{10, 20, 30}, {40, 50, 60}};
    // Only the palette type gets a PLTE chunk, with two entries, enough for the indices 0 and 1
    // used below.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 2);
    png_write_info(png, info);
    // `rows` must hold h rows of equal length. For example, 2 × 2 RGB is 12 bytes, so the stride
    // is 6.
    const size_t stride = rows.size() / h;
    // png_write_row takes a non-const pointer but only reads the row.
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rows.data() + y * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(DIBSprite, ThreeEncodingsDecodeToTheSamePicture) {
    const int w = 5, h = 4;
    const std::vector<uint32_t> picture = TestPicture(w, h);
    for (mgd::Encoding enc : {mgd::kRaw, mgd::kSgd, mgd::kPng}) {
        // The encoding number labels any failure, since all three encodings share one set of
        // expectations.
        SCOPED_TRACE(int(enc));
        CDIBSprite s;
        ASSERT_TRUE(s.Decode(MakeMgd(enc, w, h, picture)));
        ASSERT_EQ(s.GetWidth(), w);
        ASSERT_EQ(s.GetHeight(), h);
        // The decoded bits must equal the source pixels exactly, alpha included, whichever
        // encoding carried them.
        EXPECT_EQ(std::vector<uint32_t>(s.GetBits(), s.GetBits() + w * h), picture);
        EXPECT_EQ(s.GetElementCount(), 1);
        EXPECT_EQ(s.GetElement(0), (mgd::Element{0, 0, 5, 4, 0, 0}));
    }
}

TEST(DIBSprite, ReadThroughTheArchiveKeepsTheName) {
    restest::TempDir dir;
    const std::vector<uint32_t> picture = TestPicture(5, 4);
    restest::WriteFile(dir.Path("MGD"),
                       restest::BuildArchive(archive::kFjsys, {{"BG01.MGD", MakeMgd(mgd::kSgd, 5, 4, picture)}}));
    CFileJoin join;
    // The archive is the file "MGD" in the temp folder, and ".MGD" is the extension added to names
    // given without one.
    ASSERT_TRUE(join.Initialize(dir.Folder().c_str(), "MGD", ".MGD"));
    CDIBSprite s;
    ASSERT_TRUE(s.Read(&join, "bg01"));
    // The name is stored as the caller gave it ("bg01"), not as the archive entry "BG01.MGD".
    EXPECT_STREQ(s.GetName(), "bg01");
    EXPECT_EQ(std::vector<uint32_t>(s.GetBits(), s.GetBits() + 20), picture);
    CDIBSprite missing;
    EXPECT_FALSE(missing.Read(&join, "NOPE"));
    // A null archive is refused rather than dereferenced.
    EXPECT_FALSE(missing.Read(nullptr, "BG01"));
}

TEST(DIBSprite, ElementBlockWithFourOrSixValues) {
    const std::vector<uint32_t> picture = TestPicture(5, 4);
    const std::vector<mgd::Element> elements = {{1, 2, 3, 4, 5, 6}, {-7, 8, 9, 10, -11, 12}};
    // With 4 values per element the last two fields are not stored, so they read back as 0. With 6
    // all fields survive, negative values included.
    for (int k : {4, 6}) {
        SCOPED_TRACE(k);
        CDIBSprite s;
        ASSERT_TRUE(s.Decode(MakeMgd(mgd::kRaw, 5, 4, picture, elements, k)));
        EXPECT_EQ(s.GetValuesPerElement(), k);
        ASSERT_EQ(s.GetElementCount(), 2);
        EXPECT_EQ(s.GetElement(0), (mgd::Element{1, 2, 3, 4, int16_t(k == 6 ? 5 : 0), int16_t(k == 6 ? 6 : 0)}));
        EXPECT_EQ(s.GetElement(1), (mgd::Element{-7, 8, 9, 10, int16_t(k == 6 ? -11 : 0), int16_t(k == 6 ? 12 : 0)}));
        // An index at or past the count, or below zero, yields a default-constructed element
        // instead of failing.
        EXPECT_EQ(s.GetElement(2), mgd::Element{});  // out of range: empty
        EXPECT_EQ(s.GetElement(-1), mgd::Element{});
    }
    CDIBSprite none;
    // An empty element block is valid and leaves the count at 0.
    ASSERT_TRUE(none.Decode(MakeMgd(mgd::kRaw, 5, 4, picture, {}, 4)));
    EXPECT_EQ(none.GetElementCount(), 0);
}

TEST(DIBSprite, FormatFieldAndHeaderChecks) {
    const std::vector<uint32_t> picture = TestPicture(5, 4);
    const std::vector<uint8_t> good = MakeMgd(mgd::kRaw, 5, 4, picture);
    // The 16-bit field at offset 6 refuses exactly the values 2 to 5. For example, 3 fails and
    // 0xFFFF passes.
    for (uint16_t format : {0, 1, 2, 3, 4, 5, 6, 0xFFFF}) {
        std::vector<uint8_t> f = good;
        byteio::Put16(&f[6], format);
        CDIBSprite s;
        EXPECT_EQ(s.Decode(f), format < 2 || format > 5) << format;
    }
}

// Every case must fail without reading or writing outside a buffer (the
// sanitizer build checks the "outside" part).
TEST(DIBSprite, HostileFilesFail) {
    const std::vector<uint32_t> picture = TestPicture(5, 4);
    using Mutate = void (*)(std::vector<uint8_t>&);
    struct Case {
        const char* what;
        mgd::Encoding enc;
        Mutate mutate;
    };
    // The offsets follow this file layout. Width and height are 16-bit values at 12 and 14 (a
    // 32-bit write at 12 sets both), the encoding is at 24, the data size at 92 and the data at
    // 96. The element count and value count sit 12 and 10 bytes from the end.
    const Case cases[] = {
        {"header cut short", mgd::kRaw, [](std::vector<uint8_t>& f) { f.resize(50); }},
        {"0 x 0 picture", mgd::kRaw, [](std::vector<uint8_t>& f) { byteio::Put32(&f[12], 0); }},
        {"0 wide", mgd::kSgd, [](std::vector<uint8_t>& f) { byteio::Put16(&f[12], 0); }},
        {"65535 x 65535 picture", mgd::kSgd, [](std::vector<uint8_t>& f) { byteio::Put32(&f[12], 0xFFFFFFFF); }},
        {"unknown encoding", mgd::kRaw, [](std::vector<uint8_t>& f) { byteio::Put16(&f[24], 3); }},
        {"raw size past the file", mgd::kRaw, [](std::vector<uint8_t>& f) { byteio::Put32(&f[92], 0x7FFFFFFF); }},
        {"raw data without element block", mgd::kRaw, [](std::vector<uint8_t>& f) { f.resize(96 + 80); }},
        {"element block cut short", mgd::kRaw, [](std::vector<uint8_t>& f) { f.pop_back(); }},
        {"element count past the end", mgd::kSgd,
         [](std::vector<uint8_t>& f) { byteio::Put16(&f[f.size() - 8 - 4], 0xFFFF); }},
        {"K = 5", mgd::kRaw, [](std::vector<uint8_t>& f) { byteio::Put16(&f[f.size() - 8 - 2], 5); }},
        {"K = 0", mgd::kPng, [](std::vector<uint8_t>& f) { byteio::Put16(&f[f.size() - 8 - 2], 0); }},
        {"SGD cut inside its codes", mgd::kSgd, [](std::vector<uint8_t>& f) { f.resize(96 + 10); }},
        {"PNG stream cut short", mgd::kPng, [](std::vector<uint8_t>& f) { f.resize(96 + 60); }},
        {"PNG without signature", mgd::kPng, [](std::vector<uint8_t>& f) { f[96] = 0; }},
        {"PNG with a broken chunk", mgd::kPng, [](std::vector<uint8_t>& f) { f[96 + 40] ^= 0x55; }},
        {"PNG larger than the header says", mgd::kPng, [](std::vector<uint8_t>& f) { byteio::Put16(&f[12], 4); }},
        {"PNG smaller than the header says", mgd::kPng, [](std::vector<uint8_t>& f) { byteio::Put16(&f[14], 9); }},
    };
    // Each case starts from a freshly encoded good file, so mutations never accumulate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> f = MakeMgd(c.enc, 5, 4, picture);
        c.mutate(f);
        CDIBSprite s;
        EXPECT_FALSE(s.Decode(f));
    }
}

TEST(DIBSprite, RawDataShorterThanThePictureLeavesTheRestClear) {
    const std::vector<uint32_t> picture = TestPicture(5, 4);
    // Eight bytes hold only the first two pixels of the 20.
    std::vector<uint8_t> data(8);
    byteio::Put32(&data[0], picture[0]);
    byteio::Put32(&data[4], picture[1]);
    CDIBSprite s;
    // The file is built directly, because MakeMgd would encode the full picture.
    ASSERT_TRUE(s.Decode(mgd::BuildFile(5, 4, mgd::kRaw, data, std::vector<mgd::Element>{}, 4)));
    EXPECT_EQ(s.GetBits()[1], picture[1]);
    // Every pixel past the supplied data must read back as 0, not as leftover memory.
    for (int i = 2; i < 20; ++i) EXPECT_EQ(s.GetBits()[i], 0u);
}

TEST(DIBSprite, PngColourTypes) {
    // RGB without alpha: the stored alpha is 0 everywhere.
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> stream = WritePng(2, 2, PNG_COLOR_TYPE_RGB, rgb);
    CDIBSprite s;
    ASSERT_TRUE(s.Decode(mgd::BuildFile(2, 2, mgd::kPng, stream, std::vector<mgd::Element>{}, 4)));
    // Pixels pack as A<<24 | R<<16 | G<<8 | B. The first RGB triple 1, 2, 3 gives 0x00010203, and
    // the fourth (10, 11, 12) gives 0x000A0B0C.
    EXPECT_EQ(s.GetBits()[0], 0x00010203u);
    EXPECT_EQ(s.GetBits()[3], 0x000A0B0Cu);

    // Grey with alpha: grey becomes R = G = B, alpha is kept.
    stream = WritePng(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, {7, 200, 9, 100});
    ASSERT_TRUE(s.Decode(mgd::BuildFile(2, 1, mgd::kPng, stream, std::vector<mgd::Element>{}, 4)));
    // Grey 7 with alpha 200 (0xC8) becomes 0xC8 followed by 07 three times.
    EXPECT_EQ(s.GetBits()[0], 0xC8070707u);

    // Palette pictures are refused.
    stream = WritePng(2, 1, PNG_COLOR_TYPE_PALETTE, {0, 1});
    // The same sprite object is reused, so refusal must work after earlier successful decodes.
    EXPECT_FALSE(s.Decode(mgd::BuildFile(2, 1, mgd::kPng, stream, std::vector<mgd::Element>{}, 4)));
}

TEST(DIBSprite, ElementBlockFollowsThePngStream) {
    // The size field is ignored for PNG data: the elements start where the
    // stream's last chunk ends.
    const std::vector<uint32_t> picture = TestPicture(5, 4);
    std::vector<uint8_t> f = MakeMgd(mgd::kPng, 5, 4, picture, {{1, 1, 2, 2, 0, 0}}, 4);
    // A size of 3 would put the element block inside the PNG stream if the decoder trusted it.
    // Decoding succeeds only because the end of the stream is used instead.
    byteio::Put32(&f[92], 3);
    CDIBSprite s;
    ASSERT_TRUE(s.Decode(f));
    EXPECT_EQ(s.GetElement(0), (mgd::Element{1, 1, 2, 2, 0, 0}));
}

TEST(DIBSprite, CreateInitSprtInfoAndNames) {
    CDIBSprite s;
    ASSERT_TRUE(s.Create(30, 20));
    EXPECT_EQ(s.GetElementCount(), 1);
    EXPECT_EQ(s.GetValuesPerElement(), 4);
    // Create makes one element spanning the whole 30 × 20 picture, with 4 values per element.
    EXPECT_EQ(s.GetElement(0), (mgd::Element{0, 0, 30, 20, 0, 0}));
    // The first argument is the element count and the second the values per element: 3 values is
    // refused and 6 is accepted.
    EXPECT_FALSE(s.InitSprtInfo(3, 3));
    EXPECT_TRUE(s.InitSprtInfo(3, 6));
    EXPECT_EQ(s.GetElementCount(), 3);
    EXPECT_STREQ(s.GetClassName(), "CDIBSprite");

    CDIBSprite a, b;
    a.SetTempName();
    b.SetTempName();
    // A temporary name is 10 characters, "OV" followed by 8 characters. The strspn check below
    // requires all 8 to be lowercase hex digits.
    EXPECT_EQ(std::strlen(a.GetName()), 10u);
    EXPECT_EQ(std::strncmp(a.GetName(), "OV", 2), 0);
    // Two sprites named one after the other must get different names.
    EXPECT_STRNE(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetName() + std::strspn(a.GetName() + 2, "0123456789abcdef") + 2, a.GetName() + 10);
}

TEST(DIBSprite, VertexRecordsFromElements) {
    CDIBSprite s;
    ASSERT_TRUE(s.Create(64, 64));
    ASSERT_TRUE(s.InitSprtInfo(1, 4));
    *s.GetElementPtr(0) = {10, 20, 8, 6, 0, 0};
    VertexSet v;
    s.SetVertex(v, 0, 100, 50, 0xFF112233);
    // The element {10, 20, 8, 6} placed at (100, 50) spans 100..107 and 50..55, since the far
    // corner is origin + size − 1. Corners run top-left, top-right, bottom-right, bottom-left, and
    // u and v follow the same pattern from the element's origin.
    const int16_t x[4] = {100, 107, 107, 100}, y[4] = {50, 50, 55, 55};
    const int16_t u[4] = {10, 17, 17, 10}, vv[4] = {20, 20, 25, 25};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.x[i], x[i]);
        EXPECT_EQ(v.y[i], y[i]);
        EXPECT_EQ(v.u[i], u[i]);
        EXPECT_EQ(v.v[i], vv[i]);
        EXPECT_EQ(v.z[i], 0);
    }
    EXPECT_EQ(v.value, 0xFF112233u);

    // Stretching to 16 × 12 at (0, 0) moves only the positions, to 0..15 and 0..11. The texture
    // coordinates stay those of the element.
    s.SetStretchVertex(v, 0, 0, 0, 16, 12, 0xFFFFFFFF);
    const int16_t sx[4] = {0, 15, 15, 0}, sy[4] = {0, 0, 11, 11};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.x[i], sx[i]);
        EXPECT_EQ(v.y[i], sy[i]);
        EXPECT_EQ(v.u[i], u[i]);
        EXPECT_EQ(v.v[i], vv[i]);
    }
}

// The failure texts go to the execution trace in the engine's encoding.
TEST(DIBSprite, FailureTextsInTheTrace) {
    restest::TempDir dir;
    // A dump with no folder comes before InitTrace, so the log read later holds only this test's
    // entries.
    DumpTrace(nullptr);
    ASSERT_TRUE(InitTrace());
    CDIBSprite s;
    std::vector<uint8_t> f = MakeMgd(mgd::kRaw, 5, 4, TestPicture(5, 4));
    // Format value 3 is one of the refused values, which triggers the first failure text.
    byteio::Put16(&f[6], 3);
    EXPECT_FALSE(s.Decode(f));
    f = MakeMgd(mgd::kSgd, 5, 4, TestPicture(5, 4));
    // 7 values per element is refused, which triggers the second failure text.
    byteio::Put16(&f[f.size() - 8 - 2], 7);
    EXPECT_FALSE(s.Decode(f));
    ASSERT_TRUE(DumpTrace(dir.Folder().c_str()));
    const std::vector<uint8_t> log = restest::ReadFile(dir.Path("OVLog.txt"));
    const std::string text(log.begin(), log.end());
    // The log is searched as raw bytes in the engine's encoding, with no conversion. Each of the
    // two sequences must appear somewhere in it.
    EXPECT_NE(text.find("\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x83\x47\x83\x89\x81\x5b"), std::string::npos);
    EXPECT_NE(text.find("\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x97\x76\x91\x66\x90\x94\x83\x47\x83\x89\x81\x5b"),
              std::string::npos);
}

}  // namespace

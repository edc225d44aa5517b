// Glyph drawing over the installed Japanese gothic, Shift-JIS conversion, and
// a rendered line of Japanese text written as a PNG for a person to look at.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "image/DIBImage.h"
#include "image/ImageTestUtil.h"
#include "platform/Font.h"
#include "platform/Sjis.h"

using imgtest::At;
using imgtest::Make;

namespace {

// The face name in UTF-8; S converts it when a Shift-JIS spelling is needed.
const char* const kGothic = "ＭＳ ゴシック";

// Converts a UTF-8 literal to the Shift-JIS bytes that DrawString and BeginDrawString receive in
// these tests.
std::string S(const char* utf8) { return plat::Sjis::FromUtf8(utf8); }

// Writes a 32-bit image as an 8-bit RGBA PNG. Returns false if the file cannot be opened or libpng
// reports an error.
bool WritePng(const CDIBImage& img, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on a write error; the structs are destroyed and the file closed
    // before returning false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, uint32_t(img.GetWidth()), uint32_t(img.GetHeight()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Pixels are held as 0xAARRGGBB words, which on a little-endian machine sit in memory as B, G,
    // R, A; libpng swaps red and blue to write RGBA.
    png_set_bgr(png);
    for (int y = 0; y < img.GetHeight(); ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(img.GetBits() + size_t(y) * img.GetWidth()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The fclose result is returned, so a failed final flush also counts as failure.
    return std::fclose(f) == 0;
}

// Lead bytes lie in 0x81..0x9F and 0xE0..0xFC; 0x80, 0xA0..0xDF and ASCII stand alone.
TEST(SjisTest, LeadBytesAndConversion) {
    EXPECT_TRUE(plat::Sjis::IsLeadByte(0x81));
    EXPECT_TRUE(plat::Sjis::IsLeadByte(0x9F));
    EXPECT_TRUE(plat::Sjis::IsLeadByte(0xE0));
    EXPECT_TRUE(plat::Sjis::IsLeadByte(0xFC));
    EXPECT_FALSE(plat::Sjis::IsLeadByte(0x80));
    EXPECT_FALSE(plat::Sjis::IsLeadByte(0xA0));
    EXPECT_FALSE(plat::Sjis::IsLeadByte(0xDF));  // half-width katakana are single bytes
    EXPECT_FALSE(plat::Sjis::IsLeadByte('A'));
    struct Case { uint32_t code; char32_t cp; };
    // Codes above 0xFF are lead-trail pairs; the cases expecting 0 are codes that have no mapping.
    for (Case c : {Case{'A', U'A'}, {0x82A0, U'あ'}, {0x8140, U'\u3000'}, {0x889F, U'亜'}, {0xB1, U'ｱ'},
                   {0x815F, U'＼'}, {0x8160, U'～'}, {0x8540, 0}, {0xFFFF, 0}}) {
        EXPECT_EQ(plat::Sjis::ToUnicode(c.code), c.cp) << std::hex << c.code;
    }
    const std::string text = "日本語のテキスト、ｶﾀｶﾅ。";
    // A round trip through Shift-JIS keeps text that mixes kanji, kana, punctuation and half-width
    // katakana.
    EXPECT_EQ(plat::Sjis::ToUtf8(plat::Sjis::FromUtf8(text)), text);
    EXPECT_EQ(S("あ"), "\x82\xA0");
}

// Every test starts from a 200 × 60 opaque black image with the gothic open at size 24, weight
// 400; SetUp fails with the message if the face cannot be opened.
class TextTest : public testing::Test {
protected:
    void SetUp() override {
        img = Make(200, 60, 0xFF000000u);
        ASSERT_TRUE(img->BeginDrawString(kGothic, 24, 400, false, false, false, 0))
            << "the Japanese gothic (fonts-ipafont-gothic) is not installed";
    }
    std::unique_ptr<CDIBImage> img;
};

TEST_F(TextTest, FaceResolvesToTheJapaneseGothic) {
    auto font = plat::Font::Open(kGothic, 24, 400, false);
    ASSERT_NE(font, nullptr);
    // canonical resolves links, so the check sees the real font file name.
    const std::string file = std::filesystem::canonical(font->FilePath()).string();
    EXPECT_NE(file.find("ipag.ttf"), std::string::npos) << file;
    EXPECT_GT(font->Ascent(), 15);
    EXPECT_LT(font->Ascent(), 24);
    EXPECT_EQ(font->Height(), 24);  // a positive height is the cell height
    // Full-width characters advance a whole em, half-width ones half of it.
    const int full = img->GetCharAdvance(0x82A0), half = img->GetCharAdvance('A');
    EXPECT_GT(full, 0);
    EXPECT_EQ(half * 2, full);
    // The Shift-JIS spelling of the face name works too, and shares the font.
    CDIBImage other;
    EXPECT_TRUE(other.BeginDrawString(S(kGothic).c_str(), 24, 400, false, false, false, 0));
}

// HideFamiliesForTest makes the named families invisible to font lookup, and StandIn reports which
// face replaced a requested one.
TEST_F(TextTest, AMissingGothicFallsBackToAnotherFaceWithTheCharacters) {
    struct Case {
        std::vector<std::string> hidden;
        const char* notFile;  // the stand-in is not this file
    };
    // Without IPAGothic another installed Japanese face stands in (here the
    // proportional IPA gothic); without either, any face with kana and kanji.
    const Case cases[] = {{{"IPAGothic"}, "ipag.ttf"}, {{"IPAGothic", "IPAPGothic"}, "ipagp.ttf"}};
    for (const Case& c : cases) {
        plat::Font::HideFamiliesForTest(c.hidden);
        auto font = plat::Font::Open(kGothic, 24, 400, false);
        const std::string standIn = plat::Font::StandIn(kGothic);
        // Open may fail only when both IPA families are hidden.
        if (!font) {
            // Only when no installed face at all has the characters.
            EXPECT_EQ(c.hidden.size(), 2u) << "IPAPGothic comes with the gothic package";
            continue;
        }
        EXPECT_FALSE(standIn.empty());
        for (const std::string& h : c.hidden) EXPECT_NE(standIn, h);
        EXPECT_EQ(std::filesystem::path(font->FilePath()).filename().string().find(c.notFile), std::string::npos);
        EXPECT_GT(font->GetGlyph(U'あ').width, 0) << standIn;
        EXPECT_GT(font->GetGlyph(U'漢').width, 0) << standIn;
        CDIBImage other;
        EXPECT_TRUE(other.BeginDrawString(kGothic, 24, 400, false, false, false, 0));
    }
    // Clearing the hidden list brings the real face back, and StandIn reports none.
    plat::Font::HideFamiliesForTest({});
    EXPECT_EQ(plat::Font::StandIn(kGothic), "");
    auto font = plat::Font::Open(kGothic, 24, 400, false);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(plat::Font::StandIn(kGothic), "") << "the gothic itself again";
    // A face name of no game face is found as it is or not at all.
    plat::Font::HideFamiliesForTest({"IPAGothic"});
    EXPECT_EQ(plat::Font::Open("No Such Face Anywhere", 24, 400, false), nullptr);
    // Restores every family for later tests.
    plat::Font::HideFamiliesForTest({});
}

TEST_F(TextTest, CoverageBecomesBoostedOpacity) {
    // White on black: every drawn pixel shows the opacity of its coverage.
    auto font = plat::Font::Open(kGothic, 24, 400, false);
    const plat::Glyph& g = font->GetGlyph(U'驚');
    ASSERT_GT(g.width, 0);
    img->DrawString(10, 10, 0xFFFFFFFFu, S("驚").c_str());
    // Coverage runs 0..64. Zero stays transparent, values below 48 map to w * 4 + 63, and 48 or
    // more is fully opaque; for example 16 gives 127.
    auto opacity = [](int w) { return w == 0 ? 0 : w < 48 ? w * 4 + 63 : 255; };
    EXPECT_EQ(opacity(1), 67);
    EXPECT_EQ(opacity(16), 127);
    EXPECT_EQ(opacity(47), 251);
    EXPECT_EQ(opacity(48), 255);
    int partial = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const int w = g.coverage[size_t(y) * g.width + x];
            ASSERT_LE(w, 64);
            partial += w > 0 && w < 48;
            // A glyph pixel lands at pen x + originX + x and pen y + Ascent - originY + y.
            const uint32_t p = At(*img, 10 + g.originX + x, 10 + font->Ascent() - g.originY + y);
            const uint32_t a = uint32_t(opacity(w));
            // White text on black makes each channel equal to the opacity, with alpha forced to
            // 255.
            ASSERT_EQ(p, w ? 0xFF000000u | a << 16 | a << 8 | a : 0xFF000000u) << x << "," << y;
        }
    EXPECT_GT(partial, 0);  // anti-aliased edges exist
    // On a coloured background: (A * c + d * (255 - A)) / 255 per channel.
    auto blue = Make(60, 40, 0xFF204080u);
    blue->BeginDrawString(kGothic, 24, 400, false, false, false, 0);
    blue->DrawString(5, 5, 0x80FF8000u, S("驚").c_str());  // the colour's alpha is not used
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const uint32_t w = g.coverage[size_t(y) * g.width + x];
            if (!w) continue;
            const uint32_t A = uint32_t(opacity(int(w)));
            // Blue has text channel 0, so only the background term remains there. For A = 127, red
            // is (127 * 255 + 0x20 * 128) / 255 = 143.
            const uint32_t expect = 0xFF000000u | ((A * 0xFF + 0x20 * (255 - A)) / 255) << 16 |
                                    ((A * 0x80 + 0x40 * (255 - A)) / 255) << 8 | ((0x80 * (255 - A)) / 255);
            ASSERT_EQ(At(*blue, 5 + g.originX + x, 5 + font->Ascent() - g.originY + y), expect);
        }
}

TEST_F(TextTest, SpacesOnlyAdvance) {
    auto before = imgtest::Clone(*img);
    // Two ASCII spaces, the full-width space 0x8140 and one more space: all advance the pen, none
    // draws.
    img->DrawString(0, 0, 0xFFFFFFFFu, "  \x81\x40 ");
    EXPECT_TRUE(imgtest::SamePixels(*img, *before));
    // " 　A" draws the A where "A" drawn two advances further right would be.
    auto a = Make(200, 60, 0xFF000000u), b = Make(200, 60, 0xFF000000u);
    a->BeginDrawString(kGothic, 24, 400, false, false, false, 0);
    b->BeginDrawString(kGothic, 24, 400, false, false, false, 0);
    a->DrawString(3, 4, 0xFFFFFFFFu, " \x81\x40" "A");
    b->DrawString(3 + img->GetCharAdvance(' ') + img->GetCharAdvance(0x8140), 4, 0xFFFFFFFFu, "A");
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
    // The full-width space advances exactly twice an ASCII space.
    EXPECT_EQ(img->GetCharAdvance(0x8140), 2 * img->GetCharAdvance(' '));
}

// On a fully transparent surface every pixel must stay 0 or become alpha 255, at weight 700.
TEST_F(TextTest, DrawnPixelsBecomeOpaque) {
    auto clear = Make(100, 40, 0x00000000u);
    clear->BeginDrawString(kGothic, 24, 700, false, false, false, 0);
    clear->DrawString(2, 2, 0xFF00FF00u, S("文字").c_str());
    int opaque = 0;
    for (int i = 0; i < 100 * 40; ++i) {
        const uint32_t p = clear->GetBits()[i];
        ASSERT_TRUE(p == 0 || (p >> 24) == 255) << std::hex << p;
        opaque += p != 0;
    }
    EXPECT_GT(opaque, 50);
}

TEST_F(TextTest, ShadowIsDrawnFirst) {
    auto a = imgtest::Clone(*img), b = imgtest::Clone(*img), c = imgtest::Clone(*img);
    for (auto* s : {a.get(), b.get(), c.get()}) s->BeginDrawString(kGothic, 24, 400, false, false, false, 0);
    const std::string t = S("影の字");
    // The arguments are position, shadow offset, text colour and shadow colour.
    a->DrawStringS(10, 10, 2, 2, 0xFFFFFFFFu, 0xFF400000u, t.c_str(), 0, 0);
    b->DrawString(12, 12, 0xFF400000u, t.c_str());
    b->DrawString(10, 10, 0xFFFFFFFFu, t.c_str());
    c->DrawString(10, 10, 0xFFFFFFFFu, t.c_str());
    c->DrawString(12, 12, 0xFF400000u, t.c_str());
    // DrawStringS must equal the shadow drawn first and the text over it; the reverse order gives
    // a different image.
    EXPECT_TRUE(imgtest::SamePixels(*a, *b));
    EXPECT_FALSE(imgtest::SamePixels(*a, *c));
}

TEST_F(TextTest, NoFontDrawsNothing) {
    auto before = imgtest::Clone(*img);
    // After EndDrawString every drawing call does nothing, and a failed BeginDrawString leaves no
    // font either.
    img->EndDrawString();
    EXPECT_FALSE(img->HasFont());
    img->DrawString(0, 0, 0xFFFFFFFFu, "ABC");
    img->DrawStringS(0, 0, 1, 1, 0xFFFFFFFFu, 0xFF000000u, "ABC");
    img->DrawString2(0, 0, 0xFFFFFFFFu, "ABC");
    EXPECT_TRUE(imgtest::SamePixels(*img, *before));
    EXPECT_FALSE(img->BeginDrawString("No Such Face Anywhere", 24, 400, false, false, false, 0));
    EXPECT_FALSE(img->HasFont());
    img->DrawString(0, 0, 0xFFFFFFFFu, "ABC");
    EXPECT_TRUE(imgtest::SamePixels(*img, *before));
    // An image with neither pixels nor a font must also accept the call and draw nothing.
    CDIBImage never;
    never.DrawString(0, 0, 0xFFFFFFFFu, "ABC");
}

TEST_F(TextTest, TextOutsideTheSurfaceIsClipped) {
    const std::string t = S("端の文字列ABC");
    // There are no assertions. The test passes if text far outside the surface, up to x =
    // 2000000000, draws without failing.
    for (auto [x, y] : {std::pair{-30, -10}, {190, 50}, {-100000, 0}, {0, 100000}, {2000000000, 5}})
        img->DrawStringS(x, y, 2, 2, 0xFFFFFFFFu, 0xFF000000u, t.c_str());
    img->DrawString2(-5, 40, 0xFFFFFFFFu, t.c_str());
    img->DrawString(0, 0, 0xFFFFFFFFu, "\x82");  // a lead byte without its trail byte ends the text
}

TEST_F(TextTest, DrawString2BreaksLinesAndBlendsFlat) {
    auto a = Make(120, 80, 0xFF000000u);
    a->BeginDrawString(kGothic, 24, 400, false, false, false, 0);
    // "\r\n" counts as a single line break, and each touched pixel is blended flatly with the
    // colour's alpha.
    a->DrawString2(4, 4, 0x80FFFFFFu, S("上\r\n下").c_str());
    int blended = 0, top = 0, bottom = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint32_t p = At(*a, x, y);
            // Every touched pixel: (255 * 128 + 0) >> 8 = 127, no coverage weighting.
            ASSERT_TRUE(p == 0xFF000000u || p == 0xFF7F7F7Fu) << std::hex << p;
            if (p == 0xFF7F7F7Fu) {
                ++blended;
                (y < 4 + 24 ? top : bottom)++;
            }
        }
    EXPECT_GT(top, 20);
    EXPECT_GT(bottom, 20);  // the second line is a line height further down
}

// Renders several lines to a PNG under NOVEL_BIN_DIR/test-output/image for a person to inspect;
// only the file writing is asserted.
TEST(TextPictureTest, JapaneseLineWithShadowAsPng) {
    auto img = Make(800, 120, 0xFF303848u);
    // A gradient so that the blending over colour shows.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 800; ++x) img->GetBits()[y * 800 + x] = 0xFF000000u | uint32_t(x * 255 / 800) << 16 | 0x3048;
    ASSERT_TRUE(img->BeginDrawString(kGothic, 24, 400, false, false, false, 0));
    img->DrawStringS(16, 12, 2, 2, 0xFFFFFFFFu, 0xFF000000u,
                     S("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。").c_str(), 0, 0);
    img->DrawStringS(16, 44, 2, 2, 0xFFFFE0A0u, 0xFF202020u, S("「ｶﾀｶﾅ」とABC 123、漢字・ひらがな！？").c_str());
    ASSERT_TRUE(img->BeginDrawString(kGothic, 16, 700, false, false, false, 0));
    img->DrawStringS(16, 80, 1, 1, 0xFFFFFFFFu, 0xFF000000u, S("太字 16 ピクセル：選択肢を選んでください").c_str());
    img->BeginDrawString(kGothic, 16, 400, false, true, false, 0);
    img->DrawString2(480, 80, 0xC0FFFFFFu, S("下線付き\n二行目").c_str());
    const std::filesystem::path dir = std::filesystem::path(NOVEL_BIN_DIR) / "test-output" / "image";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "drawstring.png").string();
    ASSERT_TRUE(WritePng(*img, path));
    // The start of the first line four times enlarged, to judge the anti-aliasing.
    auto crop = Make(240, 36, 0), zoom = Make(960, 144, 0);
    // Takes 240 × 36 pixels from (12, 8), just above and left of the first line's pen at (16, 12).
    img->Copy(crop.get(), 0, 0, 12, 8, 240, 36);
    VertexSet v;
    // 960 × 144 is four times the crop. The step (239 + 1) * 65536 / 960 = 16384 makes each source
    // pixel a 4 × 4 block.
    crop->SetStretchVertex(v, 0, 0, 960, 144, 0xFFFFFFFFu);
    crop->StretchBltCopy(zoom.get(), v, false);
    ASSERT_TRUE(WritePng(*zoom, (dir / "drawstring-zoom.png").string()));
    std::printf("text picture: %s\n", path.c_str());
}

}  // namespace

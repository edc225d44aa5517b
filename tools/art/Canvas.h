/*
 * Pixel helpers blend colours with straight alpha: Over composites with a coverage factor, and Mix
 * interpolates per channel. Canvas uses them to rasterise rounded gradient boxes, discs and arrows
 * onto a 32-bit CDIBImage it owns, turning a signed distance into coverage for anti-aliasing. Text
 * goes through the image's string drawing, converted from UTF-8 to Shift-JIS, and only between
 * BeginText and EndText. WriteMgd encodes a canvas as PNG data inside an MGD file with its element
 * list and writes it to disk. HitMap keeps an 800 × 600 byte grid of region numbers and serialises
 * it as an 8-bit grey-palette BMP.
 */
#pragma once
// Drawing helpers of the system screens' pictures (tools/art and the demo's
// generators): a
// surface with anti-aliased rounded boxes, gradients and text in the game's
// font, sprite atlases with element lists, MGD and 8-bit hit-map writers.
// Everything is deterministic: the same calls give the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/ByteIO.h"
#include "image/DIBImage.h"
#include "platform/Sjis.h"
#include "resource/MgdFormat.h"

namespace gen {

// Alpha goes in the top byte and only the low 24 bits of rgb are kept, e.g. Argb(110, 0xFF123456)
// gives 0x6E123456.
inline uint32_t Argb(int a, uint32_t rgb) { return uint32_t(a) << 24 | (rgb & 0xFFFFFF); }

// Straight-alpha "over" of one colour with coverage onto a pixel.
inline void Over(uint32_t& d, uint32_t s, float cover) {
    // Source alpha is scaled by coverage clamped to 0..1; shapes pass 0.5 - d, so a pixel centre
    // lying exactly on an edge gets half coverage.
    const float sa = float(s >> 24) / 255.0f * std::clamp(cover, 0.0f, 1.0f);
    // A transparent source or zero coverage leaves the destination pixel untouched.
    if (sa <= 0) return;
    const float da = float(d >> 24) / 255.0f;
    // Standard over: with sa 0.5 onto an opaque pixel (da 1), oa = 0.5 + 1 × 0.5 = 1.
    const float oa = sa + da * (1 - sa);
    uint32_t out = uint32_t(std::lround(oa * 255)) << 24;
    for (int sh = 0; sh < 24; sh += 8) {
        const float sc = float((s >> sh) & 255), dc = float((d >> sh) & 255);
        // Each channel is weighted by its alpha and divided by the result alpha, so stored colours
        // stay un-premultiplied; a fully transparent result gets black channels.
        const float oc = oa > 0 ? (sc * sa + dc * da * (1 - sa)) / oa : 0;
        out |= uint32_t(std::clamp(std::lround(oc), 0L, 255L)) << sh;
    }
    d = out;
}

// All four bytes are interpolated, alpha included; t 0 gives a, t 1 gives b, and channels 0 and
// 200 at t 0.25 give 50. Results are clamped, so t outside 0..1 saturates.
inline uint32_t Mix(uint32_t a, uint32_t b, float t) {
    uint32_t c = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const float x = float((a >> sh) & 255), y = float((b >> sh) & 255);
        c |= uint32_t(std::clamp(std::lround(x + (y - x) * t), 0L, 255L)) << sh;
    }
    return c;
}

class Canvas {
public:
    Canvas(int w, int h) : mW(w), mH(h) {
        mImage.Create(w, h);
        // The canvas starts as transparent black everywhere, so Over onto it yields the drawn
        // colour with its own alpha.
        std::fill_n(mImage.GetBits(), size_t(w) * size_t(h), 0u);
    }
    int W() const { return mW; }
    int H() const { return mH; }
    uint32_t* Bits() { return mImage.GetBits(); }
    // There is no bounds check: callers must keep x in 0..W-1 and y in 0..H-1.
    uint32_t& At(int x, int y) { return Bits()[size_t(y) * size_t(mW) + size_t(x)]; }
    CDIBImage& Image() { return mImage; }

    // Rounded box with a vertical gradient fill and an optional outline.
    void Box(int x0, int y0, int w, int h, float r, uint32_t fill, uint32_t fill2, uint32_t line = 0) {
        // Both loops are clipped to the canvas, so a box partly off the surface is drawn only
        // where it overlaps.
        for (int y = std::max(y0, 0); y < std::min(y0 + h, mH); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + w, mW); ++x) {
                const float cx = float(x) + 0.5f - (float(x0) + float(w) / 2);
                const float cy = float(y) + 0.5f - (float(y0) + float(h) / 2);
                // Signed distance to a rounded rectangle: negative inside, 0 on the edge. For w =
                // h = 20 and r = 4, the corner pixel centre has cx = cy = -9.5, qx = qy = 3.5 and
                // d ≈ 4.95 - 4 = 0.95, so its coverage is below 0 and it stays empty.
                const float qx = std::fabs(cx) - (float(w) / 2 - r), qy = std::fabs(cy) - (float(h) / 2 - r);
                const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                                std::min(std::max(qx, qy), 0.0f) - r;
                // t runs from 0 on the top row to 1 on the bottom row; the max keeps a one-row box
                // from dividing by zero.
                const float t = float(y - y0) / float(std::max(h - 1, 1));
                uint32_t& p = At(x, y);
                Over(p, Mix(fill, fill2, t), 0.5f - d);
                // The outline is a band centred one pixel inside the edge (d = -1): it is fully
                // covered where |d + 1| ≤ 0.1 and fades out by |d + 1| = 1.1.
                if (line) Over(p, line, 0.5f - (std::fabs(d + 1.0f) - 0.6f));
            }
    }
    // A disc (anti-aliased).
    void Disc(float cx, float cy, float r, uint32_t color) {
        // The scan covers the disc's bounding square plus a one-pixel margin for the anti-aliased
        // rim, clipped to the canvas.
        for (int y = std::max(int(cy - r) - 1, 0); y <= std::min(int(cy + r) + 1, mH - 1); ++y)
            for (int x = std::max(int(cx - r) - 1, 0); x <= std::min(int(cx + r) + 1, mW - 1); ++x) {
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - r;
                Over(At(x, y), color, 0.5f - d);
            }
    }
    // A filled triangle pointing left (dir -1) or right (dir 1) inside (x, y, w, h).
    void Arrow(int x0, int y0, int w, int h, int dir, uint32_t color) {
        // These loops are not clipped and At does not check bounds, so the whole rectangle must
        // lie inside the canvas.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const float u = (float(x) + 0.5f - float(x0)) / float(w);
                // v is 0 on the middle row and 1 at the top and bottom edges.
                const float v = std::fabs((float(y) + 0.5f - float(y0)) / float(h) - 0.5f) * 2;
                const float along = dir > 0 ? 1 - u : u;  // 0 at the tip
                // A pixel is inside while v < along. With dir 1, along falls to 0 at the right
                // edge, so the triangle narrows to its tip there; the factor h / 2 turns the
                // difference into pixels.
                const float d = (v - along) * float(h) * 0.5f;
                Over(At(x, y), color, 0.5f - d);
            }
    }

    // Text in the game's font (UTF-8 in, drawn as Shift-JIS).
    bool BeginText(int height, int weight = 400, const char* face = "IPAGothic") {
        // mText records whether a drawing session is open, so Text does nothing and EndText skips
        // EndDrawString when BeginText failed.
        mText = mImage.BeginDrawString(face, height, weight, false, false, false, 0);
        return mText;
    }
    void EndText() {
        if (mText) mImage.EndDrawString();
        mText = false;
    }
    int TextWidth(const std::string& utf8) {
        const std::string s = plat::Sjis::FromUtf8(utf8);
        int width = 0;
        for (size_t k = 0; k < s.size(); ++k) {
            uint32_t code = uint8_t(s[k]);
            // A Shift-JIS lead byte is combined with its trail byte into one code, lead byte high;
            // a lead byte at the very end is measured alone.
            if (plat::Sjis::IsLeadByte(uint8_t(s[k])) && k + 1 < s.size()) code = code << 8 | uint8_t(s[++k]);
            width += mImage.GetCharAdvance(code);
        }
        return width;
    }
    void Text(int x, int y, uint32_t color, const std::string& utf8, uint32_t shadow = 0) {
        if (!mText) return;
        const std::string s = plat::Sjis::FromUtf8(utf8);
        // A nonzero shadow colour draws the text with a shadow offset by one pixel right and down.
        if (shadow) mImage.DrawStringS(x, y, 1, 1, color, shadow, s.c_str());
        else mImage.DrawString(x, y, color, s.c_str());
    }
    // Text centred in the box (x, y, w) with its top at y.
    void TextCentre(int x, int y, int w, uint32_t color, const std::string& utf8, uint32_t shadow = 0) {
        // Integer halving centres the text; text wider than w starts left of x.
        Text(x + (w - TextWidth(utf8)) / 2, y, color, utf8, shadow);
    }

private:
    int mW, mH;
    CDIBImage mImage;
    bool mText = false;
};

inline bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // An existing file is truncated; the result reflects the stream state after the write.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

// An MGD picture (PNG data) with its element list; none given: one element
// covering the picture.
inline bool WriteMgd(const std::string& dir, const std::string& name, Canvas& c,
                     std::vector<mgd::Element> elements = {}) {
    // With no elements given, a single element at the origin covers the picture, its size cast to
    // int16_t.
    if (elements.empty()) elements.push_back({0, 0, int16_t(c.W()), int16_t(c.H()), 0, 0});
    std::vector<uint8_t> data;
    if (!mgd::EncodePixels(mgd::kPng, c.Bits(), c.W(), c.H(), data)) return false;
    const auto file = mgd::BuildFile(c.W(), c.H(), mgd::kPng, data, elements, 4);
    if (!WriteFileBytes(dir + "/" + name + ".MGD", file)) return false;
    // One line per written file reports its name, size and byte count.
    std::printf("%s %dx%d %zu bytes\n", name.c_str(), c.W(), c.H(), file.size());
    return true;
}

// An 8-bit bottom-up 800 × 600 bitmap of region numbers (255: no region).
struct HitMap {
    static constexpr int W = 800, H = 600;
    // Every pixel starts as 255, meaning no region.
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(W) * H, 255);
    // Fill clips to the map and truncates region to a byte; a later fill overwrites earlier ones
    // where they overlap.
    void Fill(int x0, int y0, int w, int h, int region) {
        for (int y = std::max(y0, 0); y < std::min(y0 + h, H); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + w, W); ++x) px[size_t(y) * W + size_t(x)] = uint8_t(region);
    }
    bool Write(const std::string& path) const { return WriteFileBytes(path, Bytes()); }
    std::vector<uint8_t> Bytes() const {
        // Pixel data starts after the 14-byte file header, the 40-byte info header and 256 palette
        // entries of 4 bytes: 1078 bytes in.
        constexpr uint32_t kPixels = 14 + 40 + 256 * 4;
        std::vector<uint8_t> f(kPixels + size_t(W) * H, 0);
        f[0] = 'B';
        f[1] = 'M';
        // Header fields in order: file size, pixel offset, info header size, width, a positive
        // height (meaning bottom-up rows), one plane, 8 bits per pixel, image size and palette
        // entries used. Rows of 800 bytes are already multiples of 4, so no row padding is needed.
        byteio::Put32(&f[2], uint32_t(f.size()));
        byteio::Put32(&f[10], kPixels);
        byteio::Put32(&f[14], 40);
        byteio::Put32(&f[18], W);
        byteio::Put32(&f[22], H);
        byteio::Put16(&f[26], 1);
        byteio::Put16(&f[28], 8);
        byteio::Put32(&f[34], uint32_t(W * H));
        byteio::Put32(&f[46], 256);
        // Grey palette: entry i has i in each of its colour bytes.
        for (int i = 0; i < 256; ++i) byteio::Put32(&f[54 + 4 * size_t(i)], uint32_t(i * 0x010101));
        // Rows are written in reverse, so y 0 of px lands last in the file, as bottom-up storage
        // requires.
        for (int y = 0; y < H; ++y)
            std::copy_n(&px[size_t(y) * W], W, &f[kPixels + size_t(H - 1 - y) * W]);
        return f;
    }
};

}  // namespace gen

#pragma once
// The software surface: a 32-bit BGRA picture in memory (0xAARRGGBB values,
// straight alpha, rows top-down without gaps) with fills, copies, blends,
// quad-mapped ("Stretch") drawing, glyph drawing and a dirty region. In every
// blit the surface the call is made on is the source and the first argument
// the destination.
//
// Clipping: every drawing operation is limited to the destination's clip
// rectangle and its size; source rectangles are limited to the source
// surface, and quad samples that fall outside the source are not drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/VertexSet.h"
#include "platform/Platform.h"
#include "platform/Region.h"

namespace plat {
class Font;
}

class CDIBImage {
public:
    CDIBImage();
    virtual ~CDIBImage();
    CDIBImage(const CDIBImage&) = delete;
    CDIBImage& operator=(const CDIBImage&) = delete;

    virtual void Release();
    // Allocates width × height pixels (not cleared). Always true: a surface
    // whose allocation failed has no pixels (GetBits() is null) and every
    // drawing operation on it or onto it does nothing.
    virtual bool Create(int width, int height);

    // Dirty region; every operation does nothing while no region exists.
    virtual bool CreateRGN();
    virtual plat::Region* GetRGN();
    virtual void ClearRGN();
    virtual void MergeRGN(const plat::Region& other);
    virtual void FullRGN();
    // The bounding box of the four corners: (min x, min y, max x + 1, max y + 1).
    virtual void AddRGN(const VertexSet& v);
    // (left, top, right, bottom) with right and bottom excluded.
    virtual void AddRGN(const plat::Rect& rect);
    virtual void UpdateRegionData();
    virtual const std::vector<plat::Rect>* GetRegionData() const;

    // Text in Shift-JIS (code page 932). The face name may be UTF-8 or
    // Shift-JIS. Returns false (and the surface has no font) when the face
    // cannot be found; drawing without a font draws nothing.
    virtual bool BeginDrawString(const char* faceName, int height, int weight, bool italic,
                                 bool underline, bool strikeOut, int escapement);
    virtual void EndDrawString();
    virtual void DrawString(int x, int y, uint32_t color, const char* text, int unused1 = 0,
                            int unused2 = 0);
    // The text at (x + dx, y + dy) in the shadow colour, then at (x, y) in the colour.
    virtual void DrawStringS(int x, int y, int dx, int dy, uint32_t color, uint32_t shadowColor,
                             const char* text, int unused1 = 0, int unused2 = 0);
    // Multi-line text ("\n" or "\r\n" break lines), every touched pixel blended
    // with the colour's alpha.
    virtual void DrawString2(int x, int y, uint32_t color, const char* text);

    virtual void FillFull(uint32_t color);
    virtual void FillBox(uint32_t color, int x, int y, int w, int h);
    virtual void FillAlpha(uint8_t alpha);
    // Called on the destination: every pixel of the quad := v.value.
    virtual void StretchFillBox(const VertexSet& v);

    // Pixels copied unchanged into `dest` at (x, y) from (sx, sy), w × h, clipped.
    virtual void Copy(CDIBImage* dest, int x, int y, int sx, int sy, int w, int h);
    // Vertex-record forms of the rectangle blits: destination corner 0, source
    // texture coordinate 0, width u[1] - u[0] + 1, height v[3] - v[0] + 1, colour v.value.
    virtual void Copy(CDIBImage* dest, const VertexSet& v);
    // All pixels, row by row from the top, into the caller's block of
    // width × height × 4 bytes.
    virtual void Copy(void* memory);
    virtual void StretchBltCopy(CDIBImage* dest, const VertexSet& v, bool bilinear);
    virtual void BltBlend(CDIBImage* dest, int x, int y, int sx, int sy, int w, int h, uint32_t color);
    virtual void BltBlend(CDIBImage* dest, const VertexSet& v);
    virtual void StretchBltBlend(CDIBImage* dest, const VertexSet& v, bool bilinear);
    // As StretchBltBlend, the tint darkened per pixel by the corners' z (0..255).
    virtual void StretchBltBlendShadow(CDIBImage* dest, const VertexSet& v, bool bilinear);
    virtual void BltFast(CDIBImage* dest, int x, int y, int sx, int sy, int w, int h, uint32_t color);
    virtual void BltFast(CDIBImage* dest, const VertexSet& v);
    virtual void StretchBltFast(CDIBImage* dest, const VertexSet& v, bool bilinear);
    virtual void StretchBltAddBlend(CDIBImage* dest, const VertexSet& v);
    // Additive blend of one source pixel onto *dest.
    virtual void AddBlendPixel(uint32_t* dest, uint32_t src, uint32_t color);
    virtual void StretchBltXorBlend(CDIBImage* dest, const VertexSet& v);
    virtual void StretchBltOneBlend(CDIBImage* dest, const VertexSet& v);
    virtual void StretchBltGrayBlend(CDIBImage* dest, const VertexSet& v);

    // Mosaic of n × n blocks in place (noisy: random colour noise per block).
    virtual void Mozaiku(int n, bool noisy, bool centred);
    // 7 × 7 box blur in place, `passes` times.
    virtual void Befog(int passes);

    // A record for an unscaled copy of (u, v, w, h) to (x, y).
    virtual VertexSet& SetVertex(VertexSet& v, int x, int y, int u, int vv, int w, int h,
                                 uint32_t color);
    // A record stretching this whole surface onto (x, y, w, h).
    virtual VertexSet& SetStretchVertex(VertexSet& v, int x, int y, int w, int h, uint32_t color);

    // Limits drawing onto this surface to [left, right) × [top, bottom) (within
    // its size); ResetClip gives back the whole surface.
    void SetClip(const plat::Rect& r);
    void ResetClip();

    uint32_t* GetBits() const { return mpBits; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    int GetByteSize() const { return mByteSize; }
    bool HasFont() const { return mFont != nullptr; }
    // Metrics of the selected font (0 without one): ascent, and the cell
    // advance of a Shift-JIS character code (lead × 256 + trail for double bytes).
    int GetFontAscent() const;
    int GetCharAdvance(uint32_t code) const;

    // One row of the quad span table.
    struct SpanRow {
        int32_t minX, maxX;
        int32_t uMin, vMin, uMax, vMax;
        int32_t shadeMin, shadeMax;
    };

protected:
    std::unique_ptr<uint32_t[]> mPixels;  // owns the pixel memory
    uint32_t* mpBits = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mByteSize = 0;
    std::unique_ptr<plat::Region> mRegion;
    std::unique_ptr<std::vector<plat::Rect>> mpRegionData;

    // Font state of glyph drawing.
    std::string mFaceName;
    int32_t mFontHeight = 0;
    int32_t mFontWeight = 0;
    uint8_t mItalic = 0, mUnderline = 0, mStrikeOut = 0;
    int32_t mEscapement = 0;
    std::shared_ptr<plat::Font> mFont;

    // Quad rasterisation: one row per destination row (grown to the tallest
    // destination drawn to) and a row of samples.
    std::vector<SpanRow> mSpanTable;
    std::vector<uint32_t> mSampleRow;

    plat::Rect mClip;  // inclusive (left, top, right, bottom)

private:
    struct Limits {
        int L, T, R, B;
    };
    struct Span;
    bool DestLimits(const CDIBImage* dest, Limits& lim) const;
    bool ClipBlit(const CDIBImage* dest, int& x, int& y, int& sx, int& sy, int& w, int& h) const;
    bool PrepareSpans(CDIBImage* dest, const VertexSet& v, const int* shades, Limits& lim);
    void ScanEdge(const Limits& lim, const int* a, const int* b, bool shade);
    template <class SpanOp>
    void DrawSpans(const Limits& lim, int k, bool shade, SpanOp&& op);
    void DrawText(int x, int y, uint32_t color, const char* text);
};

// Rectangle shortcut test of the quad operations: the record is an unscaled
// axis-aligned rectangle whose texture rectangle has the same size and order.
bool IsUnscaledRect(const VertexSet& v);
// The same shape with zero or negative width or height (SetVertex of such a
// size): every quad operation draws nothing for it.
bool IsEmptyRect(const VertexSet& v);

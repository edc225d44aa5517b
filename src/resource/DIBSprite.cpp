/*
 * Loads an MGD picture into a surface and keeps its table of sprite elements, the source
 * rectangles that drawing calls select by index. Read pulls one archive entry whole into memory
 * and passes it to Decode. Decode checks the header, sizes the surface through Create, fills the
 * pixels by one of three encodings, then reads the element block that follows the pixel data.
 * InitSprtInfo owns the element array. GetElement and the vertex helpers read that array with
 * range checks, so a bad index draws an empty rectangle. Release frees the elements and the pixels
 * but keeps the name.
 */
#include "resource/DIBSprite.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/ByteIO.h"
#include "resource/FileJoin.h"
#include "resource/Png.h"
#include "resource/Sgd.h"
#include "base/Trace.h"

namespace {

// Failure texts of Read, in the engine's text encoding (Shift-JIS).
const char kOpenError[] = "\x83\x49\x81\x5b\x83\x76\x83\x93\x83\x47\x83\x89\x81\x5b";  // オープンエラー
const char kMemoryError[] = "\x83\x81\x83\x82\x83\x8a\x8a\x6d\x95\xdb\x8e\xb8\x94\x73";  // メモリ確保失敗
const char kFormatError[] =
    "\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x83\x47\x83\x89\x81\x5b";  // フォーマットエラー
const char kCreateError[] =
    "\x83\x43\x83\x81\x81\x5b\x83\x57\x8d\xec\x90\xac\x8e\xb8\x94\x73";  // イメージ作成失敗
const char kDecodeError[] = "\x83\x66\x83\x52\x81\x5b\x83\x68\x8e\xb8\x94\x73";  // デコード失敗
const char kElementError[] =
    "\x83\x58\x83\x76\x83\x89\x83\x43\x83\x67\x97\x76\x91\x66\x90\x94\x83\x47\x83\x89\x81\x5b";  // スプライト要素数エラー

// Shared by every sprite; fetch_add gives each SetTempName call a distinct number even across
// threads, starting with 1 because 1 is added to the old value 0.
std::atomic<uint32_t> gTempNumber{0};

}  // namespace

CDIBSprite::CDIBSprite() { Trace("CDIBSprite::CDIBSprite"); }

CDIBSprite::~CDIBSprite() {
    Trace("CDIBSprite::~CDIBSprite");
    CDIBSprite::Release();
}

void CDIBSprite::Release() {
    Trace("CDIBSprite::Release");
    // The element count is zeroed with the array, so GetElement and GetElementPtr treat every
    // index as out of range until elements are created again.
    mpElements.reset();
    mElementCount = 0;
    mValuesPerElement = 0;
    CDIBImage::Release();
}

bool CDIBSprite::Create(int width, int height) {
    Trace("CDIBSprite::Create");
    if (!CDIBImage::Create(width, height)) return false;
    // Any earlier element array is replaced. The single element covers the whole picture; for a
    // 640x480 picture it is (0, 0, 640, 480).
    if (!InitSprtInfo(1, 4)) return false;
    mpElements[0] = {0, 0, int16_t(width), int16_t(height), 0, 0};
    return true;
}

void CDIBSprite::SetName(const char* name) {
    Trace("CDIBSprite::SetName");
    mName.fill(0);
    // strnlen stops at 255 and fill has zeroed the buffer, so the name is always terminated; a
    // 300-character name keeps its first 255 characters.
    if (name) std::memcpy(mName.data(), name, strnlen(name, mName.size() - 1));
}

bool CDIBSprite::Read(CFileJoin* archive, const char* name) {
    Trace("CDIBSprite::Read");
    // The name is stored before the open is checked, so a sprite that fails to load still carries
    // the name it was asked for.
    SetName(name);
    if (!archive || !name || !archive->Open(name)) {
        Trace(kOpenError);
        return false;
    }
    const uint32_t size = archive->GetSize();
    // At least one byte is allocated so an empty entry still gets a valid pointer; nothrow turns
    // an impossible size from the archive into a traced failure instead of an exception.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!block) {
        Trace(kMemoryError);
        archive->Close();
        return false;
    }
    // An empty entry skips the read, so got and size are both 0; Decode then refuses the empty
    // span as shorter than a header.
    const uint32_t got = size ? archive->Read(block.get(), size) : 0;
    // The archive is closed before decoding because the block now holds the whole entry.
    archive->Close();
    if (got != size) {  // the entry could not be read whole
        Trace(kOpenError);
        return false;
    }
    return Decode({block.get(), size});
}

bool CDIBSprite::Decode(std::span<const uint8_t> file) {
    Trace("CDIBSprite::Decode");
    // Every header field is read at a fixed offset, so the whole header must be present before any
    // of them is touched.
    if (file.size() < mgd::kHeaderSize) {
        Trace(kFormatError);
        return false;
    }
    const uint16_t format = byteio::U16(file.data() + mgd::kFormatOffset);
    // Only format values 2 to 5 are refused here; every other value goes on to decoding.
    if (format >= 2 && format <= 5) {
        Trace(kFormatError);
        return false;
    }
    const int width = byteio::U16(file.data() + mgd::kWidthOffset);
    const int height = byteio::U16(file.data() + mgd::kHeightOffset);
    // The size comes from the file: refuse empty and oversized pictures before
    // anything is allocated.
    if (width == 0 || height == 0 || int64_t(width) * height > kMaxPixels || !Create(width, height) ||
        !GetBits() || GetWidth() != width || GetHeight() != height) {
        Trace(kCreateError);
        return false;
    }
    // The checks above ensured the surface is exactly width by height, so each decoder may write
    // count pixels into this buffer.
    uint32_t* pixels = GetBits();
    const size_t count = size_t(width) * size_t(height);
    // Each decoder reports in used how many bytes of data it consumed; the element block starts
    // right after them.
    const std::span<const uint8_t> data = file.subspan(mgd::kHeaderSize);
    size_t used = 0;
    bool decoded = false;
    switch (byteio::U16(file.data() + mgd::kEncodingOffset)) {
        case mgd::kRaw: {
            // Raw data is copied up to the picture's size and the rest is cleared. For a 2x2
            // picture (16 bytes), a size of 10 copies 10 bytes and zeroes 6. A size of 20 copies
            // 16, but used is 20, so the element block starts after all 20 bytes.
            const uint32_t size = byteio::U32(file.data() + mgd::kDataSizeOffset);
            if (size > data.size()) break;
            const size_t copy = std::min<size_t>(size, count * 4);
            std::memcpy(pixels, data.data(), copy);
            std::memset(reinterpret_cast<uint8_t*>(pixels) + copy, 0, count * 4 - copy);
            used = size;
            decoded = true;
            break;
        }
        // The decoders are bounded by count, or by width and height, so they cannot write past the
        // surface.
        case mgd::kSgd: decoded = sgd::Decode(data, pixels, count, used); break;
        case mgd::kPng: decoded = pngio::DecodeToSurface(data, pixels, width, height, used); break;
        default: break;
    }
    if (!decoded) {
        Trace(kDecodeError);
        return false;
    }

    // The element block is a fixed run of skipped bytes, then the element count n and the number
    // of 16-bit values per element k. Take and the ReadU16 calls fail when the bytes run out, so a
    // truncated block is refused before it is indexed.
    byteio::Reader r(data.subspan(used));
    uint16_t n = 0, k = 0;
    if (!r.Take(mgd::kElementBlockSkip) || !r.ReadU16(n) || !r.ReadU16(k) || (k != 4 && k != 6)) {
        Trace(kElementError);
        return false;
    }
    // The largest request is 65535 * 6 * 2 = 786,420 bytes, so the size cannot overflow.
    const uint8_t* values = r.Take(size_t(n) * k * 2);
    if (!values || !InitSprtInfo(n, k)) {
        Trace(kElementError);
        return false;
    }
    // Elements are k * 2 bytes apart: with k = 6 the third element starts at byte 24. Four-value
    // elements get 0 for the two extra fields.
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = values + i * k * 2;
        Element& el = mpElements[i];
        el.x = byteio::S16(e);
        el.y = byteio::S16(e + 2);
        el.w = byteio::S16(e + 4);
        el.h = byteio::S16(e + 6);
        el.a = k == 6 ? byteio::S16(e + 8) : 0;
        el.b = k == 6 ? byteio::S16(e + 10) : 0;
    }
    return true;
}

bool CDIBSprite::InitSprtInfo(int count, int valuesPerElement) {
    Trace("CDIBSprite::InitSprtInfo");
    // A count of 0 is accepted. Both values are stored in 16-bit fields, so larger ones are
    // refused.
    if (valuesPerElement < 4 || valuesPerElement > 0xFFFF || count < 0 || count > 0xFFFF) return false;
    // At least one element is allocated so the pointer is non-null even for a count of 0. The
    // stored count of 0 still keeps every index out of range.
    std::unique_ptr<Element[]> elements(new (std::nothrow) Element[size_t(count ? count : 1)]);
    if (!elements) return false;
    // The old array is freed only after the new one is allocated, so a failed call leaves the
    // previous elements in place.
    mpElements = std::move(elements);
    mElementCount = uint16_t(count);
    mValuesPerElement = uint16_t(valuesPerElement);
    return true;
}

CDIBSprite::Element CDIBSprite::GetElement(int index) const {
    Trace("CDIBSprite::GetElement");
    // The value-initialized Element is an empty rectangle at the origin.
    if (index < 0 || index >= mElementCount || !mpElements) return {};
    return mpElements[size_t(index)];
}

CDIBSprite::Element* CDIBSprite::GetElementPtr(int index) {
    Trace("CDIBSprite::GetElementPtr");
    if (index < 0 || index >= mElementCount || !mpElements) return nullptr;
    return &mpElements[size_t(index)];
}

VertexSet& CDIBSprite::SetVertex(VertexSet& v, int index, int x, int y, uint32_t color) {
    Trace("CDIBSprite::SetVertex");
    // An index outside the element list (bad layout data) gives an empty
    // rectangle rather than a read outside the array.
    const Element e = GetElement(index);
    // An out-of-range index reaches the base class as a rectangle of width and height 0.
    return CDIBImage::SetVertex(v, x, y, e.x, e.y, e.w, e.h, color);
}

VertexSet& CDIBSprite::SetStretchVertex(VertexSet& v, int index, int x, int y, int w, int h,
                                        uint32_t color) {
    Trace("CDIBSprite::SetStretchVertex");
    const Element e = GetElement(index);
    // The base call sets the screen positions and its own texture coordinates; the element's
    // coordinates below must come after it to replace them.
    CDIBImage::SetStretchVertex(v, x, y, w, h, color);
    v.u[0] = e.x;
    v.v[0] = e.y;
    // Texture coordinates here are inclusive. An element (16, 0, 32, 8) maps u from 16 to 47 and v
    // from 0 to 7.
    v.u[1] = int16_t(e.x + e.w - 1);
    v.v[1] = e.y;
    v.u[2] = int16_t(e.x + e.w - 1);
    v.v[2] = int16_t(e.y + e.h - 1);
    v.u[3] = e.x;
    v.v[3] = int16_t(e.y + e.h - 1);
    return v;
}

void CDIBSprite::SetTempName() {
    Trace("CDIBSprite::SetTempName");
    char name[16];
    // "OV", eight hex digits and the terminator take 11 bytes, so the 16-byte buffer never
    // truncates.
    std::snprintf(name, sizeof name, "OV%08x", gTempNumber.fetch_add(1) + 1);
    SetName(name);
}

const char* CDIBSprite::GetClassName() const { return "CDIBSprite"; }

/*
 * Copies a 32-bit picture into a window surface of another size and pixel format, placed by
 * Viewport::Fit with black bars around it. Bind wraps the caller's two buffers in pixman images
 * without copying them, so both must outlive the binding. When the sizes differ, Bind sets a
 * scaling transform, and for a sharp whole-number enlargement into a 32-bit target it picks a
 * hand-written path. Copy redraws one picture rectangle and returns the window rectangle it wrote.
 * CopyAll fills the bars and redraws the whole picture. Neither does anything until a Bind has
 * succeeded.
 */
#include "platform/PictureScaler.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// An unlisted format maps to 0, which Bind treats as failure.
pixman_format_code_t PixmanFormat(TargetFormat f) {
    switch (f) {
        case TargetFormat::XRGB8888: return PIXMAN_x8r8g8b8;
        case TargetFormat::ARGB8888: return PIXMAN_a8r8g8b8;
        case TargetFormat::XBGR8888: return PIXMAN_x8b8g8r8;
        case TargetFormat::ABGR8888: return PIXMAN_a8b8g8r8;
        case TargetFormat::RGB565: return PIXMAN_r5g6b5;
        default: return pixman_format_code_t(0);
    }
}

}  // namespace

// Holds the pixman images and the arguments they were built from, so a Bind repeating the same
// arguments can keep them. Reset drops both image references.
struct PictureScaler::Images {
    pixman_image_t* src = nullptr;
    pixman_image_t* dst = nullptr;
    const void* srcBits = nullptr;
    void* dstBits = nullptr;
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0, dstPitch = 0;
    TargetFormat format = TargetFormat::Unknown;
    int whole = 0;  // the whole multiple of a sharp scale done by our own rows; 0 when pixman does it
    ~Images() { Reset(); }
    void Reset() {
        if (src) pixman_image_unref(src);
        if (dst) pixman_image_unref(dst);
        src = dst = nullptr;
    }
};

PictureScaler::PictureScaler() : mImages(std::make_unique<Images>()) {}
PictureScaler::~PictureScaler() = default;

bool PictureScaler::Bind(const uint32_t* picture, int width, int height, void* target, int tw, int th, int pitch,
                         TargetFormat format, bool smooth) {
    Images& im = *mImages;
    // Both images must exist, so after a failed Bind the next call rebuilds even with the same
    // arguments.
    if (im.src && im.dst && im.srcBits == picture && im.srcW == width && im.srcH == height && im.dstBits == target &&
        im.dstW == tw && im.dstH == th && im.dstPitch == pitch && im.format == format && mSmooth == smooth)
        return true;
    // The new arguments and viewport are stored before any check, so a failing Bind still leaves
    // both images null.
    im.Reset();
    im.srcBits = picture;
    im.dstBits = target;
    im.srcW = width;
    im.srcH = height;
    im.dstW = tw;
    im.dstH = th;
    im.dstPitch = pitch;
    im.format = format;
    mSmooth = smooth;
    mView = Viewport::Fit(width, height, tw, th);
    const pixman_format_code_t code = PixmanFormat(format);
    if (!code || !picture || !target || mView.IsEmpty()) return false;
    // x8r8g8b8: the picture's alpha byte is never read, so it needs no clearing.
    im.src = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, const_cast<uint32_t*>(picture), width * 4);
    im.dst = pixman_image_create_bits(code, tw, th, static_cast<uint32_t*>(target), pitch);
    if (!im.src || !im.dst) {
        im.Reset();
        return false;
    }
    if (!mView.IsIdentity()) {
        const int dw = mView.dest.right - mView.dest.left, dh = mView.dest.bottom - mView.dest.top;
        pixman_transform_t t;
        // Pixman's transform maps destination to source, so the factor is picture size over
        // destination size. For example, 640 wide shown 1280 wide gives 0.5.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(double(width) / dw),
                                    pixman_double_to_fixed(double(height) / dh));
        pixman_image_set_transform(im.src, &t);
        pixman_image_set_filter(im.src, smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        // Pad repeat makes samples past the edge take the edge pixel, so bilinear edges do not
        // blend with outside.
        pixman_image_set_repeat(im.src, PIXMAN_REPEAT_PAD);
    }
    // A sharp whole multiple (the usual high-DPI window) is a plain pixel
    // repeat: done here, several times faster than the general sampler.
    const int dw = mView.dest.right - mView.dest.left, dh = mView.dest.bottom - mView.dest.top;
    im.whole = 0;
    // For example, 640 × 480 fitted to 1920 × 1440 gives k = 3, since 1920 / 640 = 3 and 3 × 480 =
    // 1440. Fitted to 1440 × 1080, 1440 / 640 is not whole, so pixman scales. Only the two 32-bit
    // formats qualify because the loop writes whole 32-bit pixels.
    if (!smooth && dw % width == 0 && dw / width >= 2 && dh == dw / width * height &&
        (format == TargetFormat::XRGB8888 || format == TargetFormat::ARGB8888))
        im.whole = dw / width;
    return true;
}

// Each picture pixel becomes a k × k block (alpha set: the target may keep it).
void PictureScaler::CopyWhole(const Rect& r) {
    // Each clipped picture row is written once, k pixels per source pixel, into the first
    // destination row. The next k − 1 rows are then copied from it. For example, k = 2 and columns
    // 10 to 20 give rowBytes = 10 × 2 × 4 = 80.
    const Images& im = *mImages;
    const int k = im.whole;
    const int left = std::max(r.left, 0), right = std::min(r.right, im.srcW);
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, im.srcH);
    if (right <= left || bottom <= top) return;
    const size_t rowBytes = size_t(right - left) * size_t(k) * 4;
    const auto* src = static_cast<const uint32_t*>(im.srcBits);
    auto* dst = static_cast<uint8_t*>(im.dstBits);
    for (int y = top; y < bottom; ++y) {
        uint8_t* first = dst + size_t(mView.dest.top + y * k) * size_t(im.dstPitch) +
                         size_t(mView.dest.left + left * k) * 4;
        auto* out = reinterpret_cast<uint32_t*>(first);
        const uint32_t* in = src + size_t(y) * size_t(im.srcW);
        for (int x = left; x < right; ++x) {
            const uint32_t p = in[x] | 0xFF000000u;
            for (int i = 0; i < k; ++i) *out++ = p;
        }
        for (int i = 1; i < k; ++i) std::memcpy(first + size_t(i) * size_t(im.dstPitch), first, rowBytes);
    }
}

Rect PictureScaler::Copy(const Rect& pictureRect) {
    Images& im = *mImages;
    if (!im.src || !im.dst) return {};
    // Asks for the window area of the picture rectangle, passing true only when bilinear sampling
    // is actually scaling.
    const Rect w = mView.PictureToWindow(pictureRect, mSmooth && !mView.IsIdentity());
    if (w.right <= w.left || w.bottom <= w.top) return {};
    if (im.whole) {
        CopyWhole(pictureRect);
        return w;
    }
    // Source coordinates are measured from the viewport's top-left, since the transformed picture
    // starts there.
    pixman_image_composite32(PIXMAN_OP_SRC, im.src, nullptr, im.dst, w.left - mView.dest.left,
                             w.top - mView.dest.top, 0, 0, w.left, w.top, w.right - w.left, w.bottom - w.top);
    return w;
}

void PictureScaler::CopyAll() {
    Images& im = *mImages;
    if (!im.src || !im.dst) return;
    const Rect& d = mView.dest;
    const int ww = mView.windowWidth, wh = mView.windowHeight;
    // The top and bottom bars span the full width, and the left and right bars fill between them.
    // A zero-size bar is skipped, as with side bars when the picture fills the width.
    const pixman_box32_t bars[4] = {
        {0, 0, ww, d.top}, {0, d.bottom, ww, wh}, {0, d.top, d.left, d.bottom}, {d.right, d.top, ww, d.bottom}};
    // Pixman colours use 16-bit channels, so alpha 0xFFFF is opaque.
    const pixman_color_t black {0, 0, 0, 0xFFFF};
    for (const pixman_box32_t& b : bars)
        if (b.x2 > b.x1 && b.y2 > b.y1) pixman_image_fill_boxes(PIXMAN_OP_SRC, im.dst, &black, 1, &b);
    if (im.whole) {
        CopyWhole({0, 0, im.srcW, im.srcH});
        return;
    }
    pixman_image_composite32(PIXMAN_OP_SRC, im.src, nullptr, im.dst, 0, 0, 0, 0, d.left, d.top, d.right - d.left,
                             d.bottom - d.top);
}

}  // namespace plat

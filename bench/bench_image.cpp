// Surface drawing speed beside two anchors measured in the same run: memcpy
// of the same bytes, and pixman's composite (SRC and OVER on premultiplied
// a8r8g8b8) on the same sizes and transforms. At the end the ratios are
// printed to standard error (standard output stays clean for
// --benchmark_format=json). Speed ratios are anchor time / our time, so
// above 1 means faster than the anchor.
//
//   bench_image --benchmark_repetitions=3   (ratios then use the medians)

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/DIBImage.h"
#include "image/PixelRows.h"
#include "platform/Sjis.h"

namespace {

// Screen size used by every full-screen benchmark; one full frame is 800 × 600 × 4 = 1,920,000
// bytes, the figure given to SetBytesProcessed below.
constexpr int kW = 800, kH = 600;

// Sprite-like picture: an opaque body with a soft rim in a transparent
// surround (about a third transparent, a tenth partly), random colours.
void FillSprite(CDIBImage& img, uint32_t seed) {
    // Seeded engine, so each seed gives the same picture on every run and both contenders see
    // identical pixels.
    std::mt19937 rng(seed);
    const int w = img.GetWidth(), h = img.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Offsets from the centre are scaled so that r reaches 1 at 0.48 of the width or
            // height from the centre, giving an ellipse that fits inside the surface.
            const double dx = (x - w / 2.0) / (w * 0.48), dy = (y - h / 2.0) / (h * 0.48);
            const double r = std::sqrt(dx * dx + dy * dy);
            // Inside r < 0.9 alpha is 255 and beyond 1.05 it is 0; between them it falls linearly,
            // so r = 0.975 gives (0.075 / 0.15) × 255 = 127.5, truncated to 127.
            const uint32_t a = r < 0.9 ? 255 : r < 1.05 ? uint32_t((1.05 - r) / 0.15 * 255) : 0;
            // Alpha goes in the top byte and the random colour in the low 24 bits; rows are
            // contiguous with a stride of w pixels.
            img.GetBits()[y * w + x] = a << 24 | (rng() & 0xFFFFFFu);
        }
}

// Every alpha 0..255 at random: no run of transparent or opaque pixels.
void FillRandomAlpha(CDIBImage& img, uint32_t seed) {
    std::mt19937 rng(seed);
    // Each 32-bit draw fills all four channels, so alpha is spread over 0..255 just like the
    // colours.
    for (int i = 0; i < img.GetWidth() * img.GetHeight(); ++i) img.GetBits()[i] = rng();
}

// Returns a surface of the given size that is created but not filled; callers fill it themselves.
std::unique_ptr<CDIBImage> Surface(int w, int h) {
    auto img = std::make_unique<CDIBImage>();
    img->Create(w, h);
    return img;
}

// pixman image over a premultiplied copy of a surface.
struct PixmanPicture {
    // Owns the pixels the pixman image points into, so this vector must outlive the image and must
    // not be resized while the image exists.
    std::vector<uint32_t> bits;
    pixman_image_t* image = nullptr;
    // The surface pixels are copied, so compositing changes only this copy and never the CDIBImage
    // itself.
    PixmanPicture(const CDIBImage& img, bool premultiply) {
        const int n = img.GetWidth() * img.GetHeight();
        bits.assign(img.GetBits(), img.GetBits() + n);
        if (premultiply)
            for (uint32_t& p : bits) {
                const uint32_t a = p >> 24;
                uint32_t out = a << 24;
                // Each colour channel becomes c × a / 255 rounded to nearest: c = 200 and a = 128
                // give (25600 + 127) / 255 = 100.
                for (int c = 0; c < 3; ++c) out |= ((((p >> (8 * c)) & 255) * a + 127) / 255) << (8 * c);
                p = out;
            }
        // The stride is width × 4 bytes, matching the tightly packed copy in bits.
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, img.GetWidth(), img.GetHeight(), bits.data(),
                                         img.GetWidth() * 4);
    }
    // Drops the image's reference in the destructor body, before bits is destroyed, so the image
    // never outlives its pixels.
    ~PixmanPicture() { pixman_image_unref(image); }
};

struct Scene {
    std::unique_ptr<CDIBImage> screenSrc, screenRandom, dst, sprite, half, photo;
    Scene() {
        screenSrc = Surface(kW, kH);
        FillSprite(*screenSrc, 1);
        screenRandom = Surface(kW, kH);
        FillRandomAlpha(*screenRandom, 2);
        dst = Surface(kW, kH);
        FillRandomAlpha(*dst, 3);
        dst->FillAlpha(255);
        sprite = Surface(256, 256);
        FillSprite(*sprite, 4);
        half = Surface(kW / 2, kH / 2);  // drawn 2× onto the screen
        FillSprite(*half, 5);
        photo = Surface(640, 480);  // drawn rotated by 30° about the screen centre
        FillSprite(*photo, 6);
    }
};

// Built on first use and shared by every benchmark, so filling the surfaces happens before any
// timed loop; every benchmark draws into the same dst, so its contents carry over from earlier
// benchmarks.
Scene& S() {
    static Scene s;
    return s;
}

// ---- anchors: memcpy --------------------------------------------------------

void BM_Memcpy_800x600(benchmark::State& state) {
    Scene& s = S();
    for (auto _ : state) {
        // The raw anchor moves the same 1,920,000 bytes with memcpy and no per-row work.
        std::memcpy(s.dst->GetBits(), s.screenSrc->GetBits(), size_t(kW) * kH * 4);
        // Makes the compiler treat memory as read, so the stores of each iteration cannot be
        // dropped or merged across iterations.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_Memcpy_800x600);

void BM_Copy_800x600(benchmark::State& state) {
    Scene& s = S();
    for (auto _ : state) {
        // The whole-surface copy over the same bytes; PrintRatios pairs it with both the memcpy
        // and the pixman SRC anchors.
        s.screenSrc->Copy(s.dst.get(), 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_Copy_800x600);

// A copy of a window-sized rectangle (rows not contiguous).
void BM_Copy_Rect640x400(benchmark::State& state) {
    Scene& s = S();
    for (auto _ : state) {
        // The rectangle is centred, because 80 + 640 + 80 = 800 and 100 + 400 + 100 = 600, so each
        // 2,560-byte row sits inside a 3,200-byte screen row, at the same offset in source and
        // destination.
        s.screenSrc->Copy(s.dst.get(), 80, 100, 80, 100, 640, 400);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Copy_Rect640x400);

void BM_PixmanSrc_800x600(benchmark::State& state) {
    Scene& s = S();
    // Neither copy is premultiplied: SRC replaces destination pixels with source pixels, so the
    // alpha form does not change the work timed.
    PixmanPicture src(*s.screenSrc, false), dst(*s.dst, false);
    for (auto _ : state) {
        // Both origins are 0 and the size is the full screen, making this the pixman counterpart
        // of BM_Copy_800x600.
        pixman_image_composite32(PIXMAN_OP_SRC, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PixmanSrc_800x600);

// ---- rectangle blends ---------------------------------------------------------

void BlendLoop(benchmark::State& state, CDIBImage& src, int w, int h, int x, int y) {
    Scene& s = S();
    for (auto _ : state) {
        // Uses the same placement as the copies, and every blend benchmark passes the same value.
        src.BltBlend(s.dst.get(), x, y, 0, 0, w, h, 0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
}

void PixmanOverLoop(benchmark::State& state, CDIBImage& srcImg, int w, int h, int x, int y) {
    Scene& s = S();
    // The source is premultiplied because pixman's OVER works on premultiplied a8r8g8b8; the
    // destination is copied as it is.
    PixmanPicture src(srcImg, true), dst(*s.dst, false);
    for (auto _ : state) {
        // Source origin 0,0 is placed at x, y on the destination over w × h pixels, the same
        // rectangle BltBlend writes.
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 0, 0, 0, 0, x, y, w, h);
        benchmark::ClobberMemory();
    }
}

void BM_BltBlend_800x600(benchmark::State& st) { BlendLoop(st, *S().screenSrc, kW, kH, 0, 0); }
void BM_PixmanOver_800x600(benchmark::State& st) { PixmanOverLoop(st, *S().screenSrc, kW, kH, 0, 0); }
// 272 = (800 − 256) / 2 and 172 = (600 − 256) / 2, so the sprite is blended in the middle of the
// screen.
void BM_BltBlend_256(benchmark::State& st) { BlendLoop(st, *S().sprite, 256, 256, 272, 172); }
void BM_PixmanOver_256(benchmark::State& st) { PixmanOverLoop(st, *S().sprite, 256, 256, 272, 172); }
BENCHMARK(BM_BltBlend_800x600);
BENCHMARK(BM_PixmanOver_800x600);
BENCHMARK(BM_BltBlend_256);
BENCHMARK(BM_PixmanOver_256);

// The same full-screen blend with the AVX2 loops switched off, and on data
// with random alpha everywhere (no transparent or opaque runs to shortcut).
void BM_BltBlend_800x600_Sse2(benchmark::State& st) {
    // Forces the row loops BltBlend uses before the timed loop starts.
    pix::ForceSimd(pix::Simd::Sse2);
    BlendLoop(st, *S().screenSrc, kW, kH, 0, 0);
    // Restores the best loops for the machine, so benchmarks after this one do not stay on SSE2.
    pix::ForceSimd(pix::BestSimd());
}
void BM_BltBlend_800x600_Scalar(benchmark::State& st) {
    pix::ForceSimd(pix::Simd::Scalar);
    BlendLoop(st, *S().screenSrc, kW, kH, 0, 0);
    pix::ForceSimd(pix::BestSimd());
}
// Random alpha leaves no transparent or opaque runs to skip, so this measures the per-pixel blend
// cost.
void BM_BltBlend_800x600_RandomAlpha(benchmark::State& st) { BlendLoop(st, *S().screenRandom, kW, kH, 0, 0); }
void BM_PixmanOver_800x600_RandomAlpha(benchmark::State& st) {
    PixmanOverLoop(st, *S().screenRandom, kW, kH, 0, 0);
}
BENCHMARK(BM_BltBlend_800x600_Sse2);
BENCHMARK(BM_BltBlend_800x600_Scalar);
BENCHMARK(BM_BltBlend_800x600_RandomAlpha);
BENCHMARK(BM_PixmanOver_800x600_RandomAlpha);

void BM_BltFast_800x600(benchmark::State& state) {
    Scene& s = S();
    for (auto _ : state) {
        // A full-screen BltFast with a constant value; it has no pixman pair in PrintRatios.
        s.screenSrc->BltFast(s.dst.get(), 0, 0, 0, 0, kW, kH, 0xFFC08040u);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BltFast_800x600);

// ---- quads -----------------------------------------------------------------------

// The 640 × 480 picture rotated by 30° about its centre, centred on the screen.
VertexSet Rot30Quad(const CDIBImage& src) {
    VertexSet v;
    src.GetWidth();
    // 30° is π/6, so cos ≈ 0.866 and sin = 0.5.
    const double c = std::cos(M_PI / 6), sn = std::sin(M_PI / 6);
    const double hw = src.GetWidth() / 2.0, hh = src.GetHeight() / 2.0;
    const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        // Each corner is rotated about the picture centre and moved to the screen centre (400,
        // 300). The top-left corner (−320, −240) lands at x = 400 − 277.1 + 120 ≈ 243 and y = 300
        // − 160 − 207.8 ≈ −68, so part of the quad lies off screen.
        v.x[i] = int16_t(std::lround(kW / 2.0 + corners[i][0] * c - corners[i][1] * sn));
        v.y[i] = int16_t(std::lround(kH / 2.0 + corners[i][0] * sn + corners[i][1] * c));
    }
    // Texture coordinates run to the last pixel, w − 1 and h − 1, in the same corner order as the
    // screen points.
    const int16_t u1 = int16_t(src.GetWidth() - 1), v1 = int16_t(src.GetHeight() - 1);
    v.u[0] = 0; v.u[1] = u1; v.u[2] = u1; v.u[3] = 0;
    v.v[0] = 0; v.v[1] = 0; v.v[2] = v1; v.v[3] = v1;
    v.value = 0xFFFFFFFFu;
    return v;
}

// copy selects StretchBltCopy over StretchBltBlend and bilinear selects the filter; the caller
// builds the quad once, outside the timing.
void StretchLoop(benchmark::State& state, CDIBImage& src, const VertexSet& v, bool bilinear, bool copy) {
    Scene& s = S();
    for (auto _ : state) {
        if (copy)
            src.StretchBltCopy(s.dst.get(), v, bilinear);
        else
            src.StretchBltBlend(s.dst.get(), v, bilinear);
        benchmark::ClobberMemory();
    }
}

// pixman with the destination-to-source transform of the same mapping,
// composited over the bounding box of the quad on the screen.
void PixmanTransformLoop(benchmark::State& state, CDIBImage& srcImg, const pixman_f_transform& toSource,
                         pixman_filter_t filter, int x, int y, int w, int h) {
    Scene& s = S();
    PixmanPicture src(srcImg, true), dst(*s.dst, false);
    pixman_transform_t t;
    // pixman takes the transform in fixed point, so the floating-point mapping is converted once
    // before timing starts.
    pixman_transform_from_pixman_f_transform(&t, &toSource);
    pixman_image_set_transform(src.image, &t);
    pixman_image_set_filter(src.image, filter, nullptr, 0);
    for (auto _ : state) {
        // Source and destination origins are both x, y, so the transform receives screen
        // coordinates and maps them back into the picture.
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, x, y, 0, 0, x, y, w, h);
        benchmark::ClobberMemory();
    }
}

VertexSet Scale2Quad() {
    VertexSet v;
    // Asks the half-size picture for its quad onto the whole screen, from 0,0 to 800,600.
    S().half->SetStretchVertex(v, 0, 0, kW, kH, 0xFFFFFFFFu);
    return v;
}

pixman_f_transform Scale2ToSource() {
    pixman_f_transform f;
    // Mapping screen to source halves each coordinate, so screen (800, 600) maps to (400, 300),
    // the size of the half picture.
    pixman_f_transform_init_scale(&f, 0.5, 0.5);
    return f;
}

pixman_f_transform Rot30ToSource(const CDIBImage& src) {
    pixman_f_transform f;
    // A screen point minus the screen centre, rotated by −30°, plus the picture centre: the
    // inverse of the mapping in Rot30Quad.
    pixman_f_transform_init_translate(&f, -kW / 2.0, -kH / 2.0);
    pixman_f_transform_rotate(&f, nullptr, std::cos(-M_PI / 6), std::sin(-M_PI / 6));
    pixman_f_transform_translate(&f, nullptr, src.GetWidth() / 2.0, src.GetHeight() / 2.0);
    return f;
}

void BM_StretchBltBlend_Rot30_Bilinear(benchmark::State& st) {
    StretchLoop(st, *S().photo, Rot30Quad(*S().photo), true, false);
}
void BM_PixmanOver_Rot30_Bilinear(benchmark::State& st) {
    const VertexSet v = Rot30Quad(*S().photo);
    // These start values let any corner inside the screen replace them.
    int l = kW, t = kH, r = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        l = std::min<int>(l, v.x[i]); r = std::max<int>(r, v.x[i]);
        t = std::min<int>(t, v.y[i]); b = std::max<int>(b, v.y[i]);
    }
    // Clamped to the screen: the corners give l = 3, r = 797, t = −68 and b = 668, so the box
    // becomes 3..797 by 0..599, 795 × 600 pixels.
    l = std::max(l, 0); t = std::max(t, 0); r = std::min(r, kW - 1); b = std::min(b, kH - 1);
    PixmanTransformLoop(st, *S().photo, Rot30ToSource(*S().photo), PIXMAN_FILTER_BILINEAR, l, t, r - l + 1,
                        b - t + 1);
}
void BM_StretchBltBlend_Scale2_Nearest(benchmark::State& st) { StretchLoop(st, *S().half, Scale2Quad(), false, false); }
void BM_PixmanOver_Scale2_Nearest(benchmark::State& st) {
    PixmanTransformLoop(st, *S().half, Scale2ToSource(), PIXMAN_FILTER_NEAREST, 0, 0, kW, kH);
}
void BM_StretchBltBlend_Scale2_Bilinear(benchmark::State& st) { StretchLoop(st, *S().half, Scale2Quad(), true, false); }
void BM_PixmanOver_Scale2_Bilinear(benchmark::State& st) {
    PixmanTransformLoop(st, *S().half, Scale2ToSource(), PIXMAN_FILTER_BILINEAR, 0, 0, kW, kH);
}
void BM_StretchBltCopy_Scale2_Nearest(benchmark::State& st) { StretchLoop(st, *S().half, Scale2Quad(), false, true); }
void BM_StretchBltCopy_Scale2_Bilinear(benchmark::State& st) { StretchLoop(st, *S().half, Scale2Quad(), true, true); }
BENCHMARK(BM_StretchBltBlend_Rot30_Bilinear);
BENCHMARK(BM_PixmanOver_Rot30_Bilinear);
BENCHMARK(BM_StretchBltBlend_Scale2_Nearest);
BENCHMARK(BM_PixmanOver_Scale2_Nearest);
BENCHMARK(BM_StretchBltBlend_Scale2_Bilinear);
BENCHMARK(BM_PixmanOver_Scale2_Bilinear);
BENCHMARK(BM_StretchBltCopy_Scale2_Nearest);
BENCHMARK(BM_StretchBltCopy_Scale2_Bilinear);

// ---- text ------------------------------------------------------------------------

// A 40-character line of Japanese in the 24-pixel gothic (glyphs cached after
// the first pass, as in a running game).
void BM_DrawString_40(benchmark::State& state) {
    Scene& s = S();
    // When the font cannot be set up the benchmark is skipped rather than timing nothing.
    if (!s.dst->BeginDrawString("ＭＳ ゴシック", 24, 400, false, false, false, 0)) {
        state.SkipWithError("no Japanese gothic installed");
        return;
    }
    // Converted once before the loop, so only the drawing is timed.
    const std::string line = plat::Sjis::FromUtf8("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめ");
    for (auto _ : state) {
        s.dst->DrawString(8, 300, 0xFFFFFFFFu, line.c_str());
        benchmark::ClobberMemory();
    }
    // Pairs with BeginDrawString and is reached only when Begin succeeded.
    s.dst->EndDrawString();
}
// Record converts this microsecond unit back to nanoseconds before ratios are taken.
BENCHMARK(BM_DrawString_40)->Unit(benchmark::kMicrosecond);

// ---- ratios ----------------------------------------------------------------------

std::map<std::string, double> gCpu;   // per benchmark: CPU ns per iteration (median if repeated)
// Names whose median aggregate has arrived; after that, plain runs for the same name no longer
// overwrite gCpu.
std::map<std::string, bool> gMedian;

void Record(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
    for (const auto& r : runs) {
        // Failed or skipped runs leave no entry, so any pair that needs them is left out of the
        // ratios.
        if (r.error_occurred) continue;
        const std::string name = r.run_name.str();
        // Converts the run's time unit to nanoseconds: a DrawString time of 12.5 in microseconds
        // becomes 12,500 ns.
        const double ns = r.GetAdjustedCPUTime() * (r.time_unit == benchmark::kMicrosecond ? 1e3
                                                    : r.time_unit == benchmark::kMillisecond ? 1e6 : 1.0);
        // Without repetitions only plain runs arrive and the last one for a name wins; with
        // repetitions the median replaces them.
        if (r.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) {
            if (r.aggregate_name == "median") {
                gCpu[name] = ns;
                gMedian[name] = true;
            }
        } else if (!gMedian.count(name)) {
            gCpu[name] = ns;
        }
    }
}

// Wraps any reporter class: each batch of runs is recorded and then passed on unchanged, so the
// normal output is untouched.
template <class Base>
class Capturing : public Base {
public:
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        Record(runs);
        Base::ReportRuns(runs);
    }
};

void PrintRatios() {
    struct Pair { const char* ours; const char* anchor; const char* what; };
    const Pair pairs[] = {
        {"BM_Copy_800x600", "BM_Memcpy_800x600", "Copy / memcpy"},
        {"BM_Copy_800x600", "BM_PixmanSrc_800x600", "Copy / pixman SRC"},
        {"BM_BltBlend_800x600", "BM_PixmanOver_800x600", "BltBlend 800x600 / pixman OVER"},
        {"BM_BltBlend_800x600_Sse2", "BM_PixmanOver_800x600", "BltBlend 800x600 SSE2 only / pixman OVER"},
        {"BM_BltBlend_800x600_Scalar", "BM_PixmanOver_800x600", "BltBlend 800x600 scalar / pixman OVER"},
        {"BM_BltBlend_800x600_RandomAlpha", "BM_PixmanOver_800x600_RandomAlpha",
         "BltBlend random alpha / pixman OVER"},
        {"BM_BltBlend_256", "BM_PixmanOver_256", "BltBlend 256 / pixman OVER"},
        {"BM_StretchBltBlend_Rot30_Bilinear", "BM_PixmanOver_Rot30_Bilinear", "Rot30 bilinear / pixman"},
        {"BM_StretchBltBlend_Scale2_Nearest", "BM_PixmanOver_Scale2_Nearest", "Scale2 nearest / pixman"},
        {"BM_StretchBltBlend_Scale2_Bilinear", "BM_PixmanOver_Scale2_Bilinear", "Scale2 bilinear / pixman"},
    };
    // ", medians" is added only when at least one median aggregate was recorded.
    std::fprintf(stderr, "\nspeed ratios (anchor CPU time / ours; > 1 is faster than the anchor)%s:\n",
                 gMedian.empty() ? "" : ", medians");
    for (const Pair& p : pairs) {
        auto a = gCpu.find(p.ours), b = gCpu.find(p.anchor);
        // A pair is printed only when both sides ran and our time is positive, which also avoids
        // dividing by zero.
        if (a == gCpu.end() || b == gCpu.end() || a->second <= 0) continue;
        // The ratio is anchor over ours: ours at 200,000 ns and the anchor at 300,000 ns print
        // 1.50x (200 us vs 300 us).
        std::fprintf(stderr, "  %-44s %6.2fx   (%.0f us vs %.0f us)\n", p.what, b->second / a->second,
                     a->second / 1e3, b->second / 1e3);
    }
    // Names the row loops selected at the end of the run, after the forced SSE2 and scalar runs
    // have restored the best ones.
    std::fprintf(stderr, "row loops in use: %s\n", pix::Rows().name);
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    // The format flag is checked before Initialize, which removes the flags it recognises from
    // argv.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--benchmark_format=json") == 0) json = true;
    benchmark::Initialize(&argc, argv);
    // Exits with 1 if any argument is left that the library did not recognise.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A reporter passed in replaces the one --benchmark_format would pick, so the matching class
    // is wrapped here.
    if (json) {
        Capturing<benchmark::JSONReporter> reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        Capturing<benchmark::ConsoleReporter> reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    // Runs after every benchmark has reported and writes to standard error.
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}

// Cost of one 800 x 600 frame of each transition, averaged over its whole
// duration (set-up, every Move and every Draw of a 1000 ms effect at 30 ms
// per frame, divided by the number of frames drawn). The auxiliary pictures
// (mask, shape, flare sheet, film pictures) are composed in memory and lent
// through a sprite cache without an archive.
//
//   bench_overlap --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "image/DIBImage.h"
#include "platform/Random.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "effect/DIBOverlap.h"
#include "shell/NullMainWindow.h"

namespace {

// Screen size of each transition; the mask covers it and the flare sheet extends it by 64 columns.
constexpr int kW = 800, kH = 600;

// Builds a named sprite whose pixels come from the given function and adds it to the cache, so
// effects can find it by name.
void AddSprite(CSpriteCache& cache, const char* name, int w, int h, uint32_t (*pixel)(int, int), int rings = 0) {
    auto s = std::make_unique<CDIBSprite>();
    s->Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s->GetBits()[y * w + x] = pixel(x, y);
    if (rings) {
        // With rings, element 0 spans the 800 × 600 area at the origin and each later element is a
        // 64 × 64 cell at x = 800, which is why FLARE is kW + 64 wide.
        s->InitSprtInfo(1 + rings, 4);
        *s->GetElementPtr(0) = {0, 0, int16_t(kW), int16_t(kH), 0, 0};
        for (int i = 1; i <= rings; ++i) *s->GetElementPtr(i) = {int16_t(kW), 0, 64, 64, 0, 0};
    }
    s->SetName(name);
    cache.AddSprite(s);
}

struct Env {
    CSpriteCache cache;
    CDIBImage from, to, target;
    Env() {
        cache.Initialize(nullptr);
        // A grey ramp from 0 at the top-left to 1398 × 255 / 1400 = 254 at the bottom-right, with
        // the value copied into all three channels.
        AddSprite(cache, "MASK", kW, kH, [](int x, int y) { return 0xFF000000u | uint32_t((x + y) * 255 / 1400) * 0x010101u; });
        AddSprite(cache, "SHAPE", 128, 128, [](int x, int y) {
            // An opaque white disc of radius 60 (60² = 3600) on opaque black, centred in the 128 ×
            // 128 picture.
            return (x - 64) * (x - 64) + (y - 64) * (y - 64) < 3600 ? 0xFFFFFFFFu : 0xFF000000u;
        });
        // Alpha repeats every 256 pixels along the diagonals over one fixed colour; 11 extra
        // elements follow the full-screen one.
        AddSprite(cache, "FLARE", kW + 64, kH, [](int x, int y) { return uint32_t((x + y) & 255) << 24 | 0xFFFFF0u; }, 11);
        // Only the left 20 columns are opaque black; the rest is fully transparent.
        AddSprite(cache, "FILM", 400, 300, [](int x, int) { return x < 20 ? 0xFF000000u : 0u; });
        // Effects fetch their pictures through this window's cache, so the cache is registered
        // here and removed again in ~Env.
        NullMainWindow().UseSpriteCache(&cache);
        for (CDIBImage* p : {&from, &to, &target}) p->Create(kW, kH);
        for (int i = 0; i < kW * kH; ++i) {
            // Opaque pseudo-random colours derived from the pixel index, different for the two
            // pictures.
            from.GetBits()[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
            to.GetBits()[i] = 0xFF000000u | uint32_t(i * 40503u);
        }
    }
    ~Env() { NullMainWindow().UseSpriteCache(nullptr); }
};

// Kinds without a case get only the kind and the value 1000.
EffectParam Record(int kind) {
    EffectParam p;
    p.SetKind(kind);
    p.SetValue(1000);
    switch (kind) {
        case CDIBOverlap::kAlpha: p.SetInt(8, 2), p.SetName(12, "MASK"), p.SetInt(268, 128); break;
        case CDIBOverlap::kWipe: p.SetName(12, "SHAPE"); break;
        case CDIBOverlap::kLensFlare: p.SetName(8, "FLARE"), p.SetInt(264, 0), p.SetInt(268, 1000); break;
        case CDIBOverlap::kBound: p.SetInt(8, 11), p.SetInt(12, 3), p.SetInt(16, 30), p.SetInt(20, 20); break;
        case CDIBOverlap::kFilm:
            p.SetName(4, "FILM"), p.SetInt(516, 250), p.SetInt(520, 500), p.SetInt(524, 250);
            break;
        case CDIBOverlap::kBlur: p.SetInt(8, 1); break;
        default: break;
    }
    return p;
}

// Index 0 is empty because the benchmark range starts at kind 1.
const char* const kNames[16] = {"",      "Blt",     "Fade",  "Alpha", "Wipe",  "Rotate", "LensFlare", "Twist",
                                "Bound", "Kacchin", "Glass", "Fire",  "Water", "Film",   "RotDoor",   "Blur"};

void BM_Overlap(benchmark::State& state) {
    // Static, so the pictures and cache are built once and shared by all 15 kinds.
    static Env env;
    const int kind = int(state.range(0));
    int64_t frames = 0;
    // Reseeded before each kind's loop, so each kind starts from the same random state on every
    // run.
    plat::SeedRandom(1);
    for (auto _ : state) {
        CDIBOverlap o;
        o.InitEffect(&env.from, &env.to, Record(kind));
        // The first frame is drawn before any Move, and it is counted.
        o.Draw(&env.target);
        ++frames;
        while (true) {
            // Each Move advances 30 ms; drawing stops as soon as the effect reports it is no
            // longer active.
            o.Move(30);
            if (!o.IsActive()) break;
            o.Draw(&env.target);
            ++frames;
        }
        // Reading a target pixel keeps the drawing from being optimised away.
        benchmark::DoNotOptimize(env.target.GetBits()[0]);
    }
    // The counter holds frames / 1000, and kIsRate with kInvert turns it into time / (frames /
    // 1000): 3 s over 300 frames gives 10 ms per frame.
    state.SetLabel(kNames[kind]);
    // Time per frame: the iteration's time spread over its frames.
    state.counters["ms_per_frame"] =
        benchmark::Counter(double(frames) / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// DenseRange runs one instance for each kind from 1 to 15, each for at least 0.5 s.
BENCHMARK(BM_Overlap)->DenseRange(1, 15)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();

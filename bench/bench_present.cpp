// Cost of a frame by what it changes, and of putting it on screen:
//   - one BltBlend of 800 x 600 (the yardstick);
//   - a full-screen cross-fade frame and a 400 x 600 sprite cross-fade frame,
//     draw + present headless, the way the scenario runs them (changed bounds
//     into the back buffer's dirty region, draw through the dirty list);
//   - a still frame (nothing changed);
//   - presenting a typing frame (a few glyph cells and the wait icon) and a
//     whole picture into a window-sized target, 1:1 and scaled.
// After the run the goals are printed as ratios of times of this same run.
//
//   bench_present --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effect/DIBOverlap.h"
#include "game/BackBuffer.h"
#include "image/DIBImage.h"
#include "platform/PictureScaler.h"

namespace {

constexpr int kW = 800, kH = 600;

uint32_t Noise(uint32_t i) { return i * 2654435761u >> 8; }

struct Pictures {
    CDIBImage a, b, sprite, blend;
    Pictures() {
        for (CDIBImage* p : {&a, &b, &sprite, &blend}) p->Create(kW, kH);
        for (int i = 0; i < kW * kH; ++i) {
            a.GetBits()[i] = 0xFF000000u | Noise(uint32_t(i));
            b.GetBits()[i] = 0xFF000000u | uint32_t(i * 40503u);
            sprite.GetBits()[i] = a.GetBits()[i];
            // A picture with every kind of alpha, as sprites have.
            blend.GetBits()[i] = Noise(uint32_t(i) * 7u + 3u);
        }
        for (int y = 0; y < kH; ++y)
            for (int x = 200; x < 600; ++x) sprite.GetBits()[y * kW + x] = b.GetBits()[y * kW + x];
    }
};
Pictures& Pics() {
    static Pictures p;
    return p;
}

void BM_BltBlend800x600(benchmark::State& state) {
    CDIBImage dst;
    dst.Create(kW, kH);
    dst.FillFull(0xFF204060u);
    for (auto _ : state) {
        Pics().blend.BltBlend(&dst, 0, 0, 0, 0, kW, kH, 0xFFFFFFFFu);
        benchmark::DoNotOptimize(dst.GetBits()[0]);
    }
}
BENCHMARK(BM_BltBlend800x600)->Unit(benchmark::kMicrosecond);

// One fade frame after another, restarting the 1000 ms fade when it ends.
void FadeFrames(benchmark::State& state, CDIBImage* to) {
    CBackBuffer back;
    back.Initialize();
    CDIBOverlap o;
    for (auto _ : state) {
        if (!o.IsActive()) o.InitFade(&Pics().a, to, 1000);
        back.BeginFrame();
        o.Move(30);
        const plat::Rect r = o.ChangedBounds();
        if (r.right > r.left) {
            DirtyRect d {r.left, r.top, r.right - 1, r.bottom - 1};
            back.AddDirtyRect(d);
        }
        back.BuildDirtyList();
        o.Draw(back.GetImage(), back.GetDirtyList());
        back.Present();
    }
}
void BM_FadeFrameFull(benchmark::State& state) { FadeFrames(state, &Pics().b); }
void BM_FadeFrameSprite400(benchmark::State& state) { FadeFrames(state, &Pics().sprite); }
BENCHMARK(BM_FadeFrameFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeFrameSprite400)->Unit(benchmark::kMicrosecond);

void BM_StillFrame(benchmark::State& state) {
    CBackBuffer back;
    back.Initialize();
    back.AddDirtyAll();
    for (auto _ : state) {
        back.BeginFrame();
        back.BuildDirtyList();
        back.Present();
    }
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond);

// Presenting into a window-sized 32-bit target.
const std::vector<plat::Rect> kTyping = {
    {100, 480, 128, 508}, {128, 480, 156, 508}, {740, 560, 772, 592}};  // two glyph cells, the wait icon
void Present(benchmark::State& state, const std::vector<plat::Rect>* rects) {
    const int tw = int(state.range(0)), th = int(state.range(1));
    const bool smooth = state.range(2) != 0;
    std::vector<uint32_t> target(size_t(tw) * size_t(th));
    plat::PictureScaler scaler;
    scaler.Bind(Pics().a.GetBits(), kW, kH, target.data(), tw, th, tw * 4, plat::TargetFormat::XRGB8888, smooth);
    for (auto _ : state) {
        if (rects)
            for (const plat::Rect& r : *rects) scaler.Copy(r);
        else
            scaler.Copy({0, 0, kW, kH});
        benchmark::DoNotOptimize(target[0]);
    }
}
void BM_PresentTyping(benchmark::State& state) { Present(state, &kTyping); }
void BM_PresentFull(benchmark::State& state) { Present(state, nullptr); }
void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({800, 600, 0})->Args({1600, 1200, 0})->Args({1600, 1200, 1})->Args({1920, 1080, 1});
    b->ArgNames({"w", "h", "smooth"})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_PresentTyping)->Apply(Sizes);
BENCHMARK(BM_PresentFull)->Apply(Sizes);

// Prints the goals as ratios of this run's times after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) mTimes[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto ratio = [&](const char* what, const std::string& a, const std::string& b, double goal) {
            if (!mTimes.count(a) || !mTimes.count(b) || mTimes[b] <= 0) return;
            const double v = mTimes[a] / mTimes[b];
            std::printf("%-58s %7.3f  (goal <= %.2f) %s\n", what, v, goal, v <= goal ? "ok" : "MISSED");
        };
        std::printf("\n");
        ratio("full cross-fade frame / BltBlend 800x600", "BM_FadeFrameFull", "BM_BltBlend800x600", 2.0);
        ratio("sprite 400x600 fade frame / full cross-fade frame", "BM_FadeFrameSprite400", "BM_FadeFrameFull", 0.6);
        ratio("still frame / full cross-fade frame", "BM_StillFrame", "BM_FadeFrameFull", 0.01);
        ratio("typing present 2x sharp / 1:1", "BM_PresentTyping/w:1600/h:1200/smooth:0",
              "BM_PresentTyping/w:800/h:600/smooth:0", 1.5);
        ratio("typing present 2x smooth / 1:1", "BM_PresentTyping/w:1600/h:1200/smooth:1",
              "BM_PresentTyping/w:800/h:600/smooth:0", 1.5);
        ratio("full present 2x smooth / 1:1 (measured)", "BM_PresentFull/w:1600/h:1200/smooth:1",
              "BM_PresentFull/w:800/h:600/smooth:0", 1e9);
    }

private:
    std::map<std::string, double> mTimes;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

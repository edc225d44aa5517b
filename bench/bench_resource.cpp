// Picture decoding and archive lookup speed: SGD and PNG decode of an
// 800 × 600 picture (Mpixel/s in the "items" rate), and one lookup in a
// 10,000-entry archive.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/File.h"
#include "resource/ArchiveFormat.h"
#include "resource/FileJoin.h"
#include "resource/MgdFormat.h"
#include "resource/Png.h"
#include "resource/Sgd.h"

namespace {

constexpr int kW = 800, kH = 600;

// A typical game picture: a soft gradient background with a figure of flat
// colour and a little noise, opaque.
std::vector<uint32_t> ScenePicture() {
    std::vector<uint32_t> p(size_t(kW) * kH);
    uint32_t seed = 1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The seed restarts at 1 on every call, so each call builds the same picture and sizes
            // and times compare across runs.
            seed = seed * 214013 + 2531011;
            const int noise = int((seed >> 16) & 3);
            // Every channel fits in a byte: at y = 599, x = 799 red is 60 + 119 + noise (at most
            // 182), green 90 + 99 = 189 and blue 180 - 99 = 81.
            uint32_t r = uint32_t(60 + y / 5 + noise), g = uint32_t(90 + x / 8), b = uint32_t(180 - y / 6);
            const double dx = (x - 400) / 120.0, dy = (y - 330) / 220.0;
            // Inside the ellipse centred at (400, 330) with half-axes 120 and 220 the colour is
            // flat; (520, 330) gives exactly 1.0 and stays background.
            if (dx * dx + dy * dy < 1.0) {
                r = 230;
                g = 200 - uint32_t(std::abs(dy) * 40);
                b = 190;
            }
            // One packed 0xAARRGGBB value per pixel, row-major, always opaque.
            p[size_t(y) * kW + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    return p;
}

// Other kinds of game pictures for the size comparison.
std::vector<uint32_t> OtherPicture(int kind, int w, int h) {
    std::vector<uint32_t> p(size_t(w) * h);
    uint32_t seed = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 214013 + 2531011;
            uint32_t& px = p[size_t(y) * w + x];
            if (kind == 0) {  // character on a clear background, soft edge, shading
                const double dx = (x - w / 2) / (w * 0.3), dy = (y - h / 2) / (h * 0.45);
                const double d = dx * dx + dy * dy;
                // Opaque for d < 0.9, fading over the rim: d = 0.95 gives 0.05 * 2550, truncated
                // to 127; zero from d = 1.0 outward.
                const uint32_t a = d < 0.9 ? 255 : d < 1.0 ? uint32_t((1.0 - d) * 2550) : 0;
                const uint32_t shade = uint32_t(200 - y * 80 / h);
                // Transparent pixels are stored as 0, not only with alpha 0; the shade falls from
                // 200 at the top to 121 at row 499 of a 500-row picture.
                px = a ? (a << 24) | (shade << 16) | ((shade * 3 / 4) << 8) | (shade / 2) : 0;
            } else if (kind == 1) {  // button sheet: flat panels with a border and stripes of "text"
                const int cell = (y / 48) % 4;
                const bool border = x % 200 < 2 || y % 48 < 2;
                // Text rows are 19 to 29 of each 48-row cell and columns 41 to 159 of each
                // 200-column panel, with one group of three columns in three left blank.
                const bool text = (y % 48) > 18 && (y % 48) < 30 && (x % 200) > 40 && (x % 200) < 160 && ((x / 3) % 3);
                px = border ? 0xFF202020u : text ? 0xFFFFFFFFu : 0xE0000000u | (uint32_t(40 + cell * 30) << 8) | 160u;
            } else {  // photo-like noise over a gradient
                const uint32_t n = (seed >> 16) & 15;
                px = 0xFF000000u | (uint32_t((x + n) & 255) << 16) | (uint32_t((y + n) & 255) << 8) | ((x ^ y) & 255);
            }
        }
    return p;
}

// Sizes of the three encodings of the same pictures, in bytes (counters).
void BM_EncodedSizes(benchmark::State& state) {
    const int kind = int(state.range(0));
    const int w = kind == 3 ? kW : 400, h = kind == 3 ? kH : 500;
    const std::vector<uint32_t> picture = kind == 3 ? ScenePicture() : OtherPicture(kind, w, h);
    std::vector<uint8_t> sgdData, pngData;
    for (auto _ : state) {
        // Iterations(1) at registration runs this once, so the time is one SGD plus one PNG
        // encode, and the vectors keep the results the counters read.
        mgd::EncodePixels(mgd::kSgd, picture.data(), w, h, sgdData);
        mgd::EncodePixels(mgd::kPng, picture.data(), w, h, pngData);
    }
    state.counters["raw"] = double(picture.size() * 4);
    state.counters["sgd"] = double(sgdData.size());
    state.counters["png"] = double(pngData.size());
    state.counters["sgd/raw"] = double(sgdData.size()) / double(picture.size() * 4);
    state.counters["sgd/png"] = double(sgdData.size()) / double(pngData.size());
}
// 0 character sprite, 1 button sheet, 2 photo-like noise, 3 scene background
BENCHMARK(BM_EncodedSizes)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SgdDecode800x600(benchmark::State& state) {
    const std::vector<uint32_t> picture = ScenePicture();
    // The SGD encoder takes a pixel count, not a width and height.
    const std::vector<uint8_t> data = sgd::Encode(picture.data(), picture.size());
    std::vector<uint32_t> out(picture.size());
    size_t used = 0;
    for (auto _ : state) {
        sgd::Decode(data, out.data(), out.size(), used);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are pixels, so the items rate is pixels per second: 10 ms a decode reads as 48
    // Mpixel/s.
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_SgdDecode800x600)->Unit(benchmark::kMillisecond);

void BM_PngDecode800x600(benchmark::State& state) {
    const std::vector<uint32_t> picture = ScenePicture();
    std::vector<uint8_t> data;
    mgd::EncodePixels(mgd::kPng, picture.data(), kW, kH, data);
    std::vector<uint32_t> out(picture.size());
    size_t used = 0;
    for (auto _ : state) {
        pngio::DecodeToSurface(data, out.data(), kW, kH, used);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_PngDecode800x600)->Unit(benchmark::kMillisecond);

void BM_ArchiveLookup10000(benchmark::State& state) {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/novel-bench-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern)) + "/";
    std::vector<archive::Entry> entries;
    for (int i = 0; i < 10000; ++i) entries.push_back({"F" + std::to_string(i) + ".DAT", 1, 0});
    std::vector<uint8_t> file;
    std::string error;
    archive::Layout(archive::kFjsys, entries, file, error);
    file.resize(file.size() + entries.size(), 0);
    plat::WriteFileAtomic(folder + "DATA", file);
    CFileJoin join;
    join.Initialize(folder.c_str(), "DATA", ".DAT");
    int i = 0;
    std::vector<std::string> names;
    // 7919 is prime and shares no factor with 10,000, so k * 7919 % 10000 visits every index once
    // in scattered order (k = 2 gives f5838); these names are lower-case and lack the stored .DAT.
    for (int k = 0; k < 10000; ++k) names.push_back("f" + std::to_string((k * 7919) % 10000));
    for (auto _ : state) benchmark::DoNotOptimize(join.OpenMulti(names[size_t(i++ % 10000)].c_str()));
    plat::RemoveFile(folder + "DATA");
    // rmdir removes only an empty folder, so DATA goes first.
    rmdir(folder.c_str());
}
BENCHMARK(BM_ArchiveLookup10000);

}  // namespace

BENCHMARK_MAIN();

// Mixing cost: 16 sound effects, music and a voice line (22.05 kHz mono,
// resampled) mixed at 44.1 kHz stereo. Reports the share of one core per
// second of sound, and the mixing period (the start latency of an effect).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "platform/mixer/Mixer.h"

using namespace plat;

namespace {

std::unique_ptr<mixer::MixBuffer> MakeTone(const std::shared_ptr<mixer::Core>& core, uint32_t rate, uint16_t ch,
                                           double seconds, double freq) {
    const WaveFormat f = MakePcm16Format(rate, ch);
    const uint32_t frames = uint32_t(seconds * rate);
    auto b = std::make_unique<mixer::MixBuffer>(core, f, frames * f.blockAlign, DSBCAPS_CTRLVOLUME, false);
    void* p = nullptr;
    uint32_t n = 0;
    b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    auto* s = static_cast<int16_t*>(p);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < ch; ++c) s[i * ch + c] = int16_t(3000 * std::sin(6.2831853 * freq * i / rate));
    b->Unlock(p, n, nullptr, 0);
    return b;
}

void BM_MixSixteenEffectsMusicVoice(benchmark::State& state) {
    auto core = std::make_shared<mixer::Core>(44100, 2, 512);
    core->SetRunning(true);
    std::vector<std::unique_ptr<mixer::MixBuffer>> buffers;
    for (int i = 0; i < 16; ++i) {
        buffers.push_back(MakeTone(core, 44100, 2, 1.0, 300 + 50 * i));
        buffers.back()->SetVolume(-673);
        buffers.back()->Play(DSBPLAY_LOOPING);
    }
    buffers.push_back(MakeTone(core, 44100, 2, 8.0, 220));  // the music ring
    buffers.back()->Play(DSBPLAY_LOOPING);
    buffers.push_back(MakeTone(core, 22050, 1, 4.0, 180));  // the voice ring
    buffers.back()->Play(DSBPLAY_LOOPING);
    std::vector<int16_t> out(512 * 2);
    for (auto _ : state) {
        core->Mix(out.data(), 512, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    // One iteration is 512 frames = 11.6 ms of sound.
    state.counters["period_ms"] = 512.0 * 1000.0 / 44100.0;
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixSixteenEffectsMusicVoice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Scenario engine speed: interpreter commands per second on a MOV/IF/JP loop,
// recomposing a layer set of 16 full-screen blended layers, and a frame in
// which nothing changed (the frame budget is 30 ms).
//
//   bench_scenario --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "image/DIBImage.h"
#include "base/ByteIO.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "scenario/DIBSnrBaseScreen.h"
#include "scenario/DIBSnrLayer.h"
#include "scenario/DIBSnrVVram.h"
#include "shell/NullMainWindow.h"

namespace {

// A compiled file with one label: *0: MOV 1, var1 + 1; IF var1 >= 2^30, *1; JP *0; *1: END.
std::vector<uint8_t> LoopFile() {
    std::vector<uint8_t> area;
    byteio::Writer w(area);
    // A number operand: tag byte 1, then the value in four bytes, low byte first; 1 << 30 becomes
    // 01 00 00 00 40.
    auto num = [&](std::vector<uint8_t>& p, int32_t v) {
        p.push_back(1);
        for (int i = 0; i < 4; ++i) p.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    };
    // A command: 16-bit id, 16-bit payload length, then the payload.
    auto cmd = [&](uint16_t id, const std::vector<uint8_t>& p) {
        w.U16(id);
        w.U16(uint16_t(p.size()));
        w.Bytes(p);
    };
    std::vector<uint8_t> mov;
    num(mov, 1);
    mov.push_back(4);  // expression: var1 + 1
    for (int32_t v : {1, 1, 0, 1, 2, 0, -1, 0})
        for (int i = 0; i < 4; ++i) mov.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    cmd(5, mov);
    std::vector<uint8_t> cond;
    cond.push_back(2);  // var 1
    for (int i = 0; i < 4; ++i) cond.push_back(i == 0 ? 1 : 0);
    num(cond, 5);
    num(cond, 1 << 30);
    num(cond, 1);
    cmd(6, cond);
    std::vector<uint8_t> jp;
    num(jp, 0);
    cmd(3, jp);
    // Taken before END is written, so it is END's offset within the area: 42 bytes of MOV, 24 of
    // IF and 9 of JP give 75.
    const uint32_t end = uint32_t(area.size());
    cmd(10000, {});
    std::vector<uint8_t> file;
    byteio::Writer f(file);
    // The 16-byte magic is written without a terminator.
    f.Bytes({reinterpret_cast<const uint8_t*>("MSCENARIO FILE  "), 16});
    f.U32(0);
    f.U32(2);
    f.Zeros(4 * 256 + 64);
    f.U32(0);
    f.U32(end);
    f.Bytes(area);
    return file;
}

void BM_InterpreterMovIfJp(benchmark::State& state) {
    CDIBSnrBaseScreen screen(nullptr);
    screen.Initialize();
    CSnrBuffer* buffer = screen.GetBuffer();
    buffer->ReadMemory("LOOP", LoopFile());
    // The interpreter's variables are the save data's value list, so the MOV writes land there.
    buffer->SetValList(screen.GetSaveData()->mValues);
    uint64_t commands = 0;
    for (auto _ : state) {
        screen.Move();  // one frame: the 30 ms budget (or the command limit)
        commands += screen.GetLastCommandCount();
    }
    state.SetItemsProcessed(int64_t(commands));
    // Items are commands, so the items rate is commands per second; kAvgIterations divides the
    // total by the 20 fixed iterations, giving commands per frame.
    state.counters["commands/frame"] = benchmark::Counter(double(commands), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_InterpreterMovIfJp)->Unit(benchmark::kMillisecond)->Iterations(20);

// 16 full-screen pictures, alpha between 96 and 255, on the hidden set.
struct SixteenLayers {
    CSpriteCache cache;
    CDIBSnrVVram vvram;
    SixteenLayers(bool anti) {
        cache.Initialize(nullptr);
        // The shared null main window is pointed at this cache; the destructor resets it to
        // nullptr before the cache member is destroyed.
        NullMainWindow().UseSpriteCache(&cache);
        std::mt19937 rng(3);
        for (int i = 0; i < 16; ++i) {
            auto sprite = std::make_unique<CDIBSprite>();
            sprite->Create(800, 600);
            uint32_t* px = sprite->GetBits();
            // Alpha is 96 plus 0 to 159, so 96 to 255; the fixed seed makes every run build the
            // same layers.
            for (int p = 0; p < 800 * 600; ++p) px[p] = (96 + (rng() % 160)) << 24 | (rng() & 0xFFFFFF);
            char name[16];
            // The names L00 to L15 are how the layers find their sprites in the cache.
            std::snprintf(name, sizeof name, "L%02d", i);
            sprite->SetName(name);
            cache.AddSprite(sprite);
        }
        vvram.SetSpriteCache(&cache);
        vvram.Initialize();
        for (int i = 0; i < 16; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "L%02d", i);
            CDIBSnrLayer* layer = vvram.GetHiddenLayer(i);
            layer->SetImage(name);
            layer->SetAnti(anti);
        }
        // One Move before timing, so both loops start from an already composed set.
        vvram.Move(false);
    }
    ~SixteenLayers() { NullMainWindow().UseSpriteCache(nullptr); }
};

void BM_Recompose16BlendedLayers(benchmark::State& state) {
    SixteenLayers s(state.range(0) != 0);
    for (auto _ : state) {
        s.vvram.GetHiddenLayer(0)->SetPos(0, 0, 0);  // one change recomposes the set
        s.vvram.Move(false);
    }
}
// Args 0 and 1 time the set with SetAnti off and on.
BENCHMARK(BM_Recompose16BlendedLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UnchangedFrame(benchmark::State& state) {
    SixteenLayers s(false);
    for (auto _ : state) s.vvram.Move(false);  // nothing changed: no recomposition
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Start-up cost of the settings file: one read and parse of "Novel.ini" and
// the lookups start-up makes (window position, debug switches, the extended
// settings and 256 character sections, about 520 keys), for the demo's small
// file and for a 2 MB file of foreign sections.
//
//   bench_settings

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/File.h"
#include "platform/Profile.h"
#include "save/SaveData.h"

namespace {

std::string MakeIni(size_t bytes) {
    std::string text = "[MainWindow]\r\nPos=100,100\r\n[ConfigEx]\r\nFrameSpeed=2\r\n";
    for (int s = 0; text.size() < bytes; ++s) {
        text += "[Foreign" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 20; ++k) text += "key" + std::to_string(k) + "=some value of a tool\r\n";
    }
    return text;
}

void StartUpReads(benchmark::State& state) {
    const std::string path = plat::MakeTempFile("/tmp/", "bench-settings-");
    const std::string text = MakeIni(size_t(state.range(0)));
    plat::WriteFileAtomic(path, text.data(), text.size());
    for (auto _ : state) {
        plat::Profile ini;
        ini.Load(path);
        int pos[2];
        plat::ParseProfileInts(ini.GetString("MainWindow", "Pos", ""), -65536, 65536, pos);
        benchmark::DoNotOptimize(ini.GetInt("MainWindow", "DebugWndAttach", 0));
        CSaveData save;
        save.ReadConfigEx(ini);
        benchmark::DoNotOptimize(save.mConfigEx.frameSpeed);
    }
    plat::RemoveFile(path);
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
}
BENCHMARK(StartUpReads)->Arg(64)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

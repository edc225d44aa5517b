// Movie playback cost on the demo's opening (OP.MPG, 800 × 600, 25 frames a
// second) and its layer clip (LOOP.MPG, 320 × 240):
//   BM_DecodeFloor     libav alone: demux and decode every video frame (the floor)
//   BM_WholePath       our path: the decoder thread, choosing each frame by the
//                      clock, converting it into the 800 × 600 surface, presenting it
//   BM_LayerMovieFrame one engine frame of the layer clip (move, convert), engine thread only
// The first two report process CPU time (every thread) per second of movie
// in the counter "cpu_per_movie_s".
//
//   bench_movie --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "image/DIBImage.h"
#include "platform/MediaPlayer.h"
#include "platform/Platform.h"
#include "resource/FileJoin.h"
#include "video/DIBMovie.h"

namespace {

std::vector<uint8_t> DemoMovie(const char* name) {
    CFileJoin data;
    std::vector<uint8_t> bytes;
    if (data.Initialize(NOVEL_BIN_DIR "/game/", "DATA", ".DAT")) data.ReadWhole(name, bytes);
    return bytes;
}

struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int ReadMemory(void* opaque, uint8_t* buf, int size) {
    auto* m = static_cast<Memory*>(opaque);
    const size_t n = std::min(size_t(size), m->bytes->size() - m->at);
    if (n == 0) return AVERROR_EOF;
    std::memcpy(buf, m->bytes->data() + m->at, n);
    m->at += n;
    return int(n);
}

// Decodes every video frame of `bytes` with libav alone; the frame count.
int DecodeAll(const std::vector<uint8_t>& bytes) {
    Memory mem {&bytes};
    auto* buffer = static_cast<uint8_t*>(av_malloc(32768));
    AVIOContext* io = avio_alloc_context(buffer, 32768, 0, &mem, &ReadMemory, nullptr, nullptr);
    AVFormatContext* fmt = avformat_alloc_context();
    fmt->pb = io;
    int frames = 0;
    if (avformat_open_input(&fmt, nullptr, av_find_input_format("mpeg"), nullptr) == 0 &&
        avformat_find_stream_info(fmt, nullptr) >= 0) {
        const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(fmt->streams[v]->codecpar->codec_id);
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, fmt->streams[v]->codecpar);
        ctx->thread_count = 1;
        avcodec_open2(ctx, codec, nullptr);
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&] {
            while (avcodec_receive_frame(ctx, frame) == 0) ++frames;
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == v && avcodec_send_packet(ctx, pkt) >= 0) drain();
            av_packet_unref(pkt);
        }
        avcodec_send_packet(ctx, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&ctx);
    }
    avformat_close_input(&fmt);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return frames;
}

void BM_DecodeFloor(benchmark::State& state) {
    const std::vector<uint8_t> movie = DemoMovie("OP.MPG");
    if (movie.empty()) return state.SkipWithError("no demo game (build it first)");
    int frames = 0;
    for (auto _ : state) frames = DecodeAll(movie);
    state.counters["frames"] = frames;
    state.counters["cpu_per_movie_s"] =
        benchmark::Counter(double(state.iterations()) * frames / 25.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeFloor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_WholePath(benchmark::State& state) {
    const std::vector<uint8_t> movie = DemoMovie("OP.MPG");
    if (movie.empty()) return state.SkipWithError("no demo game (build it first)");
    plat::Options o;
    o.headless = true;
    plat::Startup(o);
    CDIBImage surface;
    surface.Create(800, 600);
    uint64_t frames = 0;
    for (auto _ : state) {
        auto player = plat::MediaPlayer::Open(plat::MovieStream::FromMemory(movie.data(), movie.size()), false);
        int64_t t = 0;
        for (;;) {
            if (player->Advance(t)) {
                player->CopyFrame(surface.GetBits(), 800, 600, 800 * 4);
                plat::Present(surface.GetBits(), 800, 600, {plat::Rect {0, 0, 800, 600}});
            }
            if (player->IsEnded()) break;
            t = player->NextFrameTime();
        }
        frames = player->FramesTaken();
    }
    plat::Shutdown();
    state.counters["frames"] = double(frames);
    state.counters["cpu_per_movie_s"] = benchmark::Counter(double(state.iterations()) * double(frames) / 25.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholePath)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_LayerMovieFrame(benchmark::State& state) {
    std::vector<uint8_t> clip = DemoMovie("LOOP.MPG");
    if (clip.empty()) return state.SkipWithError("no demo game (build it first)");
    CDIBMovie movie;
    if (!movie.OpenMemory(std::move(clip), "LOOP.MPG")) return state.SkipWithError("cannot open LOOP.MPG");
    movie.SetLoop(-1);
    for (auto _ : state) {
        movie.Move(40);  // a new frame every engine frame: the dearest case
        movie.ClearMoved();
    }
    state.counters["frames_shown"] = double(movie.GetFramesShown());
}
BENCHMARK(BM_LayerMovieFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

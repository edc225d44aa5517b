/*
 * Draws test frames into an RGB canvas and makes a stereo tone. It encodes them with libavcodec as
 * MPEG-1 video and MP2 audio, and muxes both into an MPEG program stream held in a memory buffer.
 * EncodeMovie sets the order: allocate the muxer, open the requested encoders (each adds its
 * stream), open the buffer and write the header, then for each frame draw it, convert BGRA to
 * YUV420P with swscale, send it, and top up audio to the end of that frame. After the last frame
 * it flushes both encoders and writes the trailer. Encoder owns every libav object, so any early
 * return frees them, and ReadFrameNumber decodes the bit bar that DrawFrame paints.
 */
#include "movie/MovieEncode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

namespace genmovie {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Audio sample rate, and also the denominator of the audio time base, so audio timestamps count
// samples.
constexpr int kRate = 44100;

// Pixel grid in row-major order, w pixels per row. Rect clips to the grid, so a negative or
// overhanging rectangle draws only its visible part.
struct Canvas {
    int w, h;
    std::vector<uint32_t> px;  // 0x00RRGGBB
    void Rect(int x, int y, int rw, int rh, uint32_t c) {
        for (int j = std::max(0, y); j < std::min(h, y + rh); ++j)
            for (int i = std::max(0, x); i < std::min(w, x + rw); ++i) px[size_t(j) * size_t(w) + size_t(i)] = c;
    }
};

// Seven-segment digit in a box of s × 2s, strokes s/5 thick.
void Digit(Canvas& c, int x, int y, int s, int d, uint32_t col) {
    // Each entry is a stroke mask; each bit test below draws one rectangle.
    static const uint8_t kSeg[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Stroke thickness is at least 2 pixels: s = 30 gives 6, s = 5 gives 2.
    const int t = std::max(2, s / 5);
    const uint8_t m = kSeg[d % 10];
    if (m & 0x01) c.Rect(x, y, s, t, col);
    if (m & 0x02) c.Rect(x + s - t, y, t, s, col);
    if (m & 0x04) c.Rect(x + s - t, y + s, t, s, col);
    if (m & 0x08) c.Rect(x, y + 2 * s - t, s, t, col);
    if (m & 0x10) c.Rect(x, y + s, t, s, col);
    if (m & 0x20) c.Rect(x, y, t, s, col);
    // The middle stroke is centred on row y + s by moving it up half its thickness.
    if (m & 0x40) c.Rect(x, y + s - t / 2, s, t, col);
}

// Repaints the whole canvas, so nothing from the previous frame survives: slanted bands that
// scroll with n, a ball, a four-digit counter, and the top bit bar.
void DrawFrame(Canvas& c, int n, int fps) {
    const int w = c.w, h = c.h;
    static const uint32_t kBands[6] = {0x203060, 0x304080, 0x205070, 0x403070, 0x305060, 0x402850};
    // At least 1, so widths under 10 never divide by zero.
    const int bandWidth = std::max(1, w / 10);
    // Adding half of y to x slants the bands, and n*w/100 moves them one hundredth of the width
    // per frame; with w = 320 and n = 10 the shift is 32 pixels, exactly one band.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.px[size_t(y) * size_t(w) + size_t(x)] = kBands[((x + y / 2 + n * w / 100) / bandWidth) % 6];
    // One turn every four seconds (4*fps frames); at fps 25, frame 25 is a quarter turn.
    const double a = 2 * kPi * n / (fps * 4.0);
    // Ball of radius h/10 on an ellipse with half-axes w/3 and h/4 around the centre.
    const int r = h / 10, bx = int(w / 2 + std::cos(a) * w / 3), by = int(h / 2 + std::sin(a) * h / 4);
    for (int y = std::max(0, by - r); y <= std::min(h - 1, by + r); ++y)
        for (int x = std::max(0, bx - r); x <= std::min(w - 1, bx + r); ++x)
            if ((x - bx) * (x - bx) + (y - by) * (y - by) <= r * r) c.px[size_t(y) * size_t(w) + size_t(x)] = 0xE0A020;
    // Digits are 2s = h/4 tall and advance s + s/3; with h = 240, s = 30 and step = 40, so the
    // four digits span 160 pixels.
    const int s = h / 8, digits = 4, step = s + s / 3;
    // Centred across, with the digits' bottom h/10 above the picture's bottom edge.
    const int dx = (w - digits * step) / 2, dy = h - 2 * s - h / 10;
    c.Rect(dx - s / 3, dy - s / 4, digits * step + s / 3, 2 * s + s / 2, 0x101010);
    // The least significant digit is drawn rightmost, and only the last four decimal digits show:
    // n = 12345 shows 2345.
    for (int i = 0, v = n; i < digits; ++i, v /= 10) Digit(c, dx + (digits - 1 - i) * step, dy, s, v % 10, 0xFFFFFF);
    // These fractions must stay equal to those in ReadFrameNumber, or pictures stop decoding.
    const int cell = w / 16, top = h / 40, ch = h / 12;
    // A black strip behind the bar, with a margin of `top` above and below the cells.
    c.Rect(0, 0, w, top * 2 + ch, 0x000000);
    for (int i = 0; i < 14; ++i) {
        // Cells 0..11 hold bits 11..0 of n, so the bar wraps at 4096; n = 5 lights cells 9 and 11.
        // Cell 12 is always white and cell 13 always black: these are the markers.
        const bool on = i < 12 ? ((n >> (11 - i)) & 1) != 0 : i == 12;
        // The cell/8 inset on each side leaves a dark gap between neighbouring cells.
        if (on) c.Rect(i * cell + cell / 8, top, cell - cell / 4, ch, 0xFFFFFF);
    }
}

// Owns everything one encoding makes.
struct Encoder {
    // Each pointer stays null until the matching Open call creates it, and the destructor frees
    // whatever exists.
    AVFormatContext* fmt = nullptr;
    AVCodecContext* venc = nullptr;
    AVCodecContext* aenc = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    // One packet, made at construction, reused by Send for every packet of both streams.
    AVPacket* pkt = av_packet_alloc();
    AVFrame* vf = nullptr;
    AVFrame* af = nullptr;
    SwsContext* sws = nullptr;
    ~Encoder() {
        sws_freeContext(sws);
        av_frame_free(&vf);
        av_frame_free(&af);
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        // Still set only when EncodeMovie returned before detaching the memory buffer. The buffer
        // is closed and its bytes freed here, because avformat_free_context does not close pb.
        if (fmt && fmt->pb) {
            uint8_t* rest = nullptr;
            avio_close_dyn_buf(fmt->pb, &rest);
            av_free(rest);
        }
        avformat_free_context(fmt);
        av_packet_free(&pkt);
    }
    // Sends one frame (null to flush) and writes every packet the encoder has ready. EAGAIN (more
    // input needed) and EOF (flush done) both end the drain successfully.
    bool Send(AVCodecContext* enc, AVStream* st, const AVFrame* frame) {
        if (avcodec_send_frame(enc, frame) < 0) return false;
        for (;;) {
            const int r = avcodec_receive_packet(enc, pkt);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The muxer may change the stream time base when the header is written, so each packet
            // is converted from the encoder's time base.
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
        }
    }
    bool OpenVideo(const Options& o) {
        const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
        if (!vc || !(venc = avcodec_alloc_context3(vc))) return false;
        venc->width = o.width;
        venc->height = o.height;
        // A time base of 1/fps makes a video pts equal the frame index.
        venc->time_base = AVRational {1, o.fps};
        venc->framerate = AVRational {o.fps, 1};
        venc->pix_fmt = AV_PIX_FMT_YUV420P;
        // At least enough bits for tiny pictures, where the encoder's own headers dominate.
        venc->bit_rate = std::max<int64_t>(int64_t(o.width) * o.height * o.fps / 5, 200000);
        // Max rate equals the target; the buffer is one second of bits, capped at 1<<24. For
        // example, 320×240 at 25 fps targets 384000 bit/s.
        venc->rc_max_rate = venc->bit_rate;
        venc->rc_buffer_size = int(std::min<int64_t>(venc->bit_rate, 1 << 24));
        // A keyframe every half second, or every frame at fps 1.
        venc->gop_size = std::max(1, o.fps / 2);
        // With no B-frames, no frame is reordered.
        venc->max_b_frames = 0;
        // One thread plus BITEXACT keep output identical from run to run.
        venc->thread_count = 1;
        venc->flags |= AV_CODEC_FLAG_BITEXACT;
        if (avcodec_open2(venc, vc, nullptr) < 0) return false;
        // Adding a stream needs fmt already allocated and must happen before the header is
        // written.
        vs = avformat_new_stream(fmt, nullptr);
        if (!vs || avcodec_parameters_from_context(vs->codecpar, venc) < 0) return false;
        vs->time_base = venc->time_base;
        vf = av_frame_alloc();
        vf->format = AV_PIX_FMT_YUV420P;
        vf->width = o.width;
        vf->height = o.height;
        sws = sws_getContext(o.width, o.height, AV_PIX_FMT_BGRA, o.width, o.height, AV_PIX_FMT_YUV420P,
                             SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr);
        // Success needs both the frame buffer and the scaler.
        return av_frame_get_buffer(vf, 0) >= 0 && sws;
    }
    // Opens 44.1 kHz stereo 16-bit MP2 at 192 kbit/s with a reusable frame.
    bool OpenAudio() {
        const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_MP2);
        if (!ac || !(aenc = avcodec_alloc_context3(ac))) return false;
        aenc->sample_rate = kRate;
        aenc->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&aenc->ch_layout, 2);
        aenc->bit_rate = 192000;
        aenc->time_base = AVRational {1, kRate};
        aenc->flags |= AV_CODEC_FLAG_BITEXACT;
        if (avcodec_open2(aenc, ac, nullptr) < 0) return false;
        as = avformat_new_stream(fmt, nullptr);
        if (!as || avcodec_parameters_from_context(as->codecpar, aenc) < 0) return false;
        as->time_base = aenc->time_base;
        af = av_frame_alloc();
        af->format = AV_SAMPLE_FMT_S16;
        // Each frame holds exactly the encoder's fixed frame size in samples.
        af->nb_samples = aenc->frame_size;
        av_channel_layout_default(&af->ch_layout, 2);
        af->sample_rate = kRate;
        return av_frame_get_buffer(af, 0) >= 0;
    }
    // Makes whole encoder frames starting at sample `at` until `at` reaches `until`. Because
    // frames are whole, `at` can pass `until`, and the next call resumes there. Samples at or
    // after `total` are silent, so the padding in the last frame is zero.
    bool SoundUntil(int64_t& at, int64_t until, int64_t total) {
        while (at < until) {
            if (av_frame_make_writable(af) < 0) return false;
            auto* s = reinterpret_cast<int16_t*>(af->data[0]);
            for (int i = 0; i < af->nb_samples; ++i) {
                const int64_t t = at + i;
                const int second = int(t / kRate);
                // 220 Hz rising a sixth of an octave each second over an eight-second cycle;
                // second 6 gives 440 Hz.
                const double f = 220.0 * std::pow(2.0, (second % 8) / 6.0);
                double v = 0.2 * std::sin(2 * kPi * f * double(t) / kRate);
                // The first 1/50 second (882 samples) of each second adds a 1760 Hz click.
                if (t % kRate < kRate / 50) v += 0.3 * std::sin(2 * kPi * 1760.0 * double(t) / kRate);
                if (t >= total) v = 0;
                // |v| is at most 0.5, so the scaled value always fits int16.
                const auto q = int16_t(std::lround(v * 32767));
                s[2 * i] = q;
                s[2 * i + 1] = q;
            }
            // pts is counted in samples, since the time base is 1/kRate.
            af->pts = at;
            at += af->nb_samples;
            if (!Send(aenc, as, af)) return false;
        }
        return true;
    }
};

}  // namespace

// Sizes outside 1..4095, no frames, an fps below 1, or neither stream all give an empty result.
std::vector<uint8_t> EncodeMovie(const Options& o) {
    if (o.width < 1 || o.height < 1 || o.width > 4095 || o.height > 4095 || o.frames < 1 || o.fps < 1 ||
        (!o.video && !o.audio))
        return {};
    Encoder e;
    if (avformat_alloc_output_context2(&e.fmt, nullptr, "mpeg", nullptr) < 0 || !e.fmt) return {};
    e.fmt->flags |= AVFMT_FLAG_BITEXACT;
    // Both streams must exist before the header is written.
    if ((o.video && !e.OpenVideo(o)) || (o.audio && !e.OpenAudio())) return {};
    if (avio_open_dyn_buf(&e.fmt->pb) < 0 || avformat_write_header(e.fmt, nullptr) < 0) return {};
    // Slack after the last row: swscale reads its input in whole vector blocks.
    Canvas canvas {o.width, o.height, std::vector<uint32_t>(size_t(o.width) * size_t(o.height) + 64)};
    // Audio length matching the video duration; 25 frames at 25 fps gives 44100 samples.
    const int64_t samples = int64_t(o.frames) * kRate / o.fps;
    int64_t sampleAt = 0;
    for (int n = 0; n < o.frames; ++n) {
        if (o.video) {
            DrawFrame(canvas, n, o.fps);
            if (av_frame_make_writable(e.vf) < 0) return {};
            const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(canvas.px.data())};
            const int srcStride[1] = {o.width * 4};
            sws_scale(e.sws, src, srcStride, 0, o.height, e.vf->data, e.vf->linesize);
            e.vf->pts = n;
            if (!e.Send(e.venc, e.vs, e.vf)) return {};
        }
        // The target is the end time of frame n, capped at the total; at fps 25, frame 0 asks for
        // 1764 samples, so 1152-sample frames produce 2304, and audio runs less than one frame
        // ahead.
        if (o.audio && !e.SoundUntil(sampleAt, std::min(samples, int64_t(n + 1) * kRate / o.fps), samples)) return {};
    }
    // A null frame drains the packets each encoder still holds.
    if (o.video && !e.Send(e.venc, e.vs, nullptr)) return {};
    if (o.audio && !e.Send(e.aenc, e.as, nullptr)) return {};
    if (av_write_trailer(e.fmt) < 0) return {};
    uint8_t* data = nullptr;
    // Detaches the buffer's bytes; clearing pb stops the destructor from closing it again.
    const int size = avio_close_dyn_buf(e.fmt->pb, &data);
    e.fmt->pb = nullptr;
    // A negative size gives an empty vector.
    std::vector<uint8_t> out(data, data + std::max(size, 0));
    av_free(data);
    return out;
}

// An empty encoding returns false before any file is created.
bool WriteMovie(const std::string& path, const Options& options) {
    const std::vector<uint8_t> bytes = EncodeMovie(options);
    if (bytes.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked because buffered write errors can surface only when the file is closed.
    return std::fclose(f) == 0 && ok;
}

// Samples the centre pixel of each cell on the middle row of the bar, using DrawFrame's fractions
// so a scaled picture lines up. Width 640 gives cells 40 wide, sampled at x = 20, 60, ...
int ReadFrameNumber(const uint32_t* pixels, int width, int height, int stride) {
    // Below 16 wide the cell width, and below 40 high the top margin, would be zero.
    if (!pixels || width < 16 || height < 40) return -1;
    const int cell = width / 16, top = height / 40, ch = height / 12;
    const int y = top + ch / 2;
    auto bit = [&](int i) {
        const uint32_t p = pixels[size_t(y) * size_t(stride) + size_t(i * cell + cell / 2)];
        // Plain average of the three colour bytes; 128 separates white cells from black after
        // lossy coding.
        const int luma = int((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3;
        return luma >= 128;
    };
    // Both markers (white 12, black 13) must read correctly, or the picture is rejected.
    if (!bit(12) || bit(13)) return -1;
    int n = 0;
    // Most significant bit first, giving 0..4095.
    for (int i = 0; i < 12; ++i) n = n * 2 + (bit(i) ? 1 : 0);
    return n;
}

}  // namespace genmovie

// The movie module: MPEG system streams decoded by libav. Built as a
// loadable module of its own (novel-movie.so) so that the engine does not
// load libav and its dependencies at start-up; MediaPlayer loads it when
// movies are first wanted.

#include "platform/MediaPlayer.h"
#include "platform/MovieDecoder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace plat {

namespace {

// Frames decoded ahead of the one shown, and sound decoded ahead of what
// the sound buffer has taken. Past the soft limits the decoder waits; the
// hard ones keep a movie whose sound or video lags from growing without end.
constexpr size_t kAheadFrames = 12;
constexpr size_t kHardFrames = 64;
constexpr uint32_t kAudioAheadMs = 1000;
constexpr uint32_t kAudioHardMs = 10000;
constexpr int kIoBufferSize = 32768;
// swscale converts in whole vector blocks and writes past the end of a row
// (and of the last row) unless the width happens to fit them: it converts
// into rows of our own, aligned and padded, with a spare row and slack at
// the end, and only the picture's own bytes go to the caller's surface.
constexpr int kRowAlign = 64;
constexpr int kRowSlack = 64;

struct AvFree {
    void operator()(uint8_t* p) const { av_free(p); }
};

struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct Queued {
    FramePtr frame;
    int64_t ms = 0;
};

bool IsVideoCodec(AVCodecID id) { return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO; }
bool IsAudioCodec(AVCodecID id) { return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3; }

bool SizeUsable(int w, int h) {
    return w > 0 && h > 0 && w <= MediaPlayer::kMaxSide && h <= MediaPlayer::kMaxSide &&
           int64_t(w) * h <= MediaPlayer::kMaxPixels;
}

}  // namespace

struct AvImpl {
    std::unique_ptr<MovieSource> stream;
    AVIOContext* avio = nullptr;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* vdec = nullptr;
    AVCodecContext* adec = nullptr;
    SwrContext* swr = nullptr;
    SwsContext* sws = nullptr;  // engine thread only
    std::unique_ptr<uint8_t, AvFree> rows;  // engine thread only: swscale's output
    size_t rowsSize = 0;
    int vIndex = -1;
    int aIndex = -1;
    AVRational vTimeBase {1, 25};
    int64_t frameMs = 40;  // one frame's duration, for frames without a time
    MediaInfo info;
    uint32_t audioBytesPerSec = 0;

    // Shared with the decoder thread, under `lock`.
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Queued> frames;
    std::vector<uint8_t> audio;
    size_t audioRead = 0;
    bool eof = false;
    bool stop = false;

    // Decoder thread only.
    int64_t baseTs = AV_NOPTS_VALUE;
    int64_t lastMs = -1;

    // Engine thread only.
    FramePtr current;
    int64_t currentMs = -1;
    uint64_t taken = 0;
    bool timedOut = false;

    std::thread thread;

    ~AvImpl();
    bool OpenStreams(bool withAudio);
    bool OpenDecoder(int index, AVCodecContext*& ctx);
    void StartThread();
    void StopThread();
    void Decode();
    void Receive(AVCodecContext* ctx, bool video, AVFrame* scratch);
    void PushVideo(AVFrame* f);
    void PushAudio(AVFrame* f);
    bool MustWait() const;
    size_t AudioQueued() const { return audio.size() - audioRead; }

    static int ReadPacket(void* opaque, uint8_t* buf, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);
};

class AvMovieDecoder final : public MovieDecoder {
public:
    AvMovieDecoder() : mpImpl(std::make_unique<AvImpl>()) {}
    const MediaInfo& Info() const override;
    bool Advance(int64_t elapsedMs) override;
    bool HasFrame() const override;
    bool CopyFrame(uint32_t* bits, int width, int height, int stride) override;
    bool IsEnded() const override;
    int64_t CurrentFrameTime() const override;
    int64_t NextFrameTime() const override;
    uint64_t FramesTaken() const override;
    bool Restart() override;
    size_t ReadAudio(uint8_t* dest, size_t bytes) override;

    std::unique_ptr<AvImpl> mpImpl;
};

int AvImpl::ReadPacket(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<AvImpl*>(opaque);
    if (size <= 0) return 0;
    const int64_t n = self->stream->Read(buf, size_t(size));
    if (n < 0) return AVERROR(EIO);
    if (n == 0) return AVERROR_EOF;
    return int(n);
}

int64_t AvImpl::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<AvImpl*>(opaque);
    MovieSource& s = *self->stream;
    const int64_t size = int64_t(s.GetSize());
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return size;
    int64_t target;
    if (whence == SEEK_SET) target = offset;
    else if (whence == SEEK_CUR) target = int64_t(s.GetPosition()) + offset;
    else if (whence == SEEK_END) target = size + offset;
    else return AVERROR(EINVAL);
    if (target < 0 || !s.SetPosition(uint64_t(target))) return AVERROR(EINVAL);
    return target;
}

AvImpl::~AvImpl() {
    StopThread();
    current.reset();
    frames.clear();
    sws_freeContext(sws);
    rows.reset();
    swr_free(&swr);
    avcodec_free_context(&vdec);
    avcodec_free_context(&adec);
    avformat_close_input(&fmt);  // custom I/O: the context below is ours to free
    if (avio) {
        av_freep(&avio->buffer);
        avio_context_free(&avio);
    }
}

bool AvImpl::OpenDecoder(int index, AVCodecContext*& ctx) {
    const AVCodecParameters* par = fmt->streams[index]->codecpar;
    // Layer II sound through the fixed-point decoder: its integer arithmetic
    // gives the same samples on every processor.
    const AVCodec* codec = par->codec_id == AV_CODEC_ID_MP2 ? avcodec_find_decoder_by_name("mp2")
                                                            : avcodec_find_decoder(par->codec_id);
    if (!codec) return false;
    ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_parameters_to_context(ctx, par) < 0) return false;
    // One decoding thread per movie, ours: frames come out the same way in every run.
    ctx->thread_count = 1;
    // Only the decoder's exact routines: the desktop's vector code then gives
    // the very pictures the web build's plain code gives.
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    return avcodec_open2(ctx, codec, nullptr) >= 0;
}

bool AvImpl::OpenStreams(bool withAudio) {
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return false;
    avio = avio_alloc_context(buffer, kIoBufferSize, 0, this, &ReadPacket, nullptr, &Seek);
    if (!avio) {
        av_free(buffer);
        return false;
    }
    fmt = avformat_alloc_context();
    if (!fmt) return false;
    fmt->pb = avio;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    // System streams only: no probing for other containers.
    const AVInputFormat* input = av_find_input_format("mpeg");
    if (!input || avformat_open_input(&fmt, nullptr, input, nullptr) < 0) return false;
    if (avformat_find_stream_info(fmt, nullptr) < 0) return false;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* par = fmt->streams[i]->codecpar;
        if (vIndex < 0 && par->codec_type == AVMEDIA_TYPE_VIDEO && IsVideoCodec(par->codec_id)) vIndex = int(i);
        if (aIndex < 0 && par->codec_type == AVMEDIA_TYPE_AUDIO && IsAudioCodec(par->codec_id)) aIndex = int(i);
    }
    if (vIndex < 0) return false;
    const AVStream* vs = fmt->streams[vIndex];
    if (!SizeUsable(vs->codecpar->width, vs->codecpar->height)) return false;
    if (!OpenDecoder(vIndex, vdec)) return false;
    info.width = vs->codecpar->width;
    info.height = vs->codecpar->height;
    vTimeBase = vs->time_base;
    const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        const int64_t ms = av_rescale(1000, rate.den, rate.num);
        if (ms > 0 && ms < 1000) frameMs = ms;
    }
    info.frameDurationMs = frameMs;
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != vIndex && int(i) != aIndex) fmt->streams[i]->discard = AVDISCARD_ALL;

    if (!withAudio || aIndex < 0) {
        if (aIndex >= 0) fmt->streams[aIndex]->discard = AVDISCARD_ALL;
        aIndex = -1;
        return true;
    }
    const AVCodecParameters* ap = fmt->streams[aIndex]->codecpar;
    const int channels = ap->ch_layout.nb_channels;
    if (ap->sample_rate < 8000 || ap->sample_rate > 96000 || channels < 1 || channels > 8 ||
        !OpenDecoder(aIndex, adec)) {
        // A movie whose sound cannot be decoded plays silent.
        avcodec_free_context(&adec);
        fmt->streams[aIndex]->discard = AVDISCARD_ALL;
        aIndex = -1;
        return true;
    }
    AVChannelLayout out;
    av_channel_layout_default(&out, channels >= 2 ? 2 : 1);
    if (swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, ap->sample_rate, &adec->ch_layout, adec->sample_fmt,
                            adec->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        avcodec_free_context(&adec);
        fmt->streams[aIndex]->discard = AVDISCARD_ALL;
        aIndex = -1;
        return true;
    }
    info.hasAudio = true;
    info.audioRate = uint32_t(ap->sample_rate);
    info.audioChannels = uint16_t(out.nb_channels);
    audioBytesPerSec = info.audioRate * info.audioChannels * 2;
    return true;
}

bool AvImpl::MustWait() const {
    const size_t queued = AudioQueued();
    if (frames.size() >= kHardFrames) return true;
    if (!frames.empty() && queued >= size_t(audioBytesPerSec) * kAudioHardMs / 1000) return true;
    return frames.size() >= kAheadFrames && (aIndex < 0 || queued >= size_t(audioBytesPerSec) * kAudioAheadMs / 1000);
}

void AvImpl::PushVideo(AVFrame* f) {
    if (!SizeUsable(f->width, f->height)) return;
    int64_t ts = f->best_effort_timestamp;
    int64_t ms;
    if (ts == AV_NOPTS_VALUE) {
        ms = lastMs < 0 ? 0 : lastMs + frameMs;
    } else {
        if (baseTs == AV_NOPTS_VALUE) baseTs = ts;
        ms = av_rescale_q(ts - baseTs, vTimeBase, AVRational {1, 1000});
        // Times only go forward: a frame stamped earlier than its predecessor follows it.
        if (ms <= lastMs) ms = lastMs + 1;
    }
    lastMs = ms;
    Queued q;
    q.frame.reset(av_frame_clone(f));
    if (!q.frame) return;
    q.ms = ms;
    std::lock_guard g(lock);
    frames.push_back(std::move(q));
    changed.notify_all();
}

void AvImpl::PushAudio(AVFrame* f) {
    if (!swr || f->nb_samples <= 0) return;
    const int outCount = swr_get_out_samples(swr, f->nb_samples);
    if (outCount <= 0) return;
    std::vector<uint8_t> out(size_t(outCount) * info.audioChannels * 2);
    uint8_t* outPtr = out.data();
    const int got = swr_convert(swr, &outPtr, outCount, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0) return;
    std::lock_guard g(lock);
    if (audioRead > 0 && audioRead * 2 >= audio.size()) {
        audio.erase(audio.begin(), audio.begin() + ptrdiff_t(audioRead));
        audioRead = 0;
    }
    audio.insert(audio.end(), out.begin(), out.begin() + ptrdiff_t(size_t(got) * info.audioChannels * 2));
}

void AvImpl::Receive(AVCodecContext* ctx, bool video, AVFrame* scratch) {
    while (avcodec_receive_frame(ctx, scratch) == 0) {
        if (video) PushVideo(scratch);
        else PushAudio(scratch);
        av_frame_unref(scratch);
    }
}

void AvImpl::Decode() {
    AVPacket* pkt = av_packet_alloc();
    AVFrame* scratch = av_frame_alloc();
    if (!pkt || !scratch) {
        av_packet_free(&pkt);
        av_frame_free(&scratch);
        std::lock_guard g(lock);
        eof = true;
        changed.notify_all();
        return;
    }
    for (;;) {
        {
            std::unique_lock g(lock);
            changed.wait(g, [this] { return stop || !MustWait(); });
            if (stop) break;
        }
        // The end of the data, a cut stream and a read error all end the movie.
        if (av_read_frame(fmt, pkt) < 0) {
            avcodec_send_packet(vdec, nullptr);
            Receive(vdec, true, scratch);
            break;
        }
        if (pkt->stream_index == vIndex) {
            if (avcodec_send_packet(vdec, pkt) >= 0) Receive(vdec, true, scratch);
        } else if (pkt->stream_index == aIndex && adec) {
            if (avcodec_send_packet(adec, pkt) >= 0) Receive(adec, false, scratch);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    av_frame_free(&scratch);
    std::lock_guard g(lock);
    eof = true;
    changed.notify_all();
}

void AvImpl::StartThread() {
    {
        std::lock_guard g(lock);
        stop = false;
        eof = false;
    }
    try {
        thread = std::thread([this] { Decode(); });
    } catch (...) {
        std::lock_guard g(lock);
        eof = true;
    }
}

void AvImpl::StopThread() {
    if (!thread.joinable()) return;
    {
        std::lock_guard g(lock);
        stop = true;
        changed.notify_all();
    }
    thread.join();
}

}  // namespace plat

// The module's one entry point: takes the stream; null when it is no
// playable MPEG system stream.
extern "C" plat::MovieDecoder* NovelMovieOpen(plat::MovieSource* stream, bool withAudio) {
    using namespace plat;
    std::unique_ptr<MovieSource> owned(stream);
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (!owned) return nullptr;
    auto decoder = std::make_unique<AvMovieDecoder>();
    decoder->mpImpl->stream = std::move(owned);
    if (!decoder->mpImpl->OpenStreams(withAudio)) return nullptr;
    decoder->mpImpl->StartThread();
    return decoder.release();
}

namespace plat {

const MediaInfo& AvMovieDecoder::Info() const { return mpImpl->info; }

bool AvMovieDecoder::Advance(int64_t elapsedMs) {
    AvImpl& m = *mpImpl;
    if (m.timedOut) return false;
    bool took = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(MediaPlayer::kWaitLimitMs);
    std::unique_lock g(m.lock);
    for (;;) {
        while (!m.frames.empty() && m.frames.front().ms <= elapsedMs) {
            m.current = std::move(m.frames.front().frame);
            m.currentMs = m.frames.front().ms;
            m.frames.pop_front();
            ++m.taken;
            took = true;
        }
        if (!m.frames.empty() || m.eof) break;
        m.changed.notify_all();  // room for the decoder
        if (m.changed.wait_until(g, deadline) == std::cv_status::timeout && m.frames.empty() && !m.eof) {
            m.timedOut = true;
            break;
        }
    }
    m.changed.notify_all();
    return took;
}

bool AvMovieDecoder::HasFrame() const { return mpImpl->current != nullptr; }

bool AvMovieDecoder::CopyFrame(uint32_t* bits, int width, int height, int stride) {
    AvImpl& m = *mpImpl;
    const AVFrame* f = m.current.get();
    if (!f || !bits || width <= 0 || height <= 0) return false;
    // Accurate rounding and exact routines: the same colours on every processor.
    m.sws = sws_getCachedContext(m.sws, f->width, f->height, AVPixelFormat(f->format), width, height,
                                 AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                 nullptr, nullptr);
    if (!m.sws || stride < width * 4) return false;
    const int rowBytes = width * 4;
    const int padded = (rowBytes + kRowSlack + kRowAlign - 1) / kRowAlign * kRowAlign;
    const size_t need = size_t(padded) * (size_t(height) + 1) + kRowSlack;
    if (m.rowsSize < need) {
        m.rows.reset(static_cast<uint8_t*>(av_malloc(need)));
        m.rowsSize = m.rows ? need : 0;
        if (!m.rows) return false;
    }
    uint8_t* dst[4] = {m.rows.get(), nullptr, nullptr, nullptr};
    int dstStride[4] = {padded, 0, 0, 0};
    if (sws_scale(m.sws, f->data, f->linesize, 0, f->height, dst, dstStride) != height) return false;
    auto* out = reinterpret_cast<uint8_t*>(bits);
    for (int y = 0; y < height; ++y)
        std::memcpy(out + size_t(y) * size_t(stride), m.rows.get() + size_t(y) * size_t(padded), size_t(rowBytes));
    return true;
}

bool AvMovieDecoder::IsEnded() const {
    AvImpl& m = *mpImpl;
    if (m.timedOut) return true;
    std::lock_guard g(m.lock);
    return m.eof && m.frames.empty();
}

int64_t AvMovieDecoder::CurrentFrameTime() const { return mpImpl->currentMs; }

int64_t AvMovieDecoder::NextFrameTime() const {
    AvImpl& m = *mpImpl;
    std::lock_guard g(m.lock);
    return m.frames.empty() ? -1 : m.frames.front().ms;
}

uint64_t AvMovieDecoder::FramesTaken() const { return mpImpl->taken; }

bool AvMovieDecoder::Restart() {
    AvImpl& m = *mpImpl;
    m.StopThread();
    {
        std::lock_guard g(m.lock);
        m.frames.clear();
        m.audio.clear();
        m.audioRead = 0;
    }
    m.baseTs = AV_NOPTS_VALUE;
    m.lastMs = -1;
    m.taken = 0;
    m.timedOut = false;
    const bool ok = av_seek_frame(m.fmt, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
    avcodec_flush_buffers(m.vdec);
    if (m.adec) avcodec_flush_buffers(m.adec);
    m.StartThread();
    if (!ok) {
        // Nothing more can be read: the movie ends where it is.
        m.StopThread();
        std::lock_guard g(m.lock);
        m.eof = true;
    }
    return ok;
}

size_t AvMovieDecoder::ReadAudio(uint8_t* dest, size_t bytes) {
    AvImpl& m = *mpImpl;
    if (!m.info.hasAudio || !dest) return 0;
    const size_t frameBytes = size_t(m.info.audioChannels) * 2;
    std::lock_guard g(m.lock);
    size_t n = std::min(bytes, m.AudioQueued());
    n -= n % frameBytes;
    std::memcpy(dest, m.audio.data() + m.audioRead, n);
    m.audioRead += n;
    m.changed.notify_all();
    return n;
}

}  // namespace plat

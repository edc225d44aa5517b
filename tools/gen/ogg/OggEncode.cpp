/*
 * Encodes interleaved float PCM into an Ogg Vorbis file with libvorbis and libogg, and makes sine
 * PCM to feed it. EncodeOgg sets up VBR, puts the three header packets on pages of their own, then
 * feeds samples in blocks of up to 1024 frames. It turns each analysed packet into pages until the
 * end-of-stream page is written. Layout sets extra comments, padding, page fill size and serial.
 */
#include "ogg/OggEncode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <vorbis/vorbisenc.h>

namespace genogg {

bool EncodeOgg(const Pcm& pcm, const std::string& out, float quality, const Layout& layout) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Fails before any other state is set up, so only vi needs clearing.
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "gen_sound");
    for (const std::string& c : layout.comments) vorbis_comment_add(&vc, c.c_str());
    // The padding comment makes the comment header about commentBytes + 8 bytes larger.
    if (layout.commentBytes > 0) vorbis_comment_add(&vc, ("PADDING=" + std::string(layout.commentBytes, 'x')).c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, layout.serial);  // fixed serial: identical files every build
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) return false;
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    // With pageBytes set, the _fill variants cut pages near that size; otherwise libogg picks.
    auto flush = [&] { return layout.pageBytes > 0 ? ogg_stream_flush_fill(&os, &og, layout.pageBytes) : ogg_stream_flush(&os, &og); };
    auto pageout = [&] {
        return layout.pageBytes > 0 ? ogg_stream_pageout_fill(&os, &og, layout.pageBytes) : ogg_stream_pageout(&os, &og);
    };
    // Flushing here ends the header pages before any audio, so audio data starts on a fresh page.
    while (flush()) {
        std::fwrite(og.header, 1, size_t(og.header_len), f);
        std::fwrite(og.body, 1, size_t(og.body_len), f);
    }
    // A trailing partial frame is ignored.
    const size_t frames = pcm.samples.size() / size_t(pcm.channels);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // Once all frames are fed, n is 0 and wrote(0) marks the end of input. The encoder then
        // emits its last packets, and the loop ends when the page flagged end-of-stream has been
        // written.
        const size_t n = std::min<size_t>(1024, frames - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buf[c][i] = pcm.samples[(pos + i) * size_t(pcm.channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // Stops writing as soon as the end-of-stream page is out.
                while (!eos && pageout()) {
                    std::fwrite(og.header, 1, size_t(og.header_len), f);
                    std::fwrite(og.body, 1, size_t(og.body_len), f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0;
}

// Truncates seconds*rate to whole frames: 0.5 s at 44100 gives 22050 frames, or 44100 samples in
// stereo. A non-positive rate or channel count, or zero length, returns false with samples empty.
bool MakeTone(int rate, int channels, double seconds, double freq, double amp, Pcm& pcm) {
    constexpr double kPi = 3.14159265358979323846;
    pcm.rate = rate;
    pcm.channels = channels;
    pcm.samples.clear();
    if (rate <= 0 || channels <= 0) return false;
    const size_t frames = size_t(seconds * rate);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(float(amp * std::sin(2 * kPi * freq * double(i) / rate)));
    return frames > 0;
}

}  // namespace genogg

#pragma once
// Ogg Vorbis encoding of float samples, shared by the sound generator and the
// sound tests. Files are identical from run to run (fixed stream serial).

#include <string>
#include <vector>

namespace genogg {

struct Pcm {
    int rate = 44100;
    int channels = 2;
    std::vector<float> samples;  // interleaved, -1..1
};

// How the stream is laid out, for test and fuzz inputs with unusual headers.
struct Layout {
    std::vector<std::string> comments;  // "TAG=value" lines after the encoder's own
    size_t commentBytes = 0;            // one more comment of this many bytes
    int pageBytes = 0;                  // pages cut at about this many bytes (0: libogg's choice)
    int serial = 0x4E4F5645;            // the stream's serial (chained streams need two)
};

// Writes `pcm` to the file `out` at the Vorbis quality (0..1).
bool EncodeOgg(const Pcm& pcm, const std::string& out, float quality, const Layout& layout = {});

// A sine of `freq` Hz and amplitude `amp` in every channel; false for an
// empty or shapeless request.
bool MakeTone(int rate, int channels, double seconds, double freq, double amp, Pcm& pcm);

}  // namespace genogg

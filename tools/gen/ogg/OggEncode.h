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

// Writes `pcm` to the file `out` at the Vorbis quality (0..1).
bool EncodeOgg(const Pcm& pcm, const std::string& out, float quality);

// A sine of `freq` Hz and amplitude `amp` in every channel; false for an
// empty or shapeless request.
bool MakeTone(int rate, int channels, double seconds, double freq, double amp, Pcm& pcm);

}  // namespace genogg

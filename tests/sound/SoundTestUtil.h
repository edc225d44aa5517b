#pragma once
// Shared by the sound tests: Ogg files made once per run with the sound
// generator's encoder, a game folder holding them, and level measures of mixed output.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "TestUtil.h"

namespace soundtest {

// Folder with SE/, BGM/ and VOICE/ holding the test sounds (made once):
//   TONE.OGG   1.0 s 440 Hz stereo 44.1 kHz      SHORT.OGG 0.3 s stereo
//   LONG.OGG   10.0 s stereo                      HALF.OGG  0.5 s stereo
//   MONO8K.OGG 1.0 s 8 kHz mono                   S48K.OGG  1.0 s 48 kHz stereo
//   SIX.OGG    1.0 s 44.1 kHz 6 channels
//   BAD.OGG    "OggS" then garbage                EMPTY.OGG zero bytes
//   NOTOGG.OGG a text file                        TRUNC.OGG TONE cut in half
// Every file is in each of the three folders.
const std::string& SoundFolder();
std::vector<uint8_t> ReadSound(const std::string& name);

// Root mean square of samples [begin, end) of interleaved stereo.
inline double Rms(const std::vector<int16_t>& s, size_t beginFrame, size_t endFrame) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = beginFrame * 2; i < endFrame * 2 && i < s.size(); ++i, ++n) sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

}  // namespace soundtest

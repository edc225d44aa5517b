// Arbitrary bytes as a movie picture: the memory-backed open (our read and
// seek callbacks over the bytes) and a few frames of decoding and hand-over.
// Opening may fail; nothing may crash, hang or leave a thread behind.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/DIBMovie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDIBMovie movie;
    if (movie.OpenMemory(std::vector<uint8_t>(data, data + size), "FUZZ.MPG")) {
        for (int i = 0; i < 6; ++i) {
            movie.Move(40);
            movie.ClearMoved();
        }
        movie.SetLoop(1);
        movie.Move(40);
    }
    return 0;
}

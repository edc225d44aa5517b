// Arbitrary bytes as a movie picture: the memory-backed open (our read and
// seek callbacks over the bytes) and a few frames of decoding and hand-over.
// Opening may fail; nothing may crash, hang or leave a thread behind.
// The first frame is also converted at the movie's own size and at the
// full-window player's, between guard words: the converter's vector code is
// not instrumented, so a write past the surface is looked for here.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/MediaPlayer.h"
#include "video/DIBMovie.h"

namespace {

constexpr uint32_t kGuard = 0xA5C3E1F7u;
constexpr size_t kGuardWords = 256;

void CopyGuarded(plat::MediaPlayer& player, int w, int h) {
    std::vector<uint32_t> words(kGuardWords * 2 + size_t(w) * size_t(h), kGuard);
    player.CopyFrame(words.data() + kGuardWords, w, h, w * 4);
    for (size_t i = 0; i < kGuardWords; ++i)
        if (words[i] != kGuard || words[words.size() - 1 - i] != kGuard) std::abort();
}

}  // namespace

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
    auto player = plat::MediaPlayer::Open(plat::MovieStream::FromMemory(data, size), false);
    if (player && player->Advance(0)) {
        CopyGuarded(*player, player->Info().width, player->Info().height);
        CopyGuarded(*player, 800, 600);
    }
    return 0;
}

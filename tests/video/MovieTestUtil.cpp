/*
 * Encodes a test movie the first time each combination of size, frame count and track flags is
 * asked for, then returns the same cached bytes on later calls.
 */
#include "video/MovieTestUtil.h"

#include <map>
#include <tuple>

namespace movietest {

const std::vector<uint8_t>& Movie(int width, int height, int frames, bool audio, bool video) {
    static std::map<std::tuple<int, int, int, bool, bool>, std::vector<uint8_t>> made;
    auto& bytes = made[{width, height, frames, audio, video}];
    // An empty vector marks an entry not yet encoded, so an encoder result of no bytes is retried
    // on the next call; the reference stays valid because map nodes never move.
    if (bytes.empty()) {
        genmovie::Options o;
        o.width = width;
        o.height = height;
        o.frames = frames;
        o.audio = audio;
        o.video = video;
        bytes = genmovie::EncodeMovie(o);
    }
    return bytes;
}

}  // namespace movietest

// Generates the demo game's movies as MPEG-1 system streams (MPEG-1 video,
// MPEG audio layer II with a tone), deterministically:
//   gen_movie OUT.MPG WIDTH HEIGHT SECONDS [FPS]
// The frames carry their number in digits and as a bar of cells (see
// movie/MovieEncode.h), so tests and players can tell which frame is shown.

#include <cstdio>
#include <cstdlib>

#include "movie/MovieEncode.h"

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: gen_movie OUT.MPG WIDTH HEIGHT SECONDS [FPS]\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    genmovie::Options o;
    o.width = std::atoi(argv[2]);
    o.height = std::atoi(argv[3]);
    o.fps = argc > 5 ? std::atoi(argv[5]) : 25;
    o.frames = std::atoi(argv[4]) * o.fps;
    if (o.width < 32 || o.height < 32 || o.width % 2 || o.height % 2 || o.frames < 1 || o.fps < 1 || o.fps > 60) {
        std::fprintf(stderr, "gen_movie: bad size, length or rate\n");
        return 2;
    }
    if (!genmovie::WriteMovie(argv[1], o)) {
        std::fprintf(stderr, "gen_movie: cannot make %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// Generates the demo game's movies as MPEG-1 system streams (MPEG-1 video,
// MPEG audio layer II with a tone), deterministically:
//   gen_movie OUT.MPG WIDTH HEIGHT SECONDS [FPS] [--frames=N] [--silent]
// --frames gives the length in frames instead of seconds (fuzz seeds and
// test fixtures of a few frames); --silent leaves the sound out.
// The frames carry their number in digits and as a bar of cells (see
// movie/MovieEncode.h), so tests and players can tell which frame is shown.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "movie/MovieEncode.h"

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
    int frames = 0;
    bool silent = false;
    int positional = 0;
    char* args[6] = {};
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) frames = std::atoi(argv[i] + 9);
        else if (std::strcmp(argv[i], "--silent") == 0) silent = true;
        else if (positional < 6) args[positional++] = argv[i];
    }
    if (positional < 5) {
        std::fprintf(stderr, "usage: gen_movie OUT.MPG WIDTH HEIGHT SECONDS [FPS] [--frames=N] [--silent]\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    genmovie::Options o;
    o.width = std::atoi(args[2]);
    o.height = std::atoi(args[3]);
    o.fps = positional > 5 ? std::atoi(args[5]) : 25;
    o.frames = frames > 0 ? frames : std::atoi(args[4]) * o.fps;
    o.audio = !silent;
    if (o.width < 1 || o.height < 1 || o.width > 4095 || o.height > 4095 || o.frames < 1 || o.fps < 1 || o.fps > 60) {
        std::fprintf(stderr, "gen_movie: bad size, length or rate\n");
        return 2;
    }
    if (!genmovie::WriteMovie(args[1], o)) {
        std::fprintf(stderr, "gen_movie: cannot make %s\n", args[1]);
        return 1;
    }
    return 0;
}

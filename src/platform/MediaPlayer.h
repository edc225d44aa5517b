#pragma once
// Movie decoding: MPEG-1 system streams (MPEG-1 video, MPEG audio layer II)
// read through a MovieStream. Decoding runs on a thread of the player's own,
// a few frames ahead; the engine thread chooses which frame is shown by the
// movie's elapsed time, so the frame on screen at a moment never depends on
// how fast decoding went. Frames are converted into a 32-bit
// surface (B, G, R, alpha 255) of any size, stretched when the sizes differ.
// Sound comes out as interleaved 16-bit samples for a streamed buffer.
// The decoder lives in the movie module, loaded from beside the executable
// when first needed (or ahead of time by Preload), so start-up does not pay
// for loading the codec libraries.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/MovieDecoder.h"
#include "platform/MovieStream.h"

namespace plat {

class MediaPlayer {
public:
    // Frames larger than this are refused (a header may not make us
    // allocate without bound).
    static constexpr int kMaxSide = 4096;
    static constexpr int64_t kMaxPixels = int64_t(1) << 22;
    // How long the engine thread waits for the decoder before it treats the
    // movie as ended (a stuck decoder never hangs the frame loop).
    static constexpr uint32_t kWaitLimitMs = 2000;

    // Opens the stream, finds its video (and, with `withAudio`, its sound)
    // and starts decoding from the start. Null when it is no playable
    // MPEG system stream.
    static std::unique_ptr<MediaPlayer> Open(std::unique_ptr<MovieStream> stream, bool withAudio);
    // Starts loading the movie module on a worker thread; Open waits for it.
    static void Preload();
    // Whether the movie module could be loaded (waits for a running load).
    static bool Available();
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    const MediaInfo& Info() const;

    // Takes the frame whose time is at or before `elapsedMs` (from the first
    // frame), waiting for the decoder until it has a later frame or the
    // stream has ended. True when the current frame changed.
    bool Advance(int64_t elapsedMs);
    // Whether there is a current frame.
    bool HasFrame() const;
    // Converts the current frame into a 32-bit surface (rows of `stride`
    // bytes, at least width * 4), stretched to its size; nothing outside the
    // width × height pixels is written. False without a frame.
    bool CopyFrame(uint32_t* bits, int width, int height, int stride);
    // Every frame has been taken and the stream has ended.
    bool IsEnded() const;
    // Time of the current frame and of the one after it (ms); -1 when none.
    int64_t CurrentFrameTime() const;
    int64_t NextFrameTime() const;
    // Frames taken since the start (a restart counts from 0 again).
    uint64_t FramesTaken() const;
    // Starts again from the first byte: decoding restarts and the current
    // frame stays until a new one is taken.
    bool Restart();

    // Decoded sound: fills up to `bytes` bytes (whole sample frames) with
    // what the decoder has; the count given.
    size_t ReadAudio(uint8_t* dest, size_t bytes);

private:
    explicit MediaPlayer(std::unique_ptr<MovieDecoder> decoder);
    std::unique_ptr<MovieDecoder> mpDecoder;
};

}  // namespace plat

#pragma once
// What the movie module (novel-movie.so, beside the executable) provides:
// one decoder per movie behind this interface, made by its entry point
// NovelMovieOpen. MediaPlayer loads the module and is the engine's face of it.

#include <cstddef>
#include <cstdint>


namespace plat {

struct MediaInfo {
    int width = 0;
    int height = 0;
    bool hasAudio = false;    // sound is decoded (asked for and present)
    uint32_t audioRate = 0;   // samples per second
    uint16_t audioChannels = 0;  // 1 or 2
    int64_t frameDurationMs = 40;  // one frame's time
};

// The bytes of a movie as the module reads them. Every call goes through the
// table of this interface, so the module needs no symbol of the engine.
class MovieSource {
public:
    virtual ~MovieSource() = default;
    // The number of bytes read (0 at the end), or -1 when the file failed.
    virtual int64_t Read(void* dest, size_t count) = 0;
    // False (position unchanged) beyond the size.
    virtual bool SetPosition(uint64_t position) = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual uint64_t GetSize() const = 0;
};

class MovieDecoder {
public:
    virtual ~MovieDecoder() = default;
    virtual const MediaInfo& Info() const = 0;
    virtual bool Advance(int64_t elapsedMs) = 0;
    virtual bool HasFrame() const = 0;
    virtual bool CopyFrame(uint32_t* bits, int width, int height, int stride) = 0;
    virtual bool IsEnded() const = 0;
    virtual int64_t CurrentFrameTime() const = 0;
    virtual int64_t NextFrameTime() const = 0;
    virtual uint64_t FramesTaken() const = 0;
    virtual bool Restart() = 0;
    virtual size_t ReadAudio(uint8_t* dest, size_t bytes) = 0;
};

// The entry point: takes ownership of `source`; null when it is no playable
// movie.
using MovieOpenFunction = MovieDecoder* (*)(MovieSource* source, bool withAudio);
inline constexpr const char* kMovieModuleFile = "novel-movie.so";
inline constexpr const char* kMovieOpenSymbol = "NovelMovieOpen";

}  // namespace plat

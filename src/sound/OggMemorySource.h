#pragma once
// A whole Ogg Vorbis file image in memory as the decoder's data source, with
// the four reader callbacks every sound player uses.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <vorbis/vorbisfile.h>

struct OggMemorySource {
    const uint8_t* begin = nullptr;
    const uint8_t* current = nullptr;
    const uint8_t* end = nullptr;

    void Set(const uint8_t* data, size_t size) {
        begin = current = data;
        end = data + size;
    }
    void Clear() { begin = current = end = nullptr; }
    // The file starts with the Ogg page signature "OggS".
    bool HasOggSignature() const { return begin && end - begin >= 4 && begin[0] == 'O' && begin[1] == 'g' && begin[2] == 'g' && begin[3] == 'S'; }
};

// The callbacks over an OggMemorySource (the data source pointer).
size_t OggMemoryRead(void* dest, size_t size, size_t count, void* source);
int OggMemorySeek(void* source, ogg_int64_t offset, int origin);
int OggMemoryClose(void* source);
long OggMemoryTell(void* source);
ov_callbacks OggMemoryCallbacks();

// Checks a stream opened on the reader: a rate and channel count the mixer
// takes, and a total length that fits a buffer. Gives the PCM frame count.
bool OggStreamUsable(OggVorbis_File& vf, int& channels, long& rate);

// Decodes up to `count` bytes of 16-bit little-endian signed samples. Like
// ov_read, but an answer from a chained link of another format counts as an
// error, so the bytes always match the format the buffer was made for.
long OggReadPcm(OggVorbis_File& vf, uint8_t* dest, uint32_t count, int channels, long rate);

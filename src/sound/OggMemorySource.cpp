/*
 * Lets the Vorbis file reader decode from a file image held in memory. The read, seek and tell
 * callbacks move a source's current pointer between its begin and end pointers, and close frees
 * nothing. Two helpers wrap the reader: one checks the stream's channels and rate, and the other
 * decodes 16-bit samples and refuses a chained link whose format differs.
 */
#include "sound/OggMemorySource.h"

#include <cstring>

#include "base/Trace.h"

size_t OggMemoryRead(void* dest, size_t size, size_t count, void* source) {
    Trace("OggMemoryRead");
    auto* s = static_cast<OggMemorySource*>(source);
    if (!s || !dest || size == 0 || !s->current) return 0;
    const size_t left = size_t(s->end - s->current);
    // e.g. size 1 and count 10 with 4 bytes left: 10 > 5, so 4 bytes are copied and 4 is returned.
    size_t bytes = count > left / size + 1 ? left : size * count;  // no overflow of size × count
    if (bytes > left) bytes = left;
    std::memcpy(dest, s->current, bytes);
    s->current += bytes;
    return bytes / size;
}

// Seeks inside the image; a target outside it is refused (-1) so that the
// reader never points past the end.
int OggMemorySeek(void* source, ogg_int64_t offset, int origin) {
    Trace("OggMemorySeek");
    auto* s = static_cast<OggMemorySource*>(source);
    if (!s || !s->begin) return -1;
    const ogg_int64_t size = s->end - s->begin;
    ogg_int64_t base = 0;
    switch (origin) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = s->current - s->begin; break;
        case SEEK_END: base = size; break;
        default: return -1;
    }
    // The end itself is a valid target; e.g. with size 100 and SEEK_CUR at 40, offset 60 reaches
    // 100, while -41 or 61 is refused.
    if (offset < -base || offset > size - base) return -1;
    s->current = s->begin + (base + offset);
    return 0;
}

// The source only holds pointers into an image kept by its owner, so there is nothing to close.
int OggMemoryClose(void* source) { return 0; }

long OggMemoryTell(void* source) {
    Trace("OggMemoryTell");
    auto* s = static_cast<OggMemorySource*>(source);
    if (!s || !s->begin) return -1;
    return long(s->current - s->begin);
}

ov_callbacks OggMemoryCallbacks() {
    Trace("OggMemoryCallbacks");
    ov_callbacks cb;
    cb.read_func = &OggMemoryRead;
    cb.seek_func = &OggMemorySeek;
    cb.close_func = &OggMemoryClose;
    cb.tell_func = &OggMemoryTell;
    return cb;
}

bool OggStreamUsable(OggVorbis_File& vf, int& channels, long& rate) {
    Trace("OggStreamUsable");
    const vorbis_info* vi = ov_info(&vf, -1);
    // Link -1 asks for the current link; 1 to 8 channels and 1000 to 384000 Hz are accepted.
    if (!vi || vi->channels < 1 || vi->channels > 8 || vi->rate < 1000 || vi->rate > 384000) return false;
    channels = vi->channels;
    rate = vi->rate;
    return true;
}

long OggReadPcm(OggVorbis_File& vf, uint8_t* dest, uint32_t count, int channels, long rate) {
    Trace("OggReadPcm");
    int link = 0;
    const int ask = count > 65536 ? 65536 : int(count);
    // The flags ask for little-endian (0), 16-bit (2), signed (1) samples, with at most 64 KiB per
    // call.
    const long got = ov_read(&vf, reinterpret_cast<char*>(dest), ask, 0, 2, 1, &link);
    if (got > 0) {
        const vorbis_info* vi = ov_info(&vf, link);
        if (!vi || vi->channels != channels || vi->rate != rate) return OV_EBADLINK;
        // A count above the request is treated as a decoder fault, so callers never advance past
        // their buffer.
        if (got > ask) return OV_EFAULT;
    }
    return got;
}

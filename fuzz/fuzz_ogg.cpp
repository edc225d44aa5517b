// libFuzzer harness for the Ogg Vorbis readers over memory: the shared memory
// source and PCM reader the way the streaming players use them (read to the
// end, seek back to the start for a loop, read again), each streaming
// player's own callbacks, and the sound-effect player's whole-file decoder.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Platform.h"
#include "platform/SoundDevice.h"
#include "sound/BGMBuffer.h"
#include "sound/DSound.h"
#include "sound/OggMemorySource.h"
#include "sound/SEBuffer.h"
#include "sound/VoiceBuffer.h"

namespace {

// Most PCM one input may produce, so that a long valid stream stays fast.
constexpr uint32_t kMaxPcm = 1u << 20;

void Stream(std::span<const uint8_t> image, const ov_callbacks& callbacks) {
    OggMemorySource source;
    source.Set(image.data(), image.size());
    if (!source.HasOggSignature()) return;
    OggVorbis_File vf;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) return;
    int channels = 0;
    long rate = 0;
    if (OggStreamUsable(vf, channels, rate)) {
        std::vector<uint8_t> pcm(4096);
        for (int pass = 0; pass < 2; ++pass) {
            uint32_t total = 0;
            for (;;) {
                const long got = OggReadPcm(vf, pcm.data(), uint32_t(pcm.size()), channels, rate);
                if (got <= 0 || (total += uint32_t(got)) > kMaxPcm) break;
            }
            if (ov_raw_seek(&vf, 0) != 0) break;
        }
    }
    ov_clear(&vf);
}

ov_callbacks PlayerCallbacks(size_t (*read)(void*, size_t, size_t, void*), int (*seek)(void*, ogg_int64_t, int),
                             int (*close)(void*), long (*tell)(void*)) {
    ov_callbacks cb;
    cb.read_func = read;
    cb.seek_func = seek;
    cb.close_func = close;
    cb.tell_func = tell;
    return cb;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One device kept in memory for the whole run: the effect decoder makes
    // its buffers on it.
    static CDSound device;
    static const bool ready = [] {
        plat::Options o;
        o.headless = true;
        o.fixedStep = true;
        return plat::Startup(o) && device.InitializeOutput(plat::SoundOutput::Memory, "", nullptr, 44100, 2, 16);
    }();
    const std::span<const uint8_t> image(data, size);
    Stream(image, OggMemoryCallbacks());
    Stream(image, PlayerCallbacks(&CBGMBuffer::OggCallbackRead, &CBGMBuffer::OggCallbackSeek,
                                  &CBGMBuffer::OggCallbackClose, &CBGMBuffer::OggCallbackFell));
    Stream(image, PlayerCallbacks(&CVoiceBuffer::OggCallbackRead, &CVoiceBuffer::OggCallbackSeek,
                                  &CVoiceBuffer::OggCallbackClose, &CVoiceBuffer::OggCallbackFell));
    if (ready && size <= 64 * 1024) {
        CSEBuffer se;
        if (se.Initialize(&device, nullptr)) se.OggDecode(image);
    }
    return 0;
}

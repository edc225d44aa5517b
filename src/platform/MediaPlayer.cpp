/*
 * Puts the movie module's decoder behind the engine's MediaPlayer type. Whichever of Preload,
 * Available or Open runs first starts the module load on a worker thread. The other two wait on
 * the same shared future for its result. Open wraps the MovieStream in a StreamSource, hands it to
 * the module's entry point, and keeps the decoder that comes back. Every other member forwards to
 * that decoder.
 */
#include "platform/MediaPlayer.h"

#include <future>
#include <mutex>

#include "platform/MovieModule.h"

namespace plat {

namespace {

// call_once makes only the first caller launch the load. Later calls get the same future. Its
// result, null included, is kept for the run, so a failed load is never retried.
std::shared_future<MovieOpenFunction>& ModuleLoad() {
    static std::once_flag started;
    static std::shared_future<MovieOpenFunction> load;
    std::call_once(started, [] { load = std::async(std::launch::async, LoadMovieModule).share(); });
    return load;
}

// A stream handed to the module through the source interface.
class StreamSource final : public MovieSource {
public:
    // Forwards each MovieSource call to the owned stream, so the module reaches the engine's bytes
    // only through this virtual table.
    explicit StreamSource(std::unique_ptr<MovieStream> stream) : mpStream(std::move(stream)) {}
    int64_t Read(void* dest, size_t count) override { return mpStream->Read(dest, count); }
    bool SetPosition(uint64_t position) override { return mpStream->SetPosition(position); }
    uint64_t GetPosition() const override { return mpStream->GetPosition(); }
    uint64_t GetSize() const override { return mpStream->GetSize(); }

private:
    std::unique_ptr<MovieStream> mpStream;
};

}  // namespace

// The returned future is ignored; the load keeps running on its own thread.
void MediaPlayer::Preload() { ModuleLoad(); }

bool MediaPlayer::Available() { return ModuleLoad().get() != nullptr; }

MediaPlayer::MediaPlayer(std::unique_ptr<MovieDecoder> decoder) : mpDecoder(std::move(decoder)) {}
MediaPlayer::~MediaPlayer() = default;

std::unique_ptr<MediaPlayer> MediaPlayer::Open(std::unique_ptr<MovieStream> stream, bool withAudio) {
    if (!stream) return nullptr;
    // Blocks until the module load has finished.
    const MovieOpenFunction open = ModuleLoad().get();
    if (!open) return nullptr;
    auto source = std::make_unique<StreamSource>(std::move(stream));
    // The source is released into the entry point, which owns it from then on, including when it
    // returns null.
    std::unique_ptr<MovieDecoder> decoder(open(source.release(), withAudio));
    if (!decoder) return nullptr;
    // Plain new because the constructor is private and make_unique cannot reach it.
    return std::unique_ptr<MediaPlayer>(new MediaPlayer(std::move(decoder)));
}

const MediaInfo& MediaPlayer::Info() const { return mpDecoder->Info(); }
bool MediaPlayer::Advance(int64_t elapsedMs) { return mpDecoder->Advance(elapsedMs); }
bool MediaPlayer::HasFrame() const { return mpDecoder->HasFrame(); }
bool MediaPlayer::CopyFrame(uint32_t* bits, int width, int height, int stride) {
    return mpDecoder->CopyFrame(bits, width, height, stride);
}
bool MediaPlayer::IsEnded() const { return mpDecoder->IsEnded(); }
int64_t MediaPlayer::CurrentFrameTime() const { return mpDecoder->CurrentFrameTime(); }
int64_t MediaPlayer::NextFrameTime() const { return mpDecoder->NextFrameTime(); }
uint64_t MediaPlayer::FramesTaken() const { return mpDecoder->FramesTaken(); }
bool MediaPlayer::Restart() { return mpDecoder->Restart(); }
size_t MediaPlayer::ReadAudio(uint8_t* dest, size_t bytes) { return mpDecoder->ReadAudio(dest, bytes); }

}  // namespace plat

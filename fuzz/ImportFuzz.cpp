// Fuzz target of movie import: any bytes as a movie file, probed, then opened
// by each importer, which delivers a few audio chunks and a few frames. Every
// byte of each chunk and frame is read, so that one delivered short shows.
#include "FuzzInput.h"

#include "import/DecoderAVFoundation.h"
#include "import/DecoderListener.h"
#include "import/DecoderQuickTime.h"
#include "import/MovieProbe.h"
#include "import/QuickTimeSession.h"

#include <wx/init.h>
#include <wx/log.h>

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <memory>
#include <string>

namespace {

constexpr int kChunks = 4;
constexpr int kFrames = 3;

// Takes what an importer delivers, checks its shape and ends each pass after
// a few deliveries through the flag the importer watches.
class ShortListener : public DecoderListener {
public:
    explicit ShortListener(std::atomic<bool> &enough) : enough(enough) {}

    void onAudio(const AudioChunk *chunk) override
    {
        if (chunk == nullptr)
            fuzzCheckFailed("a null audio chunk");
        if (chunk->size % 4 != 0)
            fuzzCheckFailed("an audio chunk of " + std::to_string(chunk->size) + " bytes: not whole stereo samples");
        if (chunk->size > 0 && !chunk->data)
            fuzzCheckFailed("an audio chunk without its bytes");
        touch(chunk->data.get(), chunk->size);
        if (++chunks >= kChunks)
            enough = true;
    }

    void onVideoFrame(const uint8_t *rgb24, int width, int height, int stride, int64_t) override
    {
        if (width <= 0 || height <= 0 || stride < width * 3 || rgb24 == nullptr)
            fuzzCheckFailed("a frame of " + std::to_string(width) + " x " + std::to_string(height) + ", stride " +
                            std::to_string(stride));
        for (int row = 0; row < height; ++row)
            touch(rgb24 + static_cast<ptrdiff_t>(row) * stride, static_cast<size_t>(width) * 3);
        if (++frames >= kFrames)
            enough = true;
    }

    unsigned sum = 0;

private:
    void touch(const uint8_t *bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            sum += bytes[i];
    }

    std::atomic<bool> &enough;
    int chunks = 0;
    int frames = 0;
};

void runImporter(Decoder &importer, const std::string &path)
{
    std::atomic<bool> enough{false};
    ShortListener listener(enough);
    importer.listener = &listener;
    if (importer.open(wxString::FromUTF8(path), 2, 48000) == 0) {
        if (importer.hasAudio())
            importer.decodeAudio(0, enough);
        enough = false;
        importer.decodeVideo(enough);
    }
    importer.listener = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    wxInitialize();
    wxLog::EnableLogging(false);
    av_log_set_level(AV_LOG_QUIET);
    initFFmpeg();
    enterQuickTime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No extension: the formats are told apart by their content alone.
    const std::string path = writeFuzzInput(data, size, "movie");
    auto info = std::make_shared<ffmpegMovieInfo>();
    probeMovie(wxString::FromUTF8(path), info);

    std::shared_ptr<EventHandler> noHandler;
    {
        DecoderAVFoundation importer(&noHandler);
        runImporter(importer, path);
    }
    {
        DecoderQuickTime importer(&noHandler);
        runImporter(importer, path);
    }
    return 0;
}

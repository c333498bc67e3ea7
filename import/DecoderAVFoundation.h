// The importer of the session's importer code 0: reads a movie through AV
// Foundation, the first audio track with one asset reader as 16-bit linear
// PCM, the first video track with a second asset reader as 32-bit ARGB pixel
// buffers that it converts to RGB24.
#pragma once

#include "import/Decoder.h"
#include "platform/avfoundation/avf.h"

#include <atomic>
#include <cstdint>
#include <memory>

class DecoderAVFoundation : public Decoder {
public:
    // Most lines give the framework's description of the error, then the code.
    static constexpr const char *kDescribedLine = "%s (%d).\n";
    static constexpr ErrorLine kTracksNotLoadedLine{-11000, kDescribedLine};
    static constexpr ErrorLine kNoVideoTrackLine{-11001, "No video tracks (%d).\n"};
    static constexpr ErrorLine kAudioReaderNotMadeLine{-11002, kDescribedLine};
    static constexpr ErrorLine kVideoReaderNotMadeLine{-11003, kDescribedLine};
    static constexpr ErrorLine kAudioReaderNotStartedLine{-11004, kDescribedLine};
    static constexpr ErrorLine kVideoReaderNotStartedLine{-11005, kDescribedLine};
    static constexpr ErrorLine kAudioReadFailedLine{-11006, kDescribedLine};
    static constexpr ErrorLine kVideoReadFailedLine{-11007, kDescribedLine};
    // The movie claims a picture larger than the importer holds (PictureMemory.h).
    static constexpr ErrorLine kPictureTooLargeLine{-11008, "Picture too large to hold in memory (%d).\n"};
    // Every line above, the only ones the importer posts, each with a code of
    // its own.
    static constexpr const ErrorLine *kErrorLines[] = {
        &kTracksNotLoadedLine,    &kNoVideoTrackLine,          &kAudioReaderNotMadeLine,
        &kVideoReaderNotMadeLine, &kAudioReaderNotStartedLine, &kVideoReaderNotStartedLine,
        &kAudioReadFailedLine,    &kVideoReadFailedLine,       &kPictureTooLargeLine};

    explicit DecoderAVFoundation(std::shared_ptr<EventHandler> *eventHandler);
    ~DecoderAVFoundation() override;

    int open(const wxString &path, int channels, int sampleRate) override;
    void close() override;
    // Always reads the first audio track, whatever `trackIndex` says.
    int decodeAudio(int trackIndex, const std::atomic<bool> &cancel) override;
    int decodeVideo(const std::atomic<bool> &cancel) override;
    bool hasAudio() override;
    // The first video track's nominal frame rate.
    double videoFrameRate() override;

private:
    template <const ErrorLine &line, typename... Texts>
    int postError(Texts... texts) const
    {
        static_assert(listsLine(kErrorLines, line), "a line the importer posts is one of kErrorLines");
        return Decoder::postError<line>(texts...);
    }

    // The end of a pass: 0 when the reader finished the track, the reader's
    // error in `line` when it failed on the way.
    template <const ErrorLine &line>
    int endOfPass(const avf::AssetReader &reader) const;
    void copyPicture(avf::PixelBuffer &pixels);

    bool hasAudioTrack = false;
    int width = 0;
    int height = 0;
    std::shared_ptr<uint8_t[]> frameBuffer;
    std::shared_ptr<avf::URLAsset> asset;
    std::shared_ptr<avf::AssetReader> audioReader;
    std::shared_ptr<avf::AssetReader> videoReader;
    avf::AssetReaderTrackOutput *audioOutput = nullptr;  // kept by audioReader
    avf::AssetReaderTrackOutput *videoOutput = nullptr;  // kept by videoReader
};

static_assert(haveDistinctCodes(DecoderAVFoundation::kErrorLines),
              "each failure of the importer has a code of its own");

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
    static constexpr int kTracksNotLoaded = -11000;
    static constexpr int kNoVideoTrack = -11001;  // also a picture size the engine can't take
    static constexpr int kAudioReaderNotMade = -11002;
    static constexpr int kVideoReaderNotMade = -11003;
    static constexpr int kAudioReaderNotStarted = -11004;
    static constexpr int kVideoReaderNotStarted = -11005;
    static constexpr int kAudioReadFailed = -11006;
    static constexpr int kVideoReadFailed = -11007;

    // Picture sizes outside 1 .. kMaxPictureSize are refused by open().
    static constexpr int kMaxPictureSize = 16383;

    explicit DecoderAVFoundation(std::shared_ptr<EventHandler> *eventHandler);
    ~DecoderAVFoundation() override;

    int open(const wxString &path, int channels, int sampleRate) override;
    void close() override;
    // Always reads the first audio track, whatever `trackIndex` says.
    int decodeAudio(int trackIndex, const std::atomic<bool> &cancel) override;
    int decodeVideo(const std::atomic<bool> &cancel) override;
    bool hasAudio() override;

private:
    // The end of a pass: 0 when the reader finished the track, the reader's
    // error with `code` when it failed on the way.
    int endOfPass(const avf::AssetReader &reader, int code) const;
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
    std::atomic<bool> tracksLoaded{false};
};

// Hands out the decoded samples of one track in the format its settings ask
// for: 16-bit linear PCM (AVFormatIDKey = kAudioFormatLinearPCM,
// AVSampleRateKey, AVNumberOfChannelsKey, AVLinearPCMBitDepthKey 16,
// AVLinearPCMIsBigEndianKey NO, AVLinearPCMIsFloatKey NO) for audio tracks,
// 32-bit ARGB pixel buffers (kCVPixelBufferPixelFormatTypeKey =
// kCVPixelFormatType_32ARGB) for video tracks. The settings are checked when
// the reader starts.
#pragma once

#include "platform/avfoundation/AssetTrack.h"
#include "platform/avfoundation/Dictionary.h"
#include "platform/avfoundation/Error.h"
#include "platform/avfoundation/SampleBuffer.h"

#include <memory>

namespace ffmpeg {
class MediaFile;
}

namespace avf {

class ReaderState;
class SampleSource;

class AssetReaderTrackOutput {
public:
    static std::shared_ptr<AssetReaderTrackOutput> create(const std::shared_ptr<AssetTrack> &track,
                                                          const Dictionary &outputSettings);
    ~AssetReaderTrackOutput();
    AssetReaderTrackOutput(const AssetReaderTrackOutput &) = delete;
    AssetReaderTrackOutput &operator=(const AssetReaderTrackOutput &) = delete;

    // The next sample buffer while the reader reads; null at the end of the
    // track (the reader's status becomes Completed) or when reading failed
    // (Failed, with the reader's error set).
    SampleBufferPtr copyNextSampleBuffer();

    // For AssetReader.
    bool isAttached() const { return readerState != nullptr; }
    void attach(std::shared_ptr<ReaderState> state) { readerState = std::move(state); }
    ErrorPtr start(std::unique_ptr<ffmpeg::MediaFile> file);

    AssetReaderTrackOutput(std::shared_ptr<AssetTrack> track, Dictionary settings);  // use create()

private:
    std::shared_ptr<AssetTrack> assetTrack;
    Dictionary requestedSettings;
    std::shared_ptr<ReaderState> readerState;
    std::unique_ptr<SampleSource> source;
};

}  // namespace avf

// Reads one track of an asset from its beginning, through the output added
// to it. Each reader has a demuxer of its own on the asset's open file, so
// every pass starts at the start of the very file the asset opened.
#pragma once

#include "platform/avfoundation/AvfTypes.h"
#include "platform/avfoundation/Error.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ffmpeg {
class MediaFile;
}

namespace avf {

class URLAsset;
class AssetReaderTrackOutput;

// Status and error of one reader, shared with its output, which finds the
// end of the track or a failure.
class ReaderState {
public:
    ReaderStatus status() const;
    ErrorPtr error() const;
    void set(ReaderStatus status, ErrorPtr error = nullptr);

private:
    mutable std::mutex mutex;
    ReaderStatus currentStatus = ReaderStatus::Unknown;
    ErrorPtr currentError;
};

class AssetReader {
public:
    // A reader of the asset's file; null, and the reason in *error, when the
    // file can't be opened or read.
    static std::shared_ptr<AssetReader> create(const std::shared_ptr<URLAsset> &asset, ErrorPtr *error);
    ~AssetReader();
    AssetReader(const AssetReader &) = delete;
    AssetReader &operator=(const AssetReader &) = delete;

    // A reader takes one output, before it starts; any other is ignored.
    void addOutput(const std::shared_ptr<AssetReaderTrackOutput> &output);

    // Checks the output's settings and opens the track's decoder. False, with
    // status Failed and the reason in error(), when that is not possible.
    bool startReading();

    ReaderStatus status() const { return state->status(); }
    ErrorPtr error() const { return state->error(); }

    AssetReader(std::shared_ptr<URLAsset> asset, std::unique_ptr<ffmpeg::MediaFile> file);  // use create()

private:
    bool canAddOutput(const std::shared_ptr<AssetReaderTrackOutput> &output) const;
    bool fail(ErrorPtr error);

    std::shared_ptr<URLAsset> sourceAsset;
    std::unique_ptr<ffmpeg::MediaFile> mediaFile;
    std::vector<std::shared_ptr<AssetReaderTrackOutput>> outputs;
    std::shared_ptr<ReaderState> state;
    bool started = false;
};

}  // namespace avf

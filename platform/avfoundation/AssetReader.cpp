/*
 * Builds a reader on an asset's open file and starts it through its single output. The calls run
 * in order: create, addOutput, startReading, then the output's copyNextSampleBuffer. The reader
 * keeps the media file until startReading hands it to the output, which decodes from it. Status
 * and error live in a mutex-guarded ReaderState shared with that output, so the output can later
 * mark the read Completed or Failed, and status() and error() here see it.
 */
#include "platform/avfoundation/AssetReader.h"

#include "platform/avfoundation/AssetReaderTrackOutput.h"
#include "platform/avfoundation/URLAsset.h"
#include "platform/ffmpeg/MediaFile.h"
#include "util/FaultPoints.h"

namespace avf {

namespace {
constexpr char kOpenFailedText[] = "The movie file could not be opened: ";
constexpr char kFaultText[] = "The operation could not be completed";
constexpr char kStartedTwiceText[] = "The reader has already started reading";
constexpr char kNoOutputText[] = "The reader has no output to read";
}  // namespace

ReaderStatus ReaderState::status() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return currentStatus;
}

ErrorPtr ReaderState::error() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return currentError;
}

void ReaderState::set(ReaderStatus status, ErrorPtr error)
{
    std::lock_guard<std::mutex> lock(mutex);
    currentStatus = status;
    currentError = std::move(error);
}

std::shared_ptr<AssetReader> AssetReader::create(const std::shared_ptr<URLAsset> &asset, ErrorPtr *error)
{
    // Each failure of create goes through this. The error is stored only when the caller gave a
    // place for it, and null is returned either way.
    auto failWith = [&](ErrorCode code, const std::string &text) {
        if (error)
            *error = Error::make(code, text);
        return nullptr;
    };
    if (!asset)
        return failWith(ErrorCode::NotPermitted, "There is no asset to read");
    if (faults::hit(faultpoint::kCreateReader))
        return failWith(ErrorCode::OperationFailed, kFaultText);
    std::string reason;
    std::shared_ptr<const ffmpeg::RegularFile> opened = asset->file(&reason);
    // The media file is opened only when the asset yielded a file, and the reason from either step
    // follows kOpenFailedText.
    std::unique_ptr<ffmpeg::MediaFile> file = opened ? ffmpeg::MediaFile::open(opened, &reason) : nullptr;
    if (!file)
        return failWith(ErrorCode::FileNotOpened, kOpenFailedText + reason);
    return std::make_shared<AssetReader>(asset, std::move(file));
}

AssetReader::AssetReader(std::shared_ptr<URLAsset> asset, std::unique_ptr<ffmpeg::MediaFile> file)
    : sourceAsset(std::move(asset)), mediaFile(std::move(file)), state(std::make_shared<ReaderState>())
{}

AssetReader::~AssetReader() = default;

bool AssetReader::canAddOutput(const std::shared_ptr<AssetReaderTrackOutput> &output) const
{
    // Refused are a null output, any output once started, a second output, and one already
    // attached to a reader, this one included.
    return output && !started && outputs.empty() && !output->isAttached();
}

void AssetReader::addOutput(const std::shared_ptr<AssetReaderTrackOutput> &output)
{
    if (canAddOutput(output)) {
        output->attach(state);
        outputs.push_back(output);
    }
}

bool AssetReader::fail(ErrorPtr error)
{
    state->set(ReaderStatus::Failed, std::move(error));
    return false;
}

bool AssetReader::startReading()
{
    if (started)
        return fail(Error::make(ErrorCode::NotPermitted, kStartedTwiceText));
    // Set before the other checks, so a reader whose start failed for any reason cannot be started
    // again.
    started = true;
    if (faults::hit(faultpoint::kStartReading))
        return fail(Error::make(ErrorCode::OperationFailed, kFaultText));
    if (outputs.empty())
        return fail(Error::make(ErrorCode::NotPermitted, kNoOutputText));
    // The file moves into the output here, so mediaFile is null afterwards whatever the outcome.
    ErrorPtr error = outputs.front()->start(std::move(mediaFile));
    if (error)
        return fail(std::move(error));
    state->set(ReaderStatus::Reading);
    return true;
}

}  // namespace avf

#include "platform/avfoundation/AssetReader.h"

#include "platform/avfoundation/AssetReaderTrackOutput.h"
#include "platform/avfoundation/URLAsset.h"
#include "platform/common/FaultPoints.h"
#include "platform/ffmpeg/MediaFile.h"

namespace avf {

namespace {
constexpr char kOpenFailedText[] = "The movie file could not be opened: ";
constexpr char kFaultText[] = "The operation could not be completed";
constexpr char kStartedTwiceText[] = "The reader has already started reading";
constexpr char kNoOutputText[] = "The reader has no output to read";
}  // namespace

ReaderStatus ReaderState::status() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

ErrorPtr ReaderState::error() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

void ReaderState::set(ReaderStatus status, ErrorPtr error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    error_ = std::move(error);
}

std::shared_ptr<AssetReader> AssetReader::create(const std::shared_ptr<URLAsset> &asset, ErrorPtr *error)
{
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
    std::unique_ptr<ffmpeg::MediaFile> file = ffmpeg::MediaFile::open(asset->path(), &reason);
    if (!file)
        return failWith(ErrorCode::FileNotOpened, kOpenFailedText + reason);
    return std::make_shared<AssetReader>(asset, std::move(file));
}

AssetReader::AssetReader(std::shared_ptr<URLAsset> asset, std::unique_ptr<ffmpeg::MediaFile> file)
    : asset_(std::move(asset)), file_(std::move(file)), state_(std::make_shared<ReaderState>())
{
}

AssetReader::~AssetReader() = default;

bool AssetReader::canAddOutput(const std::shared_ptr<AssetReaderTrackOutput> &output) const
{
    return output && !started_ && outputs_.empty() && !output->isAttached();
}

void AssetReader::addOutput(const std::shared_ptr<AssetReaderTrackOutput> &output)
{
    if (canAddOutput(output)) {
        output->attach(state_);
        outputs_.push_back(output);
    }
}

bool AssetReader::fail(ErrorPtr error)
{
    state_->set(ReaderStatus::Failed, std::move(error));
    return false;
}

bool AssetReader::startReading()
{
    if (started_)
        return fail(Error::make(ErrorCode::NotPermitted, kStartedTwiceText));
    started_ = true;
    if (faults::hit(faultpoint::kStartReading))
        return fail(Error::make(ErrorCode::OperationFailed, kFaultText));
    if (outputs_.empty())
        return fail(Error::make(ErrorCode::NotPermitted, kNoOutputText));
    ErrorPtr error = outputs_.front()->start(std::move(file_));
    if (error)
        return fail(std::move(error));
    state_->set(ReaderStatus::Reading);
    return true;
}

void AssetReader::cancelReading()
{
    if (state_->status() == ReaderStatus::Reading || state_->status() == ReaderStatus::Unknown)
        state_->set(ReaderStatus::Cancelled);
    for (auto &output : outputs_)
        output->stop();
}

}  // namespace avf

#include "platform/avfoundation/AssetReaderTrackOutput.h"

#include "platform/avfoundation/AssetReader.h"
#include "platform/avfoundation/AudioSampleSource.h"
#include "platform/avfoundation/OutputSettings.h"
#include "platform/avfoundation/VideoSampleSource.h"
#include "platform/common/FaultPoints.h"
#include "platform/ffmpeg/StreamDecoder.h"

namespace avf {

namespace {
constexpr char kSettingsText[] = "The output settings are not supported: ";
constexpr char kDecoderText[] = "The track cannot be decoded: ";
constexpr char kFaultText[] = "The movie file could not be read: the operation could not be completed";
}  // namespace

std::shared_ptr<AssetReaderTrackOutput> AssetReaderTrackOutput::create(const std::shared_ptr<AssetTrack> &track,
                                                                       const Dictionary &outputSettings)
{
    if (!track)
        return nullptr;
    return std::make_shared<AssetReaderTrackOutput>(track, outputSettings);
}

AssetReaderTrackOutput::AssetReaderTrackOutput(std::shared_ptr<AssetTrack> track, Dictionary settings)
    : track_(std::move(track)), settings_(std::move(settings))
{
}

AssetReaderTrackOutput::~AssetReaderTrackOutput() = default;

ErrorPtr AssetReaderTrackOutput::start(std::unique_ptr<ffmpeg::MediaFile> file)
{
    const bool audio = track_->mediaType() == AVMediaTypeAudio;
    PcmFormat format;
    const std::string problem = audio ? checkAudioSettings(settings_, format) : checkVideoSettings(settings_);
    if (!problem.empty())
        return Error::make(ErrorCode::InvalidOutputSettings, kSettingsText + problem);
    if (!file || track_->streamIndex() >= file->streamCount())
        return Error::make(ErrorCode::NotPermitted, "The track is not in the reader's file");

    auto decoder = std::make_unique<ffmpeg::StreamDecoder>(std::move(file), track_->streamIndex());
    std::string reason;
    if (!decoder->open(&reason))
        return Error::make(ErrorCode::DecoderNotFound, kDecoderText + reason);
    if (audio)
        source_ = std::make_unique<AudioSampleSource>(std::move(decoder), format.sampleRate, format.channels);
    else
        source_ = std::make_unique<VideoSampleSource>(std::move(decoder));
    return nullptr;
}

void AssetReaderTrackOutput::stop()
{
    source_.reset();
}

SampleBufferPtr AssetReaderTrackOutput::copyNextSampleBuffer()
{
    if (!state_ || !source_ || state_->status() != ReaderStatus::Reading)
        return nullptr;
    if (faults::hit(faultpoint::kCopyNextSampleBuffer)) {
        state_->set(ReaderStatus::Failed, Error::make(ErrorCode::ReadFailed, kFaultText));
        source_.reset();
        return nullptr;
    }
    SampleResult result = source_->next();
    if (result.sample)
        return result.sample;
    if (result.error)
        state_->set(ReaderStatus::Failed, result.error);
    else
        state_->set(ReaderStatus::Completed);
    source_.reset();
    return nullptr;
}

}  // namespace avf

/*
 * Turns one track into a sequence of sample buffers. start, called by the reader, checks the
 * settings for the track's kind. It then builds a stream decoder on the handed-over file and wraps
 * it in an audio or a video sample source. copyNextSampleBuffer pulls from that source. At the end
 * or on an error, it writes Completed or Failed into the state shared with the reader and drops
 * the source, so each later call returns null.
 */
#include "platform/avfoundation/AssetReaderTrackOutput.h"

#include "platform/avfoundation/AssetReader.h"
#include "platform/avfoundation/AudioSampleSource.h"
#include "platform/avfoundation/OutputSettings.h"
#include "platform/avfoundation/VideoSampleSource.h"
#include "platform/ffmpeg/StreamDecoder.h"
#include "util/FaultPoints.h"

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
    : assetTrack(std::move(track)), requestedSettings(std::move(settings))
{}

AssetReaderTrackOutput::~AssetReaderTrackOutput() = default;

ErrorPtr AssetReaderTrackOutput::start(std::unique_ptr<ffmpeg::MediaFile> file)
{
    // Any media type other than audio is handled as video.
    const bool audio = assetTrack->mediaType() == AVMediaTypeAudio;
    // Receives the rate and channel count from the audio settings check, for the resampling
    // source; left unused for video.
    PcmFormat format;
    const std::string problem =
        audio ? checkAudioSettings(requestedSettings, format) : checkVideoSettings(requestedSettings);
    if (!problem.empty())
        return Error::make(ErrorCode::InvalidOutputSettings, kSettingsText + problem);
    // Reached only with valid settings, so a bad setting is reported before a missing file or
    // track.
    if (!file || assetTrack->streamIndex() >= file->streamCount())
        return Error::make(ErrorCode::NotPermitted, "The track is not in the reader's file");

    auto decoder = std::make_unique<ffmpeg::StreamDecoder>(std::move(file), assetTrack->streamIndex());
    std::string reason;
    if (!decoder->open(&reason))
        return Error::make(ErrorCode::DecoderNotFound, kDecoderText + reason);
    if (audio)
        source = std::make_unique<AudioSampleSource>(std::move(decoder), format.sampleRate, format.channels);
    else
        source = std::make_unique<VideoSampleSource>(std::move(decoder));
    return nullptr;
}

SampleBufferPtr AssetReaderTrackOutput::copyNextSampleBuffer()
{
    // Nothing is read before a successful start, after the source was dropped, or once the
    // reader's status has left Reading.
    if (!readerState || !source || readerState->status() != ReaderStatus::Reading)
        return nullptr;
    if (faults::hit(faultpoint::kCopyNextSampleBuffer)) {
        readerState->set(ReaderStatus::Failed, Error::make(ErrorCode::ReadFailed, kFaultText));
        source.reset();
        return nullptr;
    }
    // Either a sample, an error, or neither; neither means the track has ended.
    SampleResult result = source->next();
    if (result.sample)
        return result.sample;
    if (result.error)
        readerState->set(ReaderStatus::Failed, result.error);
    else
        readerState->set(ReaderStatus::Completed);
    // Releases the source, and with it the decoder made in start.
    source.reset();
    return nullptr;
}

}  // namespace avf

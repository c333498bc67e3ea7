#include "engine/Transcoder.h"

#include "app/EventHandler.h"
#include "app/SessionWindow.h"
#include "engine/Encoder.h"
#include "engine/EncoderTolv.h"
#include "engine/JobSettings.h"
#include "engine/OggFile.h"
#include "engine/ProgressPercentages.h"
#include "engine/TrackHeaders.h"
#include "util/FileSystemPath.h"

#include <functional>
#include <limits>

namespace {

constexpr const char *kRescalingLine = "Rescaling from %dx%d to %dx%d.\n";
constexpr const char *kAudioPassStatus = "Encoding audio track...";
constexpr const char *kAudioProgressStatus = "Encoding audio track - %d%%...";
constexpr const char *kVideoProgressStatus = "Encoding video track - %d%%...";

// Both last percentages start a pass here, so its first chunk or frame posts
// both, even when they equal what the previous pass ended with.
constexpr int kNoPercentYet = -1;

// Stands for the session's handler to the importer: has the frames in flight
// finished before it passes on what the importer posts, so that an importer's
// line follows the events of every frame it delivered before.
class PostsAfterFramesInFlight : public EventHandler {
public:
    PostsAfterFramesInFlight(std::shared_ptr<EventHandler> *target, std::function<void()> finishFramesInFlight)
        : target(target), finishFramesInFlight(std::move(finishFramesInFlight))
    {}

    void QueueEvent(wxEvent *event) override
    {
        finishFramesInFlight();
        EventHandler *handler = target != nullptr ? target->get() : nullptr;
        if (handler != nullptr)
            handler->QueueEvent(event);
        else
            delete event;
    }

private:
    std::shared_ptr<EventHandler> *target;  // the importer's own, read at each post
    std::function<void()> finishFramesInFlight;
};

}  // namespace

Transcoder::Transcoder(std::shared_ptr<Decoder> decoder, std::shared_ptr<EventHandler> eventHandler,
                       const ProgressSpan *span, const std::atomic<bool> &cancel)
    : cancel(cancel), decoder(std::move(decoder)), encoder(std::make_shared<EncoderTolv>(eventHandler, this, &cancel)),
      eventHandler(std::move(eventHandler)), span(span)
{
    if (!this->decoder)
        return;
    this->decoder->listener = this;
    importersOwnEvents = this->decoder->eventHandler;
    importerEvents = std::make_shared<PostsAfterFramesInFlight>(importersOwnEvents, [this] { drainEncoder(); });
    this->decoder->eventHandler = &importerEvents;
}

Transcoder::~Transcoder()
{
    options.reset();
    movieInfo.reset();
    oggFile.reset();
    eventHandler.reset();
    // Nobody else holds the encoder: releasing it completes the file if run()
    // has not.
    encoder.reset();
    outputClaim.release();
    if (decoder) {
        decoder->listener = nullptr;
        decoder->eventHandler = importersOwnEvents;
    }
    decoder.reset();
    importerEvents.reset();
}

template <const ErrorLine &line>
int Transcoder::fail()
{
    static_assert(listsLine(kErrorLines, line), "a line the Transcoder posts is one of kErrorLines");
    return postErrorLine<line>(eventHandler.get());
}

template <const ErrorLine &line>
int Transcoder::failOnOutput()
{
    static_assert(listsLine(kErrorLines, line), "a line the Transcoder posts is one of kErrorLines");
    return postErrorLine<line>(eventHandler.get(), options->path.utf8_str().data());
}

int Transcoder::open(std::shared_ptr<ffmpegMovieInfo> info, std::shared_ptr<encodeOptions> jobOptions)
{
    movieInfo = std::move(info);
    options = std::move(jobOptions);
    if (!decoder)
        return fail<kNoImporterLine>();
    // Checked before the importer opens the movie and before the output file
    // is created.
    if (!movieInfo || !options || !isEncodableJob(*movieInfo, *options))
        return fail<kInvalidJobLine>();
    if (outputWouldReplaceMovie(movieInfo->path, options->path))
        return fail<kOutputIsMovieLine>();
    params = makeStreamParams(*movieInfo, *options);
    // A job that tells no frame rate takes its time base from the movie's
    // video, which the importer tells once it has the movie open.
    const bool rateFromMovie = movieInfo->videoTracks.front().frameRateDen == 0;

    // The codec refuses an output that is not a regular file without opening
    // it. Such an output is offered to the encoder before the movie is opened,
    // so that the job fails with the encoder's lines and nothing is opened.
    const bool encoderFirst = !rateFromMovie && outputIsNotAFile(options->path);
    const int opened = encoderFirst ? openEncoder() : 0;
    if (opened != 0)
        return opened;

    // The importer is given the audio settings whether or not the movie has
    // audio; they are checked by the audio stream, in the audio pass.
    if (decoder->open(movieInfo->path, options->channels, options->sampleRate) < 0)
        return fail<kOpenImporterFailedLine>();
    if (rateFromMovie) {
        const double movieRate = decoder->videoFrameRate();
        if (!(movieRate > 0.0))
            return fail<kInvalidJobLine>();
        params.timeBaseDen = roundedFrameRate(movieRate);
    }

    return encoderFirst ? 0 : openEncoder();
}

int Transcoder::openEncoder()
{
    if (params.rescale)
        postLogInfo(eventHandler.get(), wxString::Format(kRescalingLine, params.sourceWidth, params.sourceHeight,
                                                         params.outputWidth, params.outputHeight));
    // Only an earlier output is replaced, and only while no other encode
    // writes it; what can't be held at all is the codec's to refuse.
    outputFile = toFileSystem(options->path);
    const OutputFileClaim::Outcome claim = outputClaim.take(outputFile);
    if (claim == OutputFileClaim::Outcome::NotATolvFile)
        return failOnOutput<kOutputNotATolvFileLine>();
    if (claim == OutputFileClaim::Outcome::HeldElsewhere)
        return failOnOutput<kOutputHeldElsewhereLine>();
    if (encoder->open(options->path, params) < 0) {
        outputClaim.removeMadeFileIfEmpty(outputFile);
        return fail<kOpenEncoderFailedLine>();
    }
    if (!outputClaim.namedBy(outputFile))
        return failOnOutput<kOutputGoneLine>();
    return 0;
}

int Transcoder::run()
{
    int result = runPasses();
    // The file is complete before the movie's result is known to anyone. A
    // movie that already failed or was stopped keeps its result; the
    // encoder has posted its own line for the completion either way. A frame
    // that failed on its own is no failure of the movie, nor is a video that
    // gave no frame: only a file that lost a write is.
    const bool completed = encoder->finish() == 0;
    if (result == 0 && (!completed || encoder->writeFailed()))
        result = fail<kWriteFileFailedLine>();
    // Success is told only of a file that the output path still names.
    if (result == 0 && !outputClaim.namedBy(outputFile))
        result = failOnOutput<kOutputGoneLine>();
    return result;
}

int Transcoder::runPasses()
{
    if (!decoder)
        return fail<kNoImporterToRunLine>();
    if (decoder->hasAudio()) {
        const int result = encodeAudio();
        if (result != 0)
            return result;
    }
    return encodeVideo();
}

int Transcoder::encodeAudio()
{
    postSessionProgress(eventHandler.get(), percentageToInt(span->audioBase));
    postTrackStatus(eventHandler.get(), kAudioPassStatus);

    oggFile = std::make_shared<OggFile>();
    if (oggFile->create(options->channels, options->sampleRate, options->audioQuality) != 0)
        return fail<kCreateAudioFailedLine>();

    lastTrackPercent = kNoPercentYet;
    lastSessionPercent = kNoPercentYet;
    passEnded = cancel.load();
    if (decoder->decodeAudio(0, passEnded) < 0)
        return fail<kDecodeAudioFailedLine>();
    oggFile->encode(nullptr, 0, true);
    if (const int ended = passResult(); ended != 0)
        return ended;

    tolv_track_header header;
    if (!makeAudioTrackHeader(params, oggFile->streamSize(), header) ||
        encoder->addAudioTrack(header, oggFile->streamData()) != 0)
        return fail<kAddAudioFailedLine>();
    oggFile->reset();
    return 0;
}

int Transcoder::encodeVideo()
{
    postSessionProgress(eventHandler.get(), percentageToInt(span->videoBase));
    if (encoder->addVideoTrack(makeVideoTrackHeader(params)) != 0)
        return fail<kAddVideoFailedLine>();

    lastTrackPercent = kNoPercentYet;
    lastSessionPercent = kNoPercentYet;
    passEnded = cancel.load();
    const int decoded = decoder->decodeVideo(passEnded);
    drainEncoder();
    if (decoded < 0)
        return fail<kDecodeVideoFailedLine>();
    return passResult();
}

// How a pass that the importer went through ended: at a time the movie can't
// be written with, by the user's stop, or whole (0).
int Transcoder::passResult()
{
    if (timeBeyondTicks)
        return fail<kInvalidJobLine>();
    return cancel.load() ? kStopped : 0;
}

// Whether a chunk or frame at `time` is to be encoded; false ends the pass.
// The importers hold a time that 100-ns ticks can't express (a start offset
// of millennia) at the limits of int64: no packet may carry such a time.
bool Transcoder::acceptsTime(int64_t time)
{
    if (time == std::numeric_limits<int64_t>::max() || time == std::numeric_limits<int64_t>::min())
        timeBeyondTicks = true;
    if (timeBeyondTicks || cancel.load())
        passEnded = true;
    return !passEnded.load();
}

void Transcoder::onAudio(const AudioChunk *chunk)
{
    if (chunk == nullptr || !oggFile || !acceptsTime(chunk->time))
        return;
    oggFile->encode(chunk->data.get(), chunk->size, false);
    reportProgress(chunk->time, kAudioProgressStatus, span->audioBase);
    if (cancel.load())
        passEnded = true;
}

void Transcoder::onVideoFrame(const uint8_t *rgb24, int width, int height, int stride, int64_t time)
{
    if (!acceptsTime(time)) {
        // The frames sent before were delivered before the pass ended.
        drainEncoder();
        return;
    }
    encoder->sendFrame(rgb24, width, height, stride, time, sessionWindow().showCompressedFrame.load());
    receiveFrames();
}

// Posts the progress of every frame the encoder gives back. A frame that
// fails to scale, encode, decode or convert has been reported by the encoder
// and the movie goes on with the next. Once a write has failed the file is
// lost, and the pass ends with that frame; so it does when the user stops
// while the frame's events are posted.
void Transcoder::receiveFrames()
{
    FinishedFrame frame;
    while (encoder->receiveFrame(frame) == 0) {
        reportProgress(frame.pts, kVideoProgressStatus, span->videoBase);
        if (cancel.load() || encoder->writeFailed())
            passEnded = true;
    }
}

void Transcoder::drainEncoder()
{
    encoder->flush();
    receiveFrames();
}

void Transcoder::reportProgress(int64_t time, const char *statusFormat, double base)
{
    const ProgressPercentages progress = progressAt(time, params.duration, span->scale, base);
    if (progress.track != lastTrackPercent) {
        lastTrackPercent = progress.track;
        postTrackProgress(eventHandler.get(), progress.track);
        postTrackStatus(eventHandler.get(), wxString::Format(statusFormat, progress.track));
    }
    if (progress.session != lastSessionPercent) {
        lastSessionPercent = progress.session;
        postSessionProgress(eventHandler.get(), progress.session);
    }
}

void Transcoder::onFrameEncoded(const uint8_t *originalRgb, int originalStride, const uint8_t *compressedRgb,
                                int compressedStride, int width, int height)
{
    // The encoder hands over only the pictures it made in this frame, by one
    // reading of the switches; a null one is not copied.
    const SessionWindow &window = sessionWindow();
    PictureTarget *originalPane = window.originalPane();
    PictureTarget *compressedPane = window.compressedPane();
    if (originalRgb != nullptr && originalPane != nullptr)
        originalPane->setFrame(originalRgb, width, height, originalStride);
    if (compressedRgb != nullptr && compressedPane != nullptr)
        compressedPane->setFrame(compressedRgb, width, height, compressedStride);
    postPreviewReady(eventHandler.get());
}

// Turns one movie of the batch into one Tolv movie file: open() opens the
// importer on the movie and the encoder on the output path; run() encodes the
// whole audio into one Ogg Vorbis stream in memory that becomes the file's
// audio track, then the video frame by frame, and completes the file. Reports
// progress, status texts and errors through the session events. Everything
// runs on the session's worker thread; the importer and the encoder call back
// synchronously on it.
//
// Each frame the importer delivers is sent to the encoder, and every frame the
// encoder gives back finished has its progress posted. The encoder may keep
// frames in flight; it is drained when the pass ends and before the importer
// posts a line of its own, so that the events and their order are those of
// finishing every frame before taking the next (see Encoder). A stop that
// comes while a frame's events are posted, or a write that failed, ends the
// pass after that frame.
#pragma once

#include "engine/EncoderListener.h"
#include "engine/JobRecords.h"
#include "engine/OutputFileClaim.h"
#include "engine/VideoStreamParams.h"
#include "import/Decoder.h"
#include "import/DecoderListener.h"
#include "util/ErrorLine.h"

#include <atomic>
#include <memory>
#include <string>

class Encoder;
class EventHandler;
class OggFile;

class Transcoder : public DecoderListener, public EncoderListener {
public:
    // What run() returns when the user stopped the session; it posts no line.
    static constexpr int kStopped = -99;
    // Each failure's code and the line it posts.
    static constexpr ErrorLine kNoImporterLine{-10000, "Importer is invalid (%d).\n"};
    static constexpr ErrorLine kOpenImporterFailedLine{-10001, "Couldn't open importer (%d).\n"};
    static constexpr ErrorLine kOpenEncoderFailedLine{-10002, "Couldn't open Tolv encoder (%d).\n"};
    static constexpr ErrorLine kNoImporterToRunLine{-10003, "Importer is invalid (%d).\n"};
    static constexpr ErrorLine kCreateAudioFailedLine{-10004, "Couldn't create audio track (%d).\n"};
    static constexpr ErrorLine kDecodeAudioFailedLine{-10005, "Couldn't decompress audio (%d).\n"};
    static constexpr ErrorLine kAddAudioFailedLine{-10006, "Couldn't add audio track (%d).\n"};
    static constexpr ErrorLine kAddVideoFailedLine{-10007, "Couldn't add video track (%d).\n"};
    static constexpr ErrorLine kDecodeVideoFailedLine{-10008, "Couldn't decode video (%d).\n"};
    static constexpr ErrorLine kInvalidJobLine{-10009, "Invalid movie or output settings (%d).\n"};
    static constexpr ErrorLine kOutputIsMovieLine{-10010, "Output file would replace the movie (%d).\n"};
    // The file lost a write or could not be completed; a frame that failed
    // on its own fails only itself.
    static constexpr ErrorLine kWriteFileFailedLine{-10011, "Couldn't write the movie file (%d).\n"};
    // The output path names a file that is not an earlier output, which is
    // never replaced (see OutputFileClaim).
    static constexpr ErrorLine kOutputNotATolvFileLine{
        -10013, "Output file '%s' is not a Tolv movie file and is left as it is (%d).\n"};
    // Another encode, in this program or another, is writing the output file.
    static constexpr ErrorLine kOutputHeldElsewhereLine{-10014,
                                                        "Output file '%s' is being written by another encode (%d).\n"};
    // The output path no longer names the file that was written (its folder
    // was removed or renamed, or another file took its name).
    static constexpr ErrorLine kOutputGoneLine{-10015,
                                               "Output file '%s' was removed or replaced during the encode (%d).\n"};
    // Every line above, the only ones the Transcoder posts, each with a code
    // of its own.
    static constexpr const ErrorLine *kErrorLines[] = {
        &kNoImporterLine,         &kOpenImporterFailedLine,  &kOpenEncoderFailedLine, &kNoImporterToRunLine,
        &kCreateAudioFailedLine,  &kDecodeAudioFailedLine,   &kAddAudioFailedLine,    &kAddVideoFailedLine,
        &kDecodeVideoFailedLine,  &kInvalidJobLine,          &kOutputIsMovieLine,     &kWriteFileFailedLine,
        &kOutputNotATolvFileLine, &kOutputHeldElsewhereLine, &kOutputGoneLine};

    // `decoder` may be empty; open() then fails. `span` and `cancel` must
    // outlive the Transcoder.
    Transcoder(std::shared_ptr<Decoder> decoder, std::shared_ptr<EventHandler> eventHandler, const ProgressSpan *span,
               const std::atomic<bool> &cancel);
    ~Transcoder() override;
    Transcoder(const Transcoder &) = delete;
    Transcoder &operator=(const Transcoder &) = delete;

    // 0, or the code of kNoImporterLine, kInvalidJobLine, kOutputIsMovieLine,
    // kOpenImporterFailedLine, kOutputNotATolvFileLine,
    // kOutputHeldElsewhereLine, kOpenEncoderFailedLine or kOutputGoneLine.
    // The output file exists only after the encoder opened, and is held for
    // this encode from then until the Transcoder is destroyed. An output path
    // that names something other than a regular file (a FIFO, a device, a
    // folder) fails with kOpenEncoderFailedLine before the movie is opened,
    // unless the job tells no frame rate: its time base is then 1 over the
    // rate the importer tells once it has the movie open (rounded), and
    // kInvalidJobLine when the importer tells none.
    int open(std::shared_ptr<ffmpegMovieInfo> info, std::shared_ptr<encodeOptions> options);

    // Only after open() returned 0. 0, kStopped, or the code of
    // kNoImporterToRunLine to kDecodeVideoFailedLine (kCreateAudioFailedLine
    // for audio settings the audio stream refuses, such as a channel count
    // other than 1 or 2), kInvalidJobLine (a time that 100-ns ticks can't
    // hold), kWriteFileFailedLine or kOutputGoneLine; the file is completed
    // before it returns, whatever the result.
    int run();

    void onAudio(const AudioChunk *chunk) override;
    void onVideoFrame(const uint8_t *rgb24, int width, int height, int stride, int64_t time) override;
    void onFrameEncoded(const uint8_t *originalRgb, int originalStride, const uint8_t *compressedRgb,
                        int compressedStride, int width, int height) override;

private:
    template <const ErrorLine &line>
    int fail();
    template <const ErrorLine &line>
    int failOnOutput();
    int openEncoder();
    int runPasses();
    int encodeAudio();
    int encodeVideo();
    void reportProgress(int64_t time, const char *statusFormat, double base);
    bool acceptsTime(int64_t time);
    int passResult();
    void receiveFrames();
    void drainEncoder();

    const std::atomic<bool> &cancel;
    std::shared_ptr<Decoder> decoder;
    std::shared_ptr<Encoder> encoder;
    OutputFileClaim outputClaim;
    std::string outputFile;  // the output path, in the bytes the encoder opens
    std::shared_ptr<EventHandler> eventHandler;
    // The importer posts through this while the Transcoder lives, the
    // encoder drained first; its own pointer is given back at the end.
    std::shared_ptr<EventHandler> importerEvents;
    std::shared_ptr<EventHandler> *importersOwnEvents = nullptr;
    std::shared_ptr<OggFile> oggFile;
    int lastTrackPercent = 0;
    int lastSessionPercent = 0;
    std::shared_ptr<ffmpegMovieInfo> movieInfo;
    std::shared_ptr<encodeOptions> options;
    VideoStreamParams params;
    const ProgressSpan *span;
    // The importer reads this in place of the session's stop flag, so that a
    // pass also ends once the movie has failed: set when the user stops, when
    // a write into the file fails, or at a time that ticks can't hold.
    std::atomic<bool> passEnded{false};
    bool timeBeyondTicks = false;
};

static_assert(haveDistinctCodes(Transcoder::kErrorLines) && !usesCode(Transcoder::kErrorLines, Transcoder::kStopped),
              "each failure of the Transcoder has a code of its own");

// Turns one movie of the batch into one Tolv movie file: open() opens the
// importer on the movie and the encoder on the output path; run() encodes the
// whole audio into one Ogg Vorbis stream in memory that becomes the file's
// audio track, then the video frame by frame, and completes the file. Reports
// progress, status texts and errors through the session events. Everything
// runs on the session's worker thread; the importer and the encoder call back
// synchronously on it.
//
// Where the encoder encodes on a thread of its own, a frame is finished (its
// packets written, its previews handed over, its lines and progress posted)
// while the frames delivered after it are encoded: once the importer has
// delivered two more, or when the pass ends, and before anything else is
// posted. The events and their order are those of finishing every frame
// before taking the next. A stop that comes while a frame's events are
// posted, or a write of that frame that failed, ends the pass after that
// frame: the frames delivered after it, which the importer would not have
// delivered had it been told then, are dropped unwritten.
#pragma once

#include "engine/EncoderListener.h"
#include "engine/JobRecords.h"
#include "engine/VideoStreamParams.h"
#include "import/Decoder.h"
#include "import/DecoderListener.h"

#include <atomic>
#include <memory>

class EncoderTolv;
class EventHandler;
class OggFile;

class Transcoder : public DecoderListener, public EncoderListener {
public:
    static constexpr int kStopped = -99;
    static constexpr int kNoImporter = -10000;
    static constexpr int kOpenImporterFailed = -10001;
    static constexpr int kOpenEncoderFailed = -10002;
    static constexpr int kNoImporterToRun = -10003;
    static constexpr int kCreateAudioFailed = -10004;
    static constexpr int kDecodeAudioFailed = -10005;
    static constexpr int kAddAudioFailed = -10006;
    static constexpr int kAddVideoFailed = -10007;
    static constexpr int kDecodeVideoFailed = -10008;
    static constexpr int kInvalidJob = -10009;
    static constexpr int kOutputIsMovie = -10010;
    static constexpr int kWriteFileFailed = -10011;

    // `decoder` may be empty; open() then fails. `span` and `cancel` must
    // outlive the Transcoder.
    Transcoder(std::shared_ptr<Decoder> decoder, std::shared_ptr<EventHandler> eventHandler, const ProgressSpan *span,
               const std::atomic<bool> &cancel);
    ~Transcoder() override;
    Transcoder(const Transcoder &) = delete;
    Transcoder &operator=(const Transcoder &) = delete;

    // 0, or kNoImporter, kInvalidJob, kOutputIsMovie, kOpenImporterFailed or
    // kOpenEncoderFailed. The output file exists only after the encoder opened.
    int open(std::shared_ptr<ffmpegMovieInfo> info, std::shared_ptr<encodeOptions> options);

    // Only after open() returned 0. 0, kStopped, or kNoImporterToRun to
    // kDecodeVideoFailed, kInvalidJob (a time that 100-ns ticks can't hold)
    // or kWriteFileFailed; the file is completed before it returns, whatever
    // the result.
    int run();

    void onAudio(const AudioChunk *chunk) override;
    void onVideoFrame(const uint8_t *rgb24, int width, int height, int stride, int64_t time) override;
    void onFrameEncoded(const uint8_t *originalRgb, int originalStride, const uint8_t *compressedRgb,
                        int compressedStride, int width, int height) override;
    void beforeImporterPosts() override;

private:
    int fail(const char *message, int code);
    int runPasses();
    int encodeAudio();
    int encodeVideo();
    void reportProgress(int64_t time, const char *statusFormat, double base);
    bool takes(int64_t time);
    int passEnd();
    void finishFrames(int kept);

    const std::atomic<bool> &cancel;
    std::shared_ptr<Decoder> decoder;
    std::shared_ptr<EncoderTolv> encoder;
    std::shared_ptr<EventHandler> eventHandler;
    std::shared_ptr<OggFile> oggFile;
    int lastTrackPercent = 0;
    int lastSessionPercent = 0;
    std::shared_ptr<ffmpegMovieInfo> movieInfo;
    std::shared_ptr<encodeOptions> options;
    VideoStreamParams params;
    const ProgressSpan *span;
    bool frameEncodeFailed = false;  // a frame of the video pass could not be written
    // The importer reads this in place of the session's stop flag, so that a
    // pass also ends once the movie has failed: set when the user stops, when
    // a write into the file fails, or at a time that ticks can't hold.
    std::atomic<bool> passOver{false};
    bool timeBeyondTicks = false;
};

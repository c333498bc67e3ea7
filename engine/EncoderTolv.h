// The Encoder that writes Tolv movie files through the codec library. Each
// RGB24 frame is scaled and converted into an I420 picture at the output size
// and encoded; the picture that was encoded and the decoded VP8 picture are
// converted back into two RGB24 previews for the listener, each only while its
// preview switch is on.
//
// A frame goes through three steps: sendFrame converts it into one of
// kFramesInFlight I420 pictures and hands it to the encode stage;
// receiveFrame writes its packets, makes its previews, calls the listener and
// posts its error line. The encode stage runs libvpx's encode alone on a
// thread of its own when the machine has cores for it (ffmpeg::ThreadBudget),
// taking the frames in order. Then a frame is due only once two more have
// been sent, so that the encoder is kept busy while the caller finishes a
// frame and reads the next; with two frames waiting ahead of the one being
// finished, the encoder need not wait for a frame that took the caller
// longer than usual. Without that thread each frame is due as soon as it is
// sent. Every step but the encode runs on the caller's thread, the session's
// worker.
#pragma once

#include "engine/CodecPointers.h"
#include "engine/Encoder.h"
#include "engine/PictureScaler.h"
#include "engine/StageThread.h"
#include "platform/ffmpeg/FFmpegPointers.h"
#include "util/ErrorLine.h"

#include "tolv_encoder.h"

#include <atomic>
#include <memory>
#include <string>

class EventHandler;

// Library calls of EncoderTolv that a test can make fail (see
// util/FaultPoints.h); the skip count picks which of several
// calls of a kind fails, in the order they are made.
namespace encoderfault {
inline constexpr const char kAllocConverter[] = "engine.EncoderTolv.allocConverter";  // rgbToYuv, then yuvToRgb
inline constexpr const char kInitConverter[] = "engine.EncoderTolv.initConverter";    // rgbToYuv, then yuvToRgb
inline constexpr const char kAllocImage[] = "engine.EncoderTolv.allocImage";          // input, original, compressed
inline constexpr const char kScale[] = "engine.EncoderTolv.scale";              // the frame into the codec's picture
inline constexpr const char kConvertBack[] = "engine.EncoderTolv.convertBack";  // a preview back to RGB24
// The codec's decode of a frame it has written whole, preview or not (-21015).
inline constexpr const char kDecodeWritten[] = "engine.EncoderTolv.decodeWritten";
}  // namespace encoderfault

class EncoderTolv : public Encoder {
public:
    // Each failure's code and the line it posts. The codec library's
    // failures post its own codes.
    static constexpr ErrorLine kCreateRgbToYuvFailedLine{-16000, "Couldn't create rgb to yuv converter (%d).\n"};
    static constexpr ErrorLine kInitRgbToYuvFailedLine{-16001, "Couldn't initialize rgb to yuv converter (%d).\n"};
    static constexpr ErrorLine kCreateYuvToRgbFailedLine{-16002, "Couldn't create yuv to rgb converter (%d).\n"};
    static constexpr ErrorLine kInitYuvToRgbFailedLine{-16003, "Couldn't initialize yuv to rgb converter (%d).\n"};
    static constexpr ErrorLine kCreateInputImageFailedLine{-16004, "Couldn't create input image (%d).\n"};
    static constexpr ErrorLine kCreateOriginalImageFailedLine{-16005, "Couldn't create output 1 image (%d).\n"};
    static constexpr ErrorLine kCreateCompressedImageFailedLine{-16006, "Couldn't create output 2 image (%d).\n"};
    static constexpr ErrorLine kScaleFailedLine{-16007, "Couldn't scale (%d).\n"};
    static constexpr ErrorLine kEncodeFailedLine{-16008, "Couldn't encode video frame (%d).\n"};
    // A preview that could not be converted back: one failure, one code, and
    // each preview has its own line.
    static constexpr ErrorLine kConvertOriginalFailedLine{-16009,
                                                          "Couldn't convert input frame from yuv to rgb (%d).\n"};
    static constexpr ErrorLine kConvertCompressedFailedLine{kConvertOriginalFailedLine.code,
                                                            "Couldn't convert output frame from yuv to rgb (%d).\n"};
    // The line of each failure above, each with a code of its own; with the
    // compressed preview's line, the only ones the encoder posts.
    static constexpr const ErrorLine *kErrorLines[] = {&kCreateRgbToYuvFailedLine,
                                                       &kInitRgbToYuvFailedLine,
                                                       &kCreateYuvToRgbFailedLine,
                                                       &kInitYuvToRgbFailedLine,
                                                       &kCreateInputImageFailedLine,
                                                       &kCreateOriginalImageFailedLine,
                                                       &kCreateCompressedImageFailedLine,
                                                       &kScaleFailedLine,
                                                       &kEncodeFailedLine,
                                                       &kConvertOriginalFailedLine};

    // At most this many frames are sent and not yet given back.
    static constexpr int kFramesInFlight = 3;

    EncoderTolv(std::shared_ptr<EventHandler> eventHandler, EncoderListener *listener,
                const std::atomic<bool> *stop = nullptr);
    ~EncoderTolv() override;

    // An encoder that is open is closed first, its file completed.
    int open(const wxString &path, const VideoStreamParams &params) override;
    void close() override;
    int addAudioTrack(const tolv_track_header &header, const void *data) override;
    int addCaptionTrack(const tolv_caption_track_header &header) override;
    int addVideoTrack(const tolv_track_header &header) override;
    int sendFrame(const uint8_t *rgb, int width, int height, int stride, int64_t pts, bool preview) override;
    void flush() override;
    int receiveFrame(FinishedFrame &frame) override;
    // Forgets the frames in flight without writing them.
    int finish() override;

    int framesInFlight() const { return inFlight; }
    // Whether frames are encoded on a thread of their own.
    bool encodesAside() const { return encodeStage && encodeStage->threaded(); }

    bool writeFailed() const override { return lostWrite; }

    // What open() asks the codec library for, made from the stream parameters.
    static tolv_encoder_info codecInfo(const VideoStreamParams &params);

private:
    // A failure: its code and the line that tells of it. A step of sendFrame
    // keeps it in the frame's slot, to be posted when the frame is finished.
    struct Failure {
        int code = 0;  // 0: none
        std::string text;
    };

    // A frame between sendFrame and receiveFrame, in one of the pictures.
    struct FrameSlot {
        vpx_image_t *picture = nullptr;  // I420 at the frame size: ownPicture, or the codec's input image
        tolvcodec::PicturePtr ownPicture;
        ScalerPicture converted;               // picture, as the converters take it
        tolvcodec::EncodedPicturePtr encoded;  // what the encode stage made of the picture

        int64_t pts = 0;
        bool showOriginal = false;
        bool showCompressed = false;
        Failure failure;            // of a step before the encode; the frame was not encoded
        uint64_t encodeTicket = 0;  // 0: not handed to the encode stage

        void reset();
    };

    template <const ErrorLine &line>
    static Failure failureOf()
    {
        static_assert(listsLine(kErrorLines, line) || sameLine(line, kConvertCompressedFailedLine),
                      "a line the encoder posts is one of kErrorLines");
        return Failure{line.code, errorLineText<line>()};
    }
    // Posts a failure's line and returns its code.
    template <const ErrorLine &line>
    int post();
    int post(Failure failure);
    Failure createRgbToYuv();
    Failure createYuvToRgb();
    template <const ErrorLine &createFailed, const ErrorLine &initFailed>
    Failure createConverter(PictureScaler &converter, int fromWidth, int fromHeight, AVPixelFormat fromFormat,
                            int toWidth, int toHeight, AVPixelFormat toFormat);
    ffmpeg::SwsPtr threadedConverter(int fromWidth, int fromHeight, AVPixelFormat fromFormat, int toWidth, int toHeight,
                                     AVPixelFormat toFormat) const;
    template <const ErrorLine &line>
    Failure createImage(ffmpeg::ImageBuffer &image, int width, int height);
    int createPictures();
    Failure adoptSourceSize(int width, int height);
    void describePictures();
    template <const ErrorLine &line>
    int toRgb(const ScalerPicture &picture, const ScalerPicture &image);
    bool writable() const { return codec != nullptr && !completed; }
    bool readyToEncode() const;
    void encodeSlot(int slot);
    Failure convertFrame(FrameSlot &slot, const uint8_t *rgb, int width, int height, int stride);
    int framesKeptAhead() const;
    FinishedFrame finishOldestFrame();
    int finishSlot(FrameSlot &slot);
    void dropNewestFrame();
    void dropFramesAfterAStop();
    void forgetFramesInFlight();
    void waitForEncode(const FrameSlot &slot);

    tolvcodec::EncoderPtr codec;
    ffmpeg::ImageBuffer inputImage;       // RGB24: a copy of the incoming frame, at the source size
    ffmpeg::ImageBuffer originalImage;    // RGB24 at the frame size
    ffmpeg::ImageBuffer compressedImage;  // RGB24 at the frame size
    ScalerPicture input;                  // the images and the codec's output picture, as the converters take them
    ScalerPicture original;
    ScalerPicture compressed;
    ScalerPicture codecOutput;
    // Every conversion runs on the caller's thread, so each direction has one
    // converter for all the pictures.
    PictureScaler rgbToYuv;  // input -> a slot's picture
    PictureScaler yuvToRgb;  // a slot's picture -> original, codecOutput -> compressed
    // The size of the frames rgbToYuv and inputImage are made for: the probed
    // size at first, then the size of the frames that actually arrive.
    int sourceWidth = 0;
    int sourceHeight = 0;
    std::shared_ptr<EventHandler> eventHandler;

    int frameWidth = 0;  // the codec's frame size: the output size rounded up to even
    int frameHeight = 0;
    int scaleFlags = 0;
    int converterThreads = 1;
    bool completed = false;  // finish() was called; the codec accepts nothing more
    bool lostWrite = false;
    int finishResult = 0;

    FrameSlot slots[kFramesInFlight];
    int oldest = 0;  // the slot of the oldest frame in flight
    int inFlight = 0;
    bool flushing = false;
    // A finished frame was given back and the caller has not asked for the
    // next: it is still handling that frame.
    bool handlingFrame = false;
    bool stoppedBeforeHandling = false;
    // Declared last, so that it ends first: nothing may use the codec or the
    // pictures after.
    std::unique_ptr<StageThread> encodeStage;
};

static_assert(haveDistinctCodes(EncoderTolv::kErrorLines), "each failure of the encoder has a code of its own");

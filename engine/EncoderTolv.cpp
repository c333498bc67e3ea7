#include "engine/EncoderTolv.h"

#include "app/EventHandler.h"
#include "app/SessionWindow.h"
#include "platform/ffmpeg/ThreadBudget.h"
#include "util/FaultPoints.h"
#include "util/FileSystemPath.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Lines of the codec library's failures, which post its codes.
constexpr const char *kCreateCodecLine = "Couldn't create tolv compressor (%d).\n";
constexpr const char *kAddAudioTrackLine = "Couldn't add audio track (%d).\n";
constexpr const char *kAddCaptionTrackLine = "Couldn't add caption track (%d).\n";
constexpr const char *kAddVideoTrackLine = "Couldn't add video track (%d).\n";
constexpr const char *kFinishLine = "Couldn't complete tolv file (%d).\n";

// The same flags serve both directions; accurate rounding keeps the previews
// true to the pictures.
constexpr int kAccurateRounding = SWS_ACCURATE_RND;
constexpr int kImageAlignment = 16;
constexpr int kSingleThread = 1;

// Sets the options of a converter in the order libswscale documents them;
// false when it refuses one (a size or flag out of its range).
bool setConverterOptions(SwsContext *context, int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat,
                         int targetWidth, int targetHeight, AVPixelFormat targetFormat, int flags,
                         int threads = kSingleThread)
{
    return av_opt_set_int(context, "srcw", sourceWidth, 0) >= 0 &&
           av_opt_set_int(context, "srch", sourceHeight, 0) >= 0 &&
           av_opt_set_int(context, "src_format", sourceFormat, 0) >= 0 &&
           av_opt_set_int(context, "dstw", targetWidth, 0) >= 0 &&
           av_opt_set_int(context, "dsth", targetHeight, 0) >= 0 &&
           av_opt_set_int(context, "dst_format", targetFormat, 0) >= 0 &&
           av_opt_set_int(context, "sws_flags", flags, 0) >= 0 && av_opt_set_int(context, "threads", threads, 0) >= 0;
}

// The library calls, each with its fault point.
SwsContext *allocConverter()
{
    return faults::hit(encoderfault::kAllocConverter) ? nullptr : sws_alloc_context();
}

int initConverter(SwsContext *context)
{
    return faults::hit(encoderfault::kInitConverter) ? AVERROR(EINVAL) : sws_init_context(context, nullptr, nullptr);
}

int allocImage(ffmpeg::ImageBuffer &image, int width, int height)
{
    if (faults::hit(encoderfault::kAllocImage)) {
        image.reset();
        return AVERROR(ENOMEM);
    }
    return image.allocate(width, height, AV_PIX_FMT_RGB24, kImageAlignment);
}

int scale(const char *faultPoint, PictureScaler &converter, const ScalerPicture &source, const ScalerPicture &target)
{
    if (faults::hit(faultPoint))
        return AVERROR(EINVAL);
    return converter.scale(source, target);
}

// The fault stands for a frame whose packets were written whole and whose
// decode failed.
int writeEncoded(tolv_encoder *codec, const tolv_encoded_picture *encoded, bool preview)
{
    const int result = tolv_encoder_write_encoded(codec, encoded, preview);
    return result == 0 && faults::hit(encoderfault::kDecodeWritten) ? TOLV_ENCODER_ERROR_DECODE : result;
}

}  // namespace

EncoderTolv::EncoderTolv(std::shared_ptr<EventHandler> eventHandler, EncoderListener *listener,
                         const std::atomic<bool> *stop)
    : Encoder(listener, stop), eventHandler(std::move(eventHandler))
{}

EncoderTolv::~EncoderTolv()
{
    close();
    eventHandler.reset();
}

tolv_encoder_info EncoderTolv::codecInfo(const VideoStreamParams &params)
{
    tolv_encoder_info info{};
    info.duration = params.duration;
    info.frame_rate_num = params.frameRateNum;
    info.frame_rate_den = params.frameRateDen;
    info.time_base_num = params.timeBaseNum;
    info.time_base_den = params.timeBaseDen;
    info.bitrate = params.bitrate;
    switch (params.quality) {
    case 0: info.deadline = VPX_DL_REALTIME; break;
    case 2: info.deadline = VPX_DL_BEST_QUALITY; break;
    default: info.deadline = VPX_DL_GOOD_QUALITY; break;
    }
    info.audio_channels = params.channels;
    info.audio_sample_rate = params.sampleRate;
    info.width = params.outputWidth;
    info.height = params.outputHeight;
    return info;
}

template <const ErrorLine &line>
int EncoderTolv::post()
{
    return post(failureOf<line>());
}

int EncoderTolv::post(Failure failure)
{
    return postErrorLine(eventHandler.get(), failure.code, failure.text);
}

int EncoderTolv::open(const wxString &path, const VideoStreamParams &params)
{
    close();
    const tolv_encoder_info info = codecInfo(params);
    int error = 0;
    codec.reset(tolv_encoder_create(toFileSystem(path).c_str(), &info, &error));
    if (codec == nullptr)
        return post(Failure{error, formatLine(kCreateCodecLine, error)});
    tolv_encoder_get_frame_size(codec.get(), &frameWidth, &frameHeight);

    sourceWidth = params.sourceWidth;
    sourceHeight = params.sourceHeight;
    scaleFlags = params.rescaleAlg | kAccurateRounding;
    const ffmpeg::ThreadBudget budget = ffmpeg::threadBudget();
    converterThreads = budget.converterThreads;

    Failure failure = createRgbToYuv();
    if (failure.code == 0)
        failure = createYuvToRgb();
    if (failure.code == 0)
        failure = createImage<kCreateInputImageFailedLine>(inputImage, sourceWidth, sourceHeight);
    if (failure.code == 0)
        failure = createImage<kCreateOriginalImageFailedLine>(originalImage, frameWidth, frameHeight);
    if (failure.code == 0)
        failure = createImage<kCreateCompressedImageFailedLine>(compressedImage, frameWidth, frameHeight);
    if (failure.code != 0)
        return post(std::move(failure));
    if (const int result = createPictures(); result != 0)
        return result;
    describePictures();
    encodeStage =
        std::make_unique<StageThread>([this](int slot) { encodeSlot(slot); }, budget.encodeAside, kFramesInFlight);
    return 0;
}

// The first picture is the codec's own input image; the others are made
// alike. Each comes with the place where its compressed frames wait.
int EncoderTolv::createPictures()
{
    slots[0].picture = tolv_encoder_get_input_image(codec.get());
    for (int index = 0; index < kFramesInFlight; ++index) {
        FrameSlot &slot = slots[index];
        if (index > 0) {
            slot.ownPicture.reset(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, static_cast<unsigned>(frameWidth),
                                                static_cast<unsigned>(frameHeight), kImageAlignment));
            slot.picture = slot.ownPicture.get();
        }
        slot.encoded.reset(tolv_encoded_picture_create());
        if (slot.picture == nullptr || slot.encoded == nullptr)
            return post<kCreateInputImageFailedLine>();
    }
    return 0;
}

// A description that can't be made (out of memory) fails each frame's
// conversion from or into that picture with that conversion's own code.
void EncoderTolv::describePictures()
{
    input.describe(inputImage.planes(), inputImage.lineSizes(), sourceWidth, sourceHeight, AV_PIX_FMT_RGB24);
    for (FrameSlot &slot : slots)
        slot.converted.describe(slot.picture->planes, slot.picture->stride, frameWidth, frameHeight,
                                AV_PIX_FMT_YUV420P);
    original.describe(originalImage.planes(), originalImage.lineSizes(), frameWidth, frameHeight, AV_PIX_FMT_RGB24);
    compressed.describe(compressedImage.planes(), compressedImage.lineSizes(), frameWidth, frameHeight,
                        AV_PIX_FMT_RGB24);
    vpx_image_t *output = tolv_encoder_get_output_image(codec.get());
    codecOutput.describe(output->planes, output->stride, frameWidth, frameHeight, AV_PIX_FMT_YUV420P);
}

// The converter's settings on the converter threads. Made only after a
// single-threaded context took them: libswscale leaks memory when it refuses
// them for a context with threads. Null when it can't be made.
ffmpeg::SwsPtr EncoderTolv::threadedConverter(int fromWidth, int fromHeight, AVPixelFormat fromFormat, int toWidth,
                                              int toHeight, AVPixelFormat toFormat) const
{
    ffmpeg::SwsPtr context(sws_alloc_context());
    if (context == nullptr ||
        !setConverterOptions(context.get(), fromWidth, fromHeight, fromFormat, toWidth, toHeight, toFormat, scaleFlags,
                             converterThreads) ||
        sws_init_context(context.get(), nullptr, nullptr) < 0)
        return nullptr;
    return context;
}

// A single-threaded context checks the settings first and is the converter
// when the conversions have one thread; else a context on the converter
// threads takes its place, and one that can't be made fails like the first.
template <const ErrorLine &createFailed, const ErrorLine &initFailed>
EncoderTolv::Failure EncoderTolv::createConverter(PictureScaler &converter, int fromWidth, int fromHeight,
                                                  AVPixelFormat fromFormat, int toWidth, int toHeight,
                                                  AVPixelFormat toFormat)
{
    converter.reset();
    ffmpeg::SwsPtr context(allocConverter());
    if (context == nullptr)
        return failureOf<createFailed>();
    if (!setConverterOptions(context.get(), fromWidth, fromHeight, fromFormat, toWidth, toHeight, toFormat,
                             scaleFlags) ||
        initConverter(context.get()) < 0)
        return failureOf<initFailed>();
    if (converterThreads > kSingleThread &&
        (context = threadedConverter(fromWidth, fromHeight, fromFormat, toWidth, toHeight, toFormat)) == nullptr)
        return failureOf<initFailed>();
    converter.adopt(std::move(context));
    return Failure{};
}

EncoderTolv::Failure EncoderTolv::createRgbToYuv()
{
    return createConverter<kCreateRgbToYuvFailedLine, kInitRgbToYuvFailedLine>(
        rgbToYuv, sourceWidth, sourceHeight, AV_PIX_FMT_RGB24, frameWidth, frameHeight, AV_PIX_FMT_YUV420P);
}

EncoderTolv::Failure EncoderTolv::createYuvToRgb()
{
    return createConverter<kCreateYuvToRgbFailedLine, kInitYuvToRgbFailedLine>(
        yuvToRgb, frameWidth, frameHeight, AV_PIX_FMT_YUV420P, frameWidth, frameHeight, AV_PIX_FMT_RGB24);
}

template <const ErrorLine &line>
EncoderTolv::Failure EncoderTolv::createImage(ffmpeg::ImageBuffer &image, int width, int height)
{
    return allocImage(image, width, height) < 0 ? failureOf<line>() : Failure{};
}

// The importer may deliver frames of another size than the probe found. Such
// a frame is scaled from its own size, so the converters and the copy of the
// frame are made anew whenever the size changes (and only then). Neither is
// used by the encode stage.
EncoderTolv::Failure EncoderTolv::adoptSourceSize(int width, int height)
{
    if (rgbToYuv.context() != nullptr && !inputImage.empty() && width == sourceWidth && height == sourceHeight)
        return Failure{};
    input.reset();
    inputImage.reset();

    sourceWidth = width;
    sourceHeight = height;
    Failure failure = createRgbToYuv();
    if (failure.code != 0)
        return failure;
    failure = createImage<kCreateInputImageFailedLine>(inputImage, sourceWidth, sourceHeight);
    if (failure.code == 0)
        input.describe(inputImage.planes(), inputImage.lineSizes(), sourceWidth, sourceHeight, AV_PIX_FMT_RGB24);
    return failure;
}

template <const ErrorLine &line>
int EncoderTolv::toRgb(const ScalerPicture &picture, const ScalerPicture &image)
{
    const int rows = scale(encoderfault::kConvertBack, yuvToRgb, picture, image);
    return rows == frameHeight ? 0 : post<line>();
}

bool EncoderTolv::readyToEncode() const
{
    const bool slotsReady = std::all_of(std::begin(slots), std::end(slots), [](const FrameSlot &slot) {
        return slot.picture != nullptr && slot.encoded != nullptr;
    });
    return writable() && slotsReady && yuvToRgb.context() != nullptr && !originalImage.empty() &&
           !compressedImage.empty() && encodeStage != nullptr;
}

// The encode stage's job: libvpx's encode of the slot's picture, nothing else.
void EncoderTolv::encodeSlot(int index)
{
    FrameSlot &slot = slots[index];
    tolv_encoder_encode_picture(codec.get(), slot.picture, slot.pts, slot.encoded.get());
}

// The frame's line when it can't be converted; the frame is then not encoded.
EncoderTolv::Failure EncoderTolv::convertFrame(FrameSlot &slot, const uint8_t *rgb, int width, int height, int stride)
{
    if (!readyToEncode())
        return failureOf<kEncodeFailedLine>();
    if (Failure failure = adoptSourceSize(width, height); failure.code != 0)
        return failure;

    const size_t rowBytes = static_cast<size_t>(sourceWidth) * 3;
    for (int row = 0; row < sourceHeight; ++row)
        std::memcpy(inputImage.planes()[0] + static_cast<ptrdiff_t>(row) * inputImage.lineSizes()[0],
                    rgb + static_cast<ptrdiff_t>(row) * stride, rowBytes);

    if (scale(encoderfault::kScale, rgbToYuv, input, slot.converted) != frameHeight)
        return failureOf<kScaleFailedLine>();
    return Failure{};
}

// How many frames wait in flight before the oldest is due.
int EncoderTolv::framesKeptAhead() const
{
    return encodesAside() ? kFramesInFlight - 1 : 0;
}

int EncoderTolv::sendFrame(const uint8_t *rgb, int width, int height, int stride, int64_t pts, bool preview)
{
    if (handlingFrame || inFlight > framesKeptAhead())
        return kMustReceive;
    flushing = false;
    const int index = (oldest + inFlight) % kFramesInFlight;
    FrameSlot &slot = slots[index];
    ++inFlight;
    slot.pts = pts;
    slot.encodeTicket = 0;

    // Each switch is read once: the pictures converted, the codec's preview
    // and what the listener gets all follow the same reading, so a picture
    // the codec did not refresh for this frame is never converted or handed on.
    const SessionWindow &window = sessionWindow();
    slot.showOriginal = window.showOriginalFrame.load();
    slot.showCompressed = preview && window.showCompressedFrame.load();

    slot.failure = convertFrame(slot, rgb, width, height, stride);
    if (slot.failure.code == 0)
        slot.encodeTicket = encodeStage->start(index);
    return 0;
}

void EncoderTolv::flush()
{
    flushing = true;
}

int EncoderTolv::receiveFrame(FinishedFrame &frame)
{
    dropFramesAfterAStop();
    if (inFlight == 0)
        return flushing ? kDrained : kNeedsFrames;
    if (!flushing && inFlight <= framesKeptAhead())
        return kNeedsFrames;
    stoppedBeforeHandling = stop != nullptr && stop->load();
    frame = finishOldestFrame();
    handlingFrame = true;
    return 0;
}

// The caller has handled the frame given back last and asks for the next.
// A stop that came meanwhile, or a write of that frame that failed, ends the
// frames there: a caller told then would have sent none after it.
void EncoderTolv::dropFramesAfterAStop()
{
    if (!handlingFrame)
        return;
    handlingFrame = false;
    const bool stoppedNow = stop != nullptr && stop->load();
    if ((stoppedNow && !stoppedBeforeHandling) || lostWrite) {
        while (inFlight > 0)
            dropNewestFrame();
    }
}

void EncoderTolv::waitForEncode(const FrameSlot &slot)
{
    if (slot.encodeTicket != 0)
        encodeStage->waitFor(slot.encodeTicket);
}

FinishedFrame EncoderTolv::finishOldestFrame()
{
    FrameSlot &slot = slots[oldest];
    waitForEncode(slot);
    FinishedFrame frame;
    frame.pts = slot.pts;
    frame.result = finishSlot(slot);
    oldest = (oldest + 1) % kFramesInFlight;
    --inFlight;
    return frame;
}

int EncoderTolv::finishSlot(FrameSlot &slot)
{
    if (slot.failure.code != 0)
        return post(std::move(slot.failure));
    const int encoded = writeEncoded(codec.get(), slot.encoded.get(), slot.showCompressed);
    if (encoded != 0) {
        lostWrite = lostWrite || encoded == TOLV_ENCODER_ERROR_WRITE_PACKET;
        return post<kEncodeFailedLine>();
    }

    int result = 0;
    if (slot.showOriginal && (result = toRgb<kConvertOriginalFailedLine>(slot.converted, original)) != 0)
        return result;
    if (slot.showCompressed && (result = toRgb<kConvertCompressedFailedLine>(codecOutput, compressed)) != 0)
        return result;

    if (listener != nullptr)
        listener->onFrameEncoded(slot.showOriginal ? originalImage.planes()[0] : nullptr, originalImage.lineSizes()[0],
                                 slot.showCompressed ? compressedImage.planes()[0] : nullptr,
                                 compressedImage.lineSizes()[0], frameWidth, frameHeight);
    return 0;
}

// Nothing of the frame is written or posted.
void EncoderTolv::dropNewestFrame()
{
    waitForEncode(slots[(oldest + inFlight - 1) % kFramesInFlight]);
    --inFlight;
}

int EncoderTolv::addAudioTrack(const tolv_track_header &header, const void *data)
{
    // A file that is not open (or already completed) can take no header.
    const int result =
        writable() ? tolv_encoder_add_audio_track(codec.get(), &header, data) : TOLV_ENCODER_ERROR_AUDIO_HEADER;
    return result == 0 ? 0 : post(Failure{result, formatLine(kAddAudioTrackLine, result)});
}

int EncoderTolv::addCaptionTrack(const tolv_caption_track_header &header)
{
    const int result =
        writable() ? tolv_encoder_add_caption_track(codec.get(), &header) : TOLV_ENCODER_ERROR_CAPTION_HEADER;
    return result == 0 ? 0 : post(Failure{result, formatLine(kAddCaptionTrackLine, result)});
}

int EncoderTolv::addVideoTrack(const tolv_track_header &header)
{
    const int result =
        writable() ? tolv_encoder_add_video_track(codec.get(), &header) : TOLV_ENCODER_ERROR_VIDEO_HEADER;
    return result == 0 ? 0 : post(Failure{result, formatLine(kAddVideoTrackLine, result)});
}

int EncoderTolv::finish()
{
    if (codec == nullptr)
        return 0;
    if (!completed) {
        if (encodeStage)
            encodeStage->waitForAll();
        forgetFramesInFlight();
        completed = true;
        finishResult = tolv_encoder_finish(codec.get());
        if (finishResult != 0)
            post(Failure{finishResult, formatLine(kFinishLine, finishResult)});
    }
    return finishResult;
}

void EncoderTolv::FrameSlot::reset()
{
    converted.reset();
    encoded.reset();
    ownPicture.reset();
    picture = nullptr;
    encodeTicket = 0;
}

void EncoderTolv::forgetFramesInFlight()
{
    oldest = 0;
    inFlight = 0;
    flushing = false;
    handlingFrame = false;
}

void EncoderTolv::close()
{
    // The encode stage ends first: nothing may use the codec or the pictures after.
    encodeStage.reset();
    for (FrameSlot &slot : slots)
        slot.reset();
    forgetFramesInFlight();
    rgbToYuv.reset();
    yuvToRgb.reset();
    input.reset();
    original.reset();
    compressed.reset();
    codecOutput.reset();
    inputImage.reset();
    originalImage.reset();
    compressedImage.reset();
    codec.reset();
    completed = false;
    finishResult = 0;
    lostWrite = false;
}

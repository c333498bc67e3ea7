#include "engine/EncoderTolv.h"

#include "app/AppController.h"
#include "app/EventHandler.h"
#include "platform/common/FaultPoints.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace {

constexpr const char *kCreateCodecMessage = "Couldn't create tolv compressor (%d).\n";
constexpr const char *kAddAudioTrackMessage = "Couldn't add audio track (%d).\n";
constexpr const char *kAddCaptionTrackMessage = "Couldn't add caption track (%d).\n";
constexpr const char *kAddVideoTrackMessage = "Couldn't add video track (%d).\n";
constexpr const char *kFinishMessage = "Couldn't complete tolv file (%d).\n";
constexpr const char *kCreateRgbToYuvMessage = "Couldn't create rgb to yuv converter (%d).\n";
constexpr const char *kInitRgbToYuvMessage = "Couldn't initialize rgb to yuv converter (%d).\n";
constexpr const char *kCreateYuvToRgbMessage = "Couldn't create yuv to rgb converter (%d).\n";
constexpr const char *kInitYuvToRgbMessage = "Couldn't initialize yuv to rgb converter (%d).\n";
constexpr const char *kCreateInputImageMessage = "Couldn't create input image (%d).\n";
constexpr const char *kCreateOriginalImageMessage = "Couldn't create output 1 image (%d).\n";
constexpr const char *kCreateCompressedImageMessage = "Couldn't create output 2 image (%d).\n";
constexpr const char *kScaleMessage = "Couldn't scale (%d).\n";
constexpr const char *kEncodeMessage = "Couldn't encode video frame (%d).\n";
constexpr const char *kConvertOriginalMessage = "Couldn't convert input frame from yuv to rgb (%d).\n";
constexpr const char *kConvertCompressedMessage = "Couldn't convert output frame from yuv to rgb (%d).\n";

// The same flags serve both directions; accurate rounding keeps the previews
// true to the pictures.
constexpr int kAccurateRounding = SWS_ACCURATE_RND;
constexpr int kImageAlignment = 16;
// Each conversion is split among this many threads; the pictures are the
// same with any number.
constexpr int kConverterThreads = 4;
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
           av_opt_set_int(context, "sws_flags", flags, 0) >= 0 &&
           av_opt_set_int(context, "threads", threads, 0) >= 0;
}

// The same conversion on several threads, made only once a single-threaded
// context has accepted the options: libswscale leaks memory when it refuses
// them for a context with threads. Null when it can't be made; the caller
// then keeps its single-threaded one.
SwsContext *threadedConverter(int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat, int targetWidth,
                              int targetHeight, AVPixelFormat targetFormat, int flags)
{
    SwsContext *context = sws_alloc_context();
    if (context == nullptr)
        return nullptr;
    if (!setConverterOptions(context, sourceWidth, sourceHeight, sourceFormat, targetWidth, targetHeight,
                             targetFormat, flags, kConverterThreads) ||
        sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        return nullptr;
    }
    return context;
}

// Swaps `context` for its threaded twin when there can be one.
void useThreads(SwsContext *&context, int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat,
                int targetWidth, int targetHeight, AVPixelFormat targetFormat, int flags)
{
    SwsContext *threaded = threadedConverter(sourceWidth, sourceHeight, sourceFormat, targetWidth, targetHeight,
                                             targetFormat, flags);
    if (threaded == nullptr)
        return;
    sws_freeContext(context);
    context = threaded;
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

int allocImage(uint8_t *(&planes)[4], int (&lineSizes)[4], int width, int height)
{
    if (faults::hit(encoderfault::kAllocImage))
        return AVERROR(ENOMEM);
    return av_image_alloc(planes, lineSizes, width, height, AV_PIX_FMT_RGB24, kImageAlignment);
}

int scale(const char *faultPoint, SwsContext *context, PictureScaler &pictures)
{
    if (faults::hit(faultPoint))
        return AVERROR(EINVAL);
    return pictures.scale(context);
}

void freeImage(uint8_t *(&planes)[4])
{
    av_freep(&planes[0]);
}

}  // namespace

EncoderTolv::EncoderTolv(std::shared_ptr<EventHandler> eventHandler, EncoderListener *listener)
    : Encoder(listener), eventHandler(std::move(eventHandler))
{
    clearImages();
}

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
    case 0:
        info.deadline = VPX_DL_REALTIME;
        break;
    case 2:
        info.deadline = VPX_DL_BEST_QUALITY;
        break;
    default:
        info.deadline = VPX_DL_GOOD_QUALITY;
        break;
    }
    info.audio_channels = params.channels;
    info.audio_sample_rate = params.sampleRate;
    info.width = params.rescale ? params.outputWidth : params.sourceWidth;
    info.height = params.rescale ? params.outputHeight : params.sourceHeight;
    return info;
}

int EncoderTolv::post(const char *message, int code)
{
    postLogError(eventHandler.get(), wxString::Format(message, code));
    return code;
}

void EncoderTolv::clearImages()
{
    std::memset(&inputImage, 0, sizeof inputImage);
    std::memset(&originalImage, 0, sizeof originalImage);
    std::memset(&compressedImage, 0, sizeof compressedImage);
}

int EncoderTolv::open(const wxString &path, const VideoStreamParams &params)
{
    const tolv_encoder_info info = codecInfo(params);
    int error = 0;
    codec = tolv_encoder_create(path.utf8_str(), &info, &error);
    if (codec == nullptr)
        return post(kCreateCodecMessage, error);
    completed = false;
    finishResult = 0;
    lostWrite = false;
    encodedFrames = false;
    tolv_encoder_get_frame_size(codec, &frameWidth, &frameHeight);

    sourceWidth = params.sourceWidth;
    sourceHeight = params.sourceHeight;
    scaleFlags = params.rescaleAlg | kAccurateRounding;

    int result = createRgbToYuv();
    if (result == 0)
        result = createYuvToRgb();
    if (result != 0)
        return result;

    clearImages();
    result = createImage(inputImage, sourceWidth, sourceHeight, kCreateInputImageMessage, kCreateInputImageFailed);
    if (result == 0)
        result = createImage(originalImage, frameWidth, frameHeight, kCreateOriginalImageMessage,
                             kCreateOriginalImageFailed);
    if (result == 0)
        result = createImage(compressedImage, frameWidth, frameHeight, kCreateCompressedImageMessage,
                             kCreateCompressedImageFailed);
    if (result == 0)
        bindPictures();
    return result;
}

// A description that can't be made (out of memory) fails each frame's
// conversion with that conversion's own code.
void EncoderTolv::bindPictures()
{
    bindSourcePicture();
    vpx_image_t *input = tolv_encoder_get_input_image(codec);
    vpx_image_t *output = tolv_encoder_get_output_image(codec);
    originalScaler.bind(input->planes, input->stride, frameWidth, frameHeight, AV_PIX_FMT_YUV420P,
                        originalImage.planes, originalImage.lineSizes, frameWidth, frameHeight, AV_PIX_FMT_RGB24);
    compressedScaler.bind(output->planes, output->stride, frameWidth, frameHeight, AV_PIX_FMT_YUV420P,
                          compressedImage.planes, compressedImage.lineSizes, frameWidth, frameHeight,
                          AV_PIX_FMT_RGB24);
}

void EncoderTolv::bindSourcePicture()
{
    vpx_image_t *input = tolv_encoder_get_input_image(codec);
    inputScaler.bind(inputImage.planes, inputImage.lineSizes, sourceWidth, sourceHeight, AV_PIX_FMT_RGB24,
                     input->planes, input->stride, frameWidth, frameHeight, AV_PIX_FMT_YUV420P);
}

// A context that could not be initialised is freed at once, so that a
// context that exists is always ready to scale.
int EncoderTolv::createRgbToYuv()
{
    rgbToYuv = allocConverter();
    if (rgbToYuv == nullptr)
        return post(kCreateRgbToYuvMessage, kCreateRgbToYuvFailed);
    if (!setConverterOptions(rgbToYuv, sourceWidth, sourceHeight, AV_PIX_FMT_RGB24, frameWidth, frameHeight,
                             AV_PIX_FMT_YUV420P, scaleFlags) ||
        initConverter(rgbToYuv) < 0) {
        sws_freeContext(rgbToYuv);
        rgbToYuv = nullptr;
        return post(kInitRgbToYuvMessage, kInitRgbToYuvFailed);
    }
    useThreads(rgbToYuv, sourceWidth, sourceHeight, AV_PIX_FMT_RGB24, frameWidth, frameHeight, AV_PIX_FMT_YUV420P,
               scaleFlags);
    return 0;
}

int EncoderTolv::createYuvToRgb()
{
    yuvToRgb = allocConverter();
    if (yuvToRgb == nullptr)
        return post(kCreateYuvToRgbMessage, kCreateYuvToRgbFailed);
    if (!setConverterOptions(yuvToRgb, frameWidth, frameHeight, AV_PIX_FMT_YUV420P, frameWidth, frameHeight,
                             AV_PIX_FMT_RGB24, scaleFlags) ||
        initConverter(yuvToRgb) < 0) {
        sws_freeContext(yuvToRgb);
        yuvToRgb = nullptr;
        return post(kInitYuvToRgbMessage, kInitYuvToRgbFailed);
    }
    useThreads(yuvToRgb, frameWidth, frameHeight, AV_PIX_FMT_YUV420P, frameWidth, frameHeight, AV_PIX_FMT_RGB24,
               scaleFlags);
    return 0;
}

int EncoderTolv::createImage(RgbImage &image, int width, int height, const char *message, int code)
{
    if (allocImage(image.planes, image.lineSizes, width, height) < 0) {
        std::memset(&image, 0, sizeof image);
        return post(message, code);
    }
    return 0;
}

// The importer may deliver frames of another size than the probe found. Such
// a frame is scaled from its own size, so the converter and the copy of the
// frame are made anew whenever the size changes (and only then).
int EncoderTolv::adoptSourceSize(int width, int height)
{
    if (rgbToYuv != nullptr && inputImage.planes[0] != nullptr && width == sourceWidth && height == sourceHeight)
        return 0;
    sws_freeContext(rgbToYuv);
    rgbToYuv = nullptr;
    freeImage(inputImage.planes);
    std::memset(&inputImage, 0, sizeof inputImage);

    sourceWidth = width;
    sourceHeight = height;
    inputScaler.reset();
    int result = createRgbToYuv();
    if (result != 0)
        return result;
    result = createImage(inputImage, sourceWidth, sourceHeight, kCreateInputImageMessage, kCreateInputImageFailed);
    if (result == 0)
        bindSourcePicture();
    return result;
}

int EncoderTolv::toRgb(PictureScaler &pictures, const char *message)
{
    const int rows = scale(encoderfault::kConvertBack, yuvToRgb, pictures);
    return rows == frameHeight ? 0 : post(message, kConvertPreviewFailed);
}

int EncoderTolv::encodeVideoFrame(const uint8_t *rgb, int width, int height, int stride, int64_t pts, bool preview)
{
    if (!writable() || yuvToRgb == nullptr || originalImage.planes[0] == nullptr ||
        compressedImage.planes[0] == nullptr)
        return post(kEncodeMessage, kEncodeFailed);
    int result = adoptSourceSize(width, height);
    if (result != 0)
        return result;

    const size_t rowBytes = static_cast<size_t>(sourceWidth) * 3;
    for (int row = 0; row < sourceHeight; ++row)
        std::memcpy(inputImage.planes[0] + static_cast<ptrdiff_t>(row) * inputImage.lineSizes[0],
                    rgb + static_cast<ptrdiff_t>(row) * stride, rowBytes);

    if (scale(encoderfault::kScale, rgbToYuv, inputScaler) != frameHeight)
        return post(kScaleMessage, kScaleFailed);

    // Each switch is read once: the pictures converted, the codec's preview
    // and what the listener gets all follow the same reading, so a picture
    // the codec did not refresh in this frame is never converted or handed on.
    const AppController &controller = getAppController();
    const bool showOriginal = controller.showOriginalFrame.load();
    const bool showCompressed = preview && controller.showCompressedFrame.load();

    const int encoded = tolv_encoder_video_encode_frame(codec, pts, showCompressed);
    if (encoded != 0) {
        lostWrite = lostWrite || encoded == TOLV_ENCODER_ERROR_WRITE_PACKET;
        return post(kEncodeMessage, kEncodeFailed);
    }
    encodedFrames = true;

    if (showOriginal && (result = toRgb(originalScaler, kConvertOriginalMessage)) != 0)
        return result;
    if (showCompressed && (result = toRgb(compressedScaler, kConvertCompressedMessage)) != 0)
        return result;

    if (listener != nullptr)
        listener->onFrameEncoded(showOriginal ? originalImage.planes[0] : nullptr, originalImage.lineSizes[0],
                                 showCompressed ? compressedImage.planes[0] : nullptr, compressedImage.lineSizes[0],
                                 frameWidth, frameHeight);
    return 0;
}

int EncoderTolv::addAudioTrack(const tolv_track_header &header, const void *data)
{
    // A file that is not open (or already completed) can take no header.
    const int result = writable() ? tolv_encoder_add_audio_track(codec, &header, data) : TOLV_ENCODER_ERROR_AUDIO_HEADER;
    return result == 0 ? 0 : post(kAddAudioTrackMessage, result);
}

int EncoderTolv::addCaptionTrack(const tolv_caption_track_header &header)
{
    const int result = writable() ? tolv_encoder_add_caption_track(codec, &header) : TOLV_ENCODER_ERROR_CAPTION_HEADER;
    return result == 0 ? 0 : post(kAddCaptionTrackMessage, result);
}

int EncoderTolv::addVideoTrack(const tolv_track_header &header)
{
    const int result = writable() ? tolv_encoder_add_video_track(codec, &header) : TOLV_ENCODER_ERROR_VIDEO_HEADER;
    return result == 0 ? 0 : post(kAddVideoTrackMessage, result);
}

bool EncoderTolv::encodedNothing() const
{
    return encodedFrames && writable() && tolv_encoder_get_packet_count(codec) == 0;
}

int EncoderTolv::finish()
{
    if (codec == nullptr)
        return 0;
    if (!completed) {
        completed = true;
        finishResult = tolv_encoder_finish(codec);
        if (finishResult != 0)
            post(kFinishMessage, finishResult);
    }
    return finishResult;
}

void EncoderTolv::close()
{
    inputScaler.reset();
    originalScaler.reset();
    compressedScaler.reset();
    freeImage(inputImage.planes);
    freeImage(originalImage.planes);
    freeImage(compressedImage.planes);
    clearImages();
    if (yuvToRgb != nullptr) {
        sws_freeContext(yuvToRgb);
        yuvToRgb = nullptr;
    }
    if (rgbToYuv != nullptr) {
        sws_freeContext(rgbToYuv);
        rgbToYuv = nullptr;
    }
    if (codec != nullptr) {
        tolv_encoder_destroy(codec);
        codec = nullptr;
    }
    completed = false;
    finishResult = 0;
    lostWrite = false;
    encodedFrames = false;
}

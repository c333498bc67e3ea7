#include "engine/EncoderTolv.h"

#include "app/AppController.h"
#include "app/EventHandler.h"
#include "engine/PipelineSizing.h"
#include "platform/common/FaultPoints.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <vector>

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

int scale(const char *faultPoint, PictureScaler &pictures)
{
    if (faults::hit(faultPoint))
        return AVERROR(EINVAL);
    return pictures.scale();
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

// While a frame is started its line is kept for finishFrame, so that the
// lines of all frames come out in frame order, each after the frame before
// has been finished.
int EncoderTolv::post(const char *message, int code)
{
    if (deferredLine != nullptr) {
        *deferredLine = Line{message, code};
        return code;
    }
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
    const PipelineSizing sizing = pipelineSizing();
    converterThreads = sizing.converterThreads;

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
        result = createPictures();
    if (result != 0)
        return result;
    bindPictures();
    encodeStage =
        std::make_unique<StageThread>([this](int slot) { encodeSlot(slot); }, sizing.encodeAside, kFramesInFlight);
    return 0;
}

// The first picture is the codec's own input image; the others are made
// alike. Each comes with the place where its compressed frames wait.
int EncoderTolv::createPictures()
{
    slots[0].picture = tolv_encoder_get_input_image(codec);
    slots[0].ownsPicture = false;
    for (int index = 0; index < kFramesInFlight; ++index) {
        FrameSlot &slot = slots[index];
        if (index > 0) {
            slot.picture = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, static_cast<unsigned>(frameWidth),
                                         static_cast<unsigned>(frameHeight), kImageAlignment);
            slot.ownsPicture = slot.picture != nullptr;
        }
        slot.encoded = tolv_encoded_picture_create();
        if (slot.picture == nullptr || slot.encoded == nullptr)
            return post(kCreateInputImageMessage, kCreateInputImageFailed);
    }
    return 0;
}

// A description that can't be made (out of memory) fails each frame's
// conversion with that conversion's own code.
void EncoderTolv::bindPictures()
{
    bindSourcePictures();
    vpx_image_t *output = tolv_encoder_get_output_image(codec);
    for (FrameSlot &slot : slots)
        slot.yuvToRgb.bind(slot.picture->planes, slot.picture->stride, frameWidth, frameHeight, AV_PIX_FMT_YUV420P,
                           originalImage.planes, originalImage.lineSizes, frameWidth, frameHeight, AV_PIX_FMT_RGB24);
    compressedToRgb.bind(output->planes, output->stride, frameWidth, frameHeight, AV_PIX_FMT_YUV420P,
                         compressedImage.planes, compressedImage.lineSizes, frameWidth, frameHeight,
                         AV_PIX_FMT_RGB24);
}

void EncoderTolv::bindSourcePictures()
{
    for (FrameSlot &slot : slots)
        slot.rgbToYuv.bind(inputImage.planes, inputImage.lineSizes, sourceWidth, sourceHeight, AV_PIX_FMT_RGB24,
                           slot.picture->planes, slot.picture->stride, frameWidth, frameHeight, AV_PIX_FMT_YUV420P);
}

// Another converter with the settings of one that libswscale has accepted,
// on the converter threads. Made only after a single-threaded context took
// the options: libswscale leaks memory when it refuses them for a context
// with threads. Null when it can't be made.
SwsContext *EncoderTolv::twinConverter(int sourceWidth_, int sourceHeight_, int sourceFormat, int targetWidth,
                                       int targetHeight, int targetFormat)
{
    SwsContext *context = sws_alloc_context();
    if (context == nullptr)
        return nullptr;
    if (!setConverterOptions(context, sourceWidth_, sourceHeight_, static_cast<AVPixelFormat>(sourceFormat),
                             targetWidth, targetHeight, static_cast<AVPixelFormat>(targetFormat), scaleFlags,
                             converterThreads) ||
        sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        return nullptr;
    }
    return context;
}

// The first context made checks the settings, single-threaded; each picture
// then gets a converter of its own, tied to it for the whole movie. One that
// can't be made fails like the first.
int EncoderTolv::createRgbToYuv()
{
    SwsContext *checked = allocConverter();
    if (checked == nullptr)
        return post(kCreateRgbToYuvMessage, kCreateRgbToYuvFailed);
    if (!setConverterOptions(checked, sourceWidth, sourceHeight, AV_PIX_FMT_RGB24, frameWidth, frameHeight,
                             AV_PIX_FMT_YUV420P, scaleFlags) ||
        initConverter(checked) < 0) {
        sws_freeContext(checked);
        return post(kInitRgbToYuvMessage, kInitRgbToYuvFailed);
    }
    sws_freeContext(checked);
    for (FrameSlot &slot : slots) {
        slot.rgbToYuv.adopt(
            twinConverter(sourceWidth, sourceHeight, AV_PIX_FMT_RGB24, frameWidth, frameHeight, AV_PIX_FMT_YUV420P));
        if (slot.rgbToYuv.context() == nullptr)
            return post(kInitRgbToYuvMessage, kInitRgbToYuvFailed);
    }
    return 0;
}

int EncoderTolv::createYuvToRgb()
{
    SwsContext *checked = allocConverter();
    if (checked == nullptr)
        return post(kCreateYuvToRgbMessage, kCreateYuvToRgbFailed);
    if (!setConverterOptions(checked, frameWidth, frameHeight, AV_PIX_FMT_YUV420P, frameWidth, frameHeight,
                             AV_PIX_FMT_RGB24, scaleFlags) ||
        initConverter(checked) < 0) {
        sws_freeContext(checked);
        return post(kInitYuvToRgbMessage, kInitYuvToRgbFailed);
    }
    sws_freeContext(checked);
    std::vector<PictureScaler *> converters{&compressedToRgb};
    for (FrameSlot &slot : slots)
        converters.push_back(&slot.yuvToRgb);
    for (PictureScaler *converter : converters) {
        converter->adopt(
            twinConverter(frameWidth, frameHeight, AV_PIX_FMT_YUV420P, frameWidth, frameHeight, AV_PIX_FMT_RGB24));
        if (converter->context() == nullptr)
            return post(kInitYuvToRgbMessage, kInitYuvToRgbFailed);
    }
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
// a frame is scaled from its own size, so the converters and the copy of the
// frame are made anew whenever the size changes (and only then). Neither is
// used by the encode stage.
int EncoderTolv::adoptSourceSize(int width, int height)
{
    const bool converters = std::all_of(std::begin(slots), std::end(slots),
                                        [](const FrameSlot &slot) { return slot.rgbToYuv.context() != nullptr; });
    if (converters && inputImage.planes[0] != nullptr && width == sourceWidth && height == sourceHeight)
        return 0;
    for (FrameSlot &slot : slots)
        slot.rgbToYuv.reset();
    freeImage(inputImage.planes);
    std::memset(&inputImage, 0, sizeof inputImage);

    sourceWidth = width;
    sourceHeight = height;
    int result = createRgbToYuv();
    if (result != 0)
        return result;
    result = createImage(inputImage, sourceWidth, sourceHeight, kCreateInputImageMessage, kCreateInputImageFailed);
    if (result == 0)
        bindSourcePictures();
    return result;
}

int EncoderTolv::toRgb(PictureScaler &pictures, const char *message)
{
    const int rows = scale(encoderfault::kConvertBack, pictures);
    return rows == frameHeight ? 0 : post(message, kConvertPreviewFailed);
}

bool EncoderTolv::readyToEncode() const
{
    const bool slotsReady = std::all_of(std::begin(slots), std::end(slots), [](const FrameSlot &slot) {
        return slot.picture != nullptr && slot.encoded != nullptr && slot.yuvToRgb.context() != nullptr;
    });
    return writable() && slotsReady && compressedToRgb.context() != nullptr && originalImage.planes[0] != nullptr &&
           compressedImage.planes[0] != nullptr && encodeStage != nullptr;
}

// The encode stage's job: libvpx's encode of the slot's picture, nothing else.
void EncoderTolv::encodeSlot(int index)
{
    FrameSlot &slot = slots[index];
    tolv_encoder_encode_picture(codec, slot.picture, slot.pts, slot.encoded);
}

void EncoderTolv::convertFrame(FrameSlot &slot, const uint8_t *rgb, int width, int height, int stride)
{
    if (!readyToEncode()) {
        post(kEncodeMessage, kEncodeFailed);
        return;
    }
    if (adoptSourceSize(width, height) != 0)
        return;

    const size_t rowBytes = static_cast<size_t>(sourceWidth) * 3;
    for (int row = 0; row < sourceHeight; ++row)
        std::memcpy(inputImage.planes[0] + static_cast<ptrdiff_t>(row) * inputImage.lineSizes[0],
                    rgb + static_cast<ptrdiff_t>(row) * stride, rowBytes);

    if (scale(encoderfault::kScale, slot.rgbToYuv) != frameHeight)
        post(kScaleMessage, kScaleFailed);
}

void EncoderTolv::startFrame(const uint8_t *rgb, int width, int height, int stride, int64_t pts, bool preview)
{
    assert(inFlight < kFramesInFlight);
    const int index = (oldest + inFlight) % kFramesInFlight;
    FrameSlot &slot = slots[index];
    ++inFlight;
    slot.pts = pts;
    slot.failure = Line{};
    slot.encodeTicket = 0;

    // Each switch is read once: the pictures converted, the codec's preview
    // and what the listener gets all follow the same reading, so a picture
    // the codec did not refresh for this frame is never converted or handed on.
    const AppController &controller = getAppController();
    slot.showOriginal = controller.showOriginalFrame.load();
    slot.showCompressed = preview && controller.showCompressedFrame.load();

    deferredLine = &slot.failure;
    convertFrame(slot, rgb, width, height, stride);
    deferredLine = nullptr;
    if (slot.failure.message == nullptr)
        slot.encodeTicket = encodeStage->start(index);
}

void EncoderTolv::waitForEncode(const FrameSlot &slot)
{
    if (slot.encodeTicket != 0)
        encodeStage->waitFor(slot.encodeTicket);
}

int EncoderTolv::finishFrame(int64_t *pts)
{
    assert(inFlight > 0);
    FrameSlot &slot = slots[oldest];
    waitForEncode(slot);
    if (pts != nullptr)
        *pts = slot.pts;
    const int result = finishSlot(slot);
    oldest = (oldest + 1) % kFramesInFlight;
    --inFlight;
    return result;
}

int EncoderTolv::finishSlot(FrameSlot &slot)
{
    if (slot.failure.message != nullptr)
        return post(slot.failure.message, slot.failure.code);
    const int encoded = tolv_encoder_write_encoded(codec, slot.encoded, slot.showCompressed);
    if (encoded != 0) {
        lostWrite = lostWrite || encoded == TOLV_ENCODER_ERROR_WRITE_PACKET;
        return post(kEncodeMessage, kEncodeFailed);
    }
    encodedFrames = true;

    int result = 0;
    if (slot.showOriginal && (result = toRgb(slot.yuvToRgb, kConvertOriginalMessage)) != 0)
        return result;
    if (slot.showCompressed && (result = toRgb(compressedToRgb, kConvertCompressedMessage)) != 0)
        return result;

    if (listener != nullptr)
        listener->onFrameEncoded(slot.showOriginal ? originalImage.planes[0] : nullptr, originalImage.lineSizes[0],
                                 slot.showCompressed ? compressedImage.planes[0] : nullptr,
                                 compressedImage.lineSizes[0], frameWidth, frameHeight);
    return 0;
}

void EncoderTolv::dropNewestFrame()
{
    assert(inFlight > 0);
    waitForEncode(slots[(oldest + inFlight - 1) % kFramesInFlight]);
    --inFlight;
}

int EncoderTolv::encodeVideoFrame(const uint8_t *rgb, int width, int height, int stride, int64_t pts, bool preview)
{
    assert(inFlight == 0);
    startFrame(rgb, width, height, stride, pts, preview);
    return finishFrame();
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
        if (encodeStage)
            encodeStage->waitForAll();
        inFlight = 0;
        completed = true;
        finishResult = tolv_encoder_finish(codec);
        if (finishResult != 0)
            post(kFinishMessage, finishResult);
    }
    return finishResult;
}

void EncoderTolv::releaseSlots()
{
    for (FrameSlot &slot : slots) {
        slot.rgbToYuv.reset();
        slot.yuvToRgb.reset();
        tolv_encoded_picture_destroy(slot.encoded);
        slot.encoded = nullptr;
        if (slot.ownsPicture)
            vpx_img_free(slot.picture);
        slot.picture = nullptr;
        slot.ownsPicture = false;
        slot.encodeTicket = 0;
    }
    oldest = 0;
    inFlight = 0;
}

void EncoderTolv::close()
{
    // The encode stage ends first: nothing may use the codec or the pictures after.
    encodeStage.reset();
    releaseSlots();
    compressedToRgb.reset();
    freeImage(inputImage.planes);
    freeImage(originalImage.planes);
    freeImage(compressedImage.planes);
    clearImages();
    if (codec != nullptr) {
        tolv_encoder_destroy(codec);
        codec = nullptr;
    }
    completed = false;
    finishResult = 0;
    lostWrite = false;
    encodedFrames = false;
}

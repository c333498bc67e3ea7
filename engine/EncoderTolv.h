// The Encoder that writes Tolv movie files through the codec library. Each
// RGB24 frame is scaled and converted into the codec's I420 picture at the
// output size; the codec's input picture and the decoded VP8 picture are
// converted back into two RGB24 previews for the listener, each only while its
// preview switch is on. Runs on the session's worker thread only.
#pragma once

#include "engine/Encoder.h"
#include "engine/PictureScaler.h"

#include "tolv_encoder.h"

#include <memory>

class EventHandler;
struct SwsContext;

// Library calls of EncoderTolv that a test can make fail (see
// platform/common/FaultPoints.h); the skip count picks which of several
// calls of a kind fails, in the order they are made.
namespace encoderfault {
inline constexpr const char kAllocConverter[] = "engine.EncoderTolv.allocConverter";  // rgbToYuv, then yuvToRgb
inline constexpr const char kInitConverter[] = "engine.EncoderTolv.initConverter";    // rgbToYuv, then yuvToRgb
inline constexpr const char kAllocImage[] = "engine.EncoderTolv.allocImage";  // input, original, compressed
inline constexpr const char kScale[] = "engine.EncoderTolv.scale";            // the frame into the codec's picture
inline constexpr const char kConvertBack[] = "engine.EncoderTolv.convertBack";  // a preview back to RGB24
}  // namespace encoderfault

class EncoderTolv : public Encoder {
public:
    static constexpr int kCreateRgbToYuvFailed = -16000;
    static constexpr int kInitRgbToYuvFailed = -16001;
    static constexpr int kCreateYuvToRgbFailed = -16002;
    static constexpr int kInitYuvToRgbFailed = -16003;
    static constexpr int kCreateInputImageFailed = -16004;
    static constexpr int kCreateOriginalImageFailed = -16005;
    static constexpr int kCreateCompressedImageFailed = -16006;
    static constexpr int kScaleFailed = -16007;
    static constexpr int kEncodeFailed = -16008;
    static constexpr int kConvertPreviewFailed = -16009;

    EncoderTolv(std::shared_ptr<EventHandler> eventHandler, EncoderListener *listener);
    ~EncoderTolv() override;

    int open(const wxString &path, const VideoStreamParams &params) override;
    void close() override;
    int addAudioTrack(const tolv_track_header &header, const void *data) override;
    int addCaptionTrack(const tolv_caption_track_header &header) override;
    int addVideoTrack(const tolv_track_header &header) override;
    int encodeVideoFrame(const uint8_t *rgb, int width, int height, int stride, int64_t pts,
                         bool preview) override;
    int finish() override;

    // Whether a write into the movie file failed: the file can't be whole,
    // so no later frame is worth encoding.
    bool writeFailed() const { return lostWrite; }
    // Whether frames were encoded without a single packet reaching the file
    // (libvpx makes none at some settings); asked before finish().
    bool encodedNothing() const;

    // What open() asks the codec library for, made from the stream parameters.
    static tolv_encoder_info codecInfo(const VideoStreamParams &params);

private:
    // Four plane pointers and line sizes as av_image_alloc fills them; only
    // plane 0 is used for RGB24.
    struct RgbImage {
        uint8_t *planes[4];
        int lineSizes[4];
    };

    int post(const char *message, int code);
    void clearImages();
    int createRgbToYuv();
    int createYuvToRgb();
    int createImage(RgbImage &image, int width, int height, const char *message, int code);
    int adoptSourceSize(int width, int height);
    void bindPictures();
    void bindSourcePicture();
    int toRgb(PictureScaler &pictures, const char *message);
    bool writable() const { return codec != nullptr && !completed; }

    tolv_encoder *codec = nullptr;
    SwsContext *rgbToYuv = nullptr;  // RGB24 at the source size -> I420 at the frame size
    SwsContext *yuvToRgb = nullptr;  // I420 -> RGB24, both at the frame size
    RgbImage inputImage;             // a copy of the incoming frame, at the source size
    RgbImage originalImage;          // at the frame size
    RgbImage compressedImage;        // at the frame size
    // The size of the frames rgbToYuv and inputImage are made for: the probed
    // size at first, then the size of the frames that actually arrive.
    int sourceWidth = 0;
    int sourceHeight = 0;
    std::shared_ptr<EventHandler> eventHandler;

    int frameWidth = 0;  // the codec's frame size: the output size rounded up to even
    int frameHeight = 0;
    int scaleFlags = 0;
    bool completed = false;  // finish() was called; the codec accepts nothing more
    bool lostWrite = false;
    bool encodedFrames = false;
    int finishResult = 0;
    // The three conversions' pictures, described once per movie.
    PictureScaler inputScaler;       // inputImage -> the codec's input picture
    PictureScaler originalScaler;    // the codec's input picture -> originalImage
    PictureScaler compressedScaler;  // the codec's output picture -> compressedImage
};

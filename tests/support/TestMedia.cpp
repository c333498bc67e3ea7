/*
 * Writes synthetic movie files through FFmpeg from recipes and provides the exact picture and tone
 * that were encoded, so that tests can compare decoded output against them. writeMovieFile builds
 * the output context, makes one StreamWriter per video or audio recipe, optionally adds a PNG
 * cover picture, writes the header, and then repeatedly feeds whichever writer has the earliest
 * next timestamp until every writer has flushed, before writing the trailer. expectedPixel and
 * expectedSample define the content, and pcmMismatch and argbPsnr measure decoded results against
 * it. The remaining functions rewrite finished files at the byte level: random garbage, truncated
 * copies, shifted transport stream video times, replaced Matroska cluster timestamps and patched
 * MP4 sample description codes.
 */
#include "support/TestMedia.h"

#include "platform/ffmpeg/FFmpegPointers.h"
#include "support/OutputFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

namespace testmedia {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPcmSamplesPerFrame = 1024;  // for encoders that take any frame size
constexpr int kCoverArtSize = 32;

// Turns a negative FFmpeg error code into its message text; the buffer is zeroed first, so it is
// empty if av_strerror writes nothing.
std::string ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// 0..255..0 over 512 steps: a gradient without the jump a plain wrap would make.
uint8_t triangle(int64_t value)
{
    // C++ % keeps the sign of a negative value, so 512 is added before the second %: -1 gives 511,
    // which maps to 0. Values of 256 and above fall back down, so 300 gives 211.
    const int64_t phase = ((value % 512) + 512) % 512;
    return static_cast<uint8_t>(phase < 256 ? phase : 511 - phase);
}

using ffmpeg::CodecContextPtr;
using ffmpeg::FramePtr;
using ffmpeg::PacketPtr;
using ffmpeg::SwsPtr;

// The first of our preferred pixel formats the encoder takes: exact RGB ones
// first, so the lossless codecs round-trip the pattern bit for bit.
AVPixelFormat choosePixelFormat(const AVCodec *codec)
{
    static const AVPixelFormat kPreferred[] = {AV_PIX_FMT_RGB24,  AV_PIX_FMT_0RGB32, AV_PIX_FMT_BGR0,
                                               AV_PIX_FMT_RGB32,  AV_PIX_FMT_GBRP,   AV_PIX_FMT_YUVJ420P,
                                               AV_PIX_FMT_YUV420P};
    // An encoder that lists no formats gets YUV420P; one that lists none of the preferred formats
    // gets its own first choice.
    if (!codec->pix_fmts)
        return AV_PIX_FMT_YUV420P;
    for (AVPixelFormat wanted : kPreferred)
        for (const AVPixelFormat *offered = codec->pix_fmts; *offered != AV_PIX_FMT_NONE; ++offered)
            if (*offered == wanted)
                return wanted;
    return codec->pix_fmts[0];
}

// A sample of the pattern moved by up to `grain` either way, by an amount
// hashed from its place in the movie.
uint8_t grainy(uint8_t sample, int grain, uint32_t place)
{
    // The place is scrambled with shifts and multiplies before an offset is taken from it.
    place ^= place >> 16;
    place *= 0x7feb352du;
    place ^= place >> 15;
    place *= 0x846ca68bu;
    place ^= place >> 16;
    // place % (2 * grain + 1) lies in 0..2*grain, so the move lies in -grain..grain; for example
    // grain 3 uses % 7, giving -3..3, and a sample of 254 moved by +3 is clamped to 255.
    const int moved = int(sample) + int(place % uint32_t(2 * grain + 1)) - grain;
    return static_cast<uint8_t>(std::clamp(moved, 0, 255));
}

// Each row starts at linesize, which can be wider than 3 * width. With a grain of 0 the frame
// equals expectedPixel exactly, which is what the lossless round-trip tests rely on.
void fillPattern(AVFrame *rgb, int64_t frameIndex, int grain = 0)
{
    for (int y = 0; y < rgb->height; ++y) {
        uint8_t *row = rgb->data[0] + static_cast<ptrdiff_t>(y) * rgb->linesize[0];
        for (int x = 0; x < rgb->width; ++x) {
            const Rgb pixel = expectedPixel(x, y, frameIndex);
            row[3 * x] = pixel.r;
            row[3 * x + 1] = pixel.g;
            row[3 * x + 2] = pixel.b;
            if (grain <= 0)
                continue;
            // The place mixes the frame number with the pixel's index in the picture; the channel
            // is added per sample, so the three channels of one pixel move differently.
            const uint32_t place =
                (static_cast<uint32_t>(frameIndex) * 2654435761u) ^ static_cast<uint32_t>(y * rgb->width + x) * 3u;
            for (int channel = 0; channel < 3; ++channel)
                row[3 * x + channel] = grainy(row[3 * x + channel], grain, place + static_cast<uint32_t>(channel));
        }
    }
}

// Returns null if either allocation fails; every caller checks for this.
FramePtr allocVideoFrame(AVPixelFormat format, int width, int height)
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    // Encoders read whole blocks, past the picture's right and bottom edges
    // into the padding: cleared, it cannot make the movie depend on what the
    // memory held before.
    for (AVBufferRef *buffer : frame->buf)
        if (buffer)
            std::memset(buffer->data, 0, buffer->size);
    return frame;
}

// One stream of the movie being written: an encoder feeding a muxer stream.
class StreamWriter {
public:
    virtual ~StreamWriter() = default;
    virtual std::string open(AVFormatContext *format) = 0;
    // Encodes the next frame, or flushes once the stream has none left.
    virtual std::string writeNext(AVFormatContext *format) = 0;
    // Becomes true when writeNext sends the flush, after which writeMovieFile no longer picks this
    // writer.
    bool finished() const { return flushed; }
    // Start of the next frame in the encoder's time base.
    int64_t nextPts() const { return upcomingPts; }
    // Paired with nextPts, so that writeMovieFile can compare streams whose time bases differ.
    AVRational timeBase() const { return encoderContext->time_base; }

protected:
    // Must run after the subclass has filled encoderContext. The muxer stream is created only once
    // the encoder is open, so the parameters copied into it include the codec's final extradata.
    // Bit-exact flags and a single thread ask the encoder for output that does not vary from run
    // to run.
    std::string openEncoder(AVFormatContext *format, const AVCodec *codec)
    {
        encoderContext->flags |= AV_CODEC_FLAG_BITEXACT;
        encoderContext->thread_count = 1;
        // Containers that want codec headers once, in the stream parameters, get them through
        // extradata instead of inside the packets.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            encoderContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int result = avcodec_open2(encoderContext.get(), codec, nullptr);
        if (result < 0)
            return std::string("cannot open encoder ") + codec->name + ": " + ffmpegError(result);
        mediaStream = avformat_new_stream(format, nullptr);
        if (!mediaStream)
            return "cannot add a stream";
        // This only proposes a time base; avformat_write_header may pick another, which is why
        // encode rescales every packet from the encoder's time base to the stream's.
        mediaStream->time_base = encoderContext->time_base;
        result = avcodec_parameters_from_context(mediaStream->codecpar, encoderContext.get());
        if (result < 0)
            return "cannot copy encoder parameters: " + ffmpegError(result);
        return {};
    }

    // Sends a frame (null flushes) and muxes every packet that comes out.
    std::string encode(AVFormatContext *format, const AVFrame *frame)
    {
        // A null frame puts the encoder into draining. EAGAIN means it wants more input and EOF
        // means draining has finished; both end the loop without error.
        int result = avcodec_send_frame(encoderContext.get(), frame);
        if (result < 0)
            return "cannot encode: " + ffmpegError(result);
        PacketPtr packet(av_packet_alloc());
        for (;;) {
            result = avcodec_receive_packet(encoderContext.get(), packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return {};
            if (result < 0)
                return "cannot encode: " + ffmpegError(result);
            av_packet_rescale_ts(packet.get(), encoderContext->time_base, mediaStream->time_base);
            packet->stream_index = mediaStream->index;
            // The interleaving write takes over the packet's contents and leaves the packet blank,
            // so the same packet serves the next receive.
            result = av_interleaved_write_frame(format, packet.get());
            if (result < 0)
                return "cannot write a packet: " + ffmpegError(result);
        }
    }

    CodecContextPtr encoderContext;
    AVStream *mediaStream = nullptr;
    int64_t upcomingPts = 0;
    bool flushed = false;
};

class VideoWriter : public StreamWriter {
public:
    explicit VideoWriter(const VideoRecipe &wanted) : recipe(wanted) {}

    std::string open(AVFormatContext *format) override
    {
        const AVCodec *codec = avcodec_find_encoder_by_name(recipe.codec.c_str());
        if (!codec || codec->type != AVMEDIA_TYPE_VIDEO)
            return "no video encoder " + recipe.codec;
        encoderContext.reset(avcodec_alloc_context3(codec));
        encoderContext->width = recipe.width;
        encoderContext->height = recipe.height;
        // The time base is the inverse of the frame rate, so each frame lasts one tick: 30000/1001
        // fps gives a time base of 1001/30000, and frame n gets firstPts + n unless frameTimes is
        // given.
        encoderContext->time_base = AVRational{recipe.rateDen, recipe.rateNum};
        encoderContext->framerate = AVRational{recipe.rateNum, recipe.rateDen};
        encoderContext->pix_fmt = choosePixelFormat(codec);
        // A keyframe at least every 12 frames.
        encoderContext->gop_size = 12;
        // YUVJ420P holds full-range samples, and the range flag tells decoders so.
        if (encoderContext->pix_fmt == AV_PIX_FMT_YUVJ420P)
            encoderContext->color_range = AVCOL_RANGE_JPEG;
        if (recipe.codec == "libx264") {
            av_opt_set(encoderContext->priv_data, "preset", recipe.preset.c_str(), 0);
            av_opt_set(encoderContext->priv_data, "crf", std::to_string(recipe.crf).c_str(), 0);
        } else if (recipe.codec == "libvpx-vp9") {
            // A bit rate of 0 together with crf puts libvpx into constant-quality mode; the
            // deadline and cpu-used settings trade quality for speed.
            encoderContext->bit_rate = 0;
            av_opt_set(encoderContext->priv_data, "crf", "20", 0);
            av_opt_set(encoderContext->priv_data, "deadline", "realtime", 0);
            av_opt_set(encoderContext->priv_data, "cpu-used", "8", 0);
        } else {
            // A fixed fine quantiser: the default bit rate would blur larger frames.
            encoderContext->flags |= AV_CODEC_FLAG_QSCALE;
            // global_quality is given in lambda units, so this asks for quantiser 2.
            encoderContext->global_quality = FF_QP2LAMBDA * 2;
        }
        std::string error = openEncoder(format, codec);
        if (!error.empty())
            return error;
        // Set here because the stream exists only after openEncoder.
        mediaStream->avg_frame_rate = encoderContext->framerate;
        mediaStream->r_frame_rate = encoderContext->framerate;

        // The pattern is always drawn in RGB24; it is sent as is when the encoder takes RGB24, and
        // otherwise converted with bit-exact swscale into convertedFrame.
        rgbFrame = allocVideoFrame(AV_PIX_FMT_RGB24, recipe.width, recipe.height);
        if (!rgbFrame)
            return "cannot allocate a picture";
        if (encoderContext->pix_fmt != AV_PIX_FMT_RGB24) {
            convertedFrame = allocVideoFrame(encoderContext->pix_fmt, recipe.width, recipe.height);
            scaler.reset(sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_RGB24, recipe.width, recipe.height,
                                        encoderContext->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                        nullptr, nullptr));
            if (!convertedFrame || !scaler)
                return "cannot convert pictures to the encoder's format";
        }
        // timeOf indexes frameTimes by frame number, so the list must be either empty or exactly
        // one entry per frame.
        if (!recipe.frameTimes.empty() && recipe.frameTimes.size() != size_t(recipe.frames))
            return "frameTimes needs one time for each frame";
        upcomingPts = timeOf(0);
        return {};
    }

    std::string writeNext(AVFormatContext *format) override
    {
        // The call after the last frame flushes the encoder and marks the writer finished.
        if (framesWritten == recipe.frames) {
            flushed = true;
            return encode(format, nullptr);
        }
        AVFrame *frame = rgbFrame.get();
        // The encoder may still hold a reference to the buffer from the previous send, so
        // make_writable gives a fresh buffer instead of overwriting that one.
        int result = av_frame_make_writable(rgbFrame.get());
        if (result < 0)
            return "cannot write a picture: " + ffmpegError(result);
        // The pattern follows the frame's position in the movie, not its timestamp, so the n-th
        // decoded frame should match expectedPixel(x, y, n).
        fillPattern(rgbFrame.get(), framesWritten, recipe.grain);
        if (scaler) {
            result = av_frame_make_writable(convertedFrame.get());
            if (result < 0)
                return "cannot write a picture: " + ffmpegError(result);
            sws_scale(scaler.get(), rgbFrame->data, rgbFrame->linesize, 0, recipe.height, convertedFrame->data,
                      convertedFrame->linesize);
            frame = convertedFrame.get();
        }
        frame->pts = timeOf(framesWritten);
        ++framesWritten;
        // After the last frame the next time is one tick past its pts, so the flush is scheduled
        // after it: frameTimes {0, 5, 9} give next times 5, 9 and then 10.
        upcomingPts = framesWritten < recipe.frames ? timeOf(framesWritten) : frame->pts + 1;
        return encode(format, frame);
    }

private:
    int64_t timeOf(int64_t frame) const
    {
        return recipe.frameTimes.empty() ? recipe.firstPts + frame : recipe.frameTimes[size_t(frame)];
    }

    VideoRecipe recipe;
    FramePtr rgbFrame;
    FramePtr convertedFrame;
    SwsPtr scaler;
    int64_t framesWritten = 0;
};

// Packed formats keep channels interleaved at index * channels + channel; planar formats keep one
// plane per channel. The value is clipped to [-1, 1], and the 16-bit formats scale it by 32767 and
// round, so 0.5 becomes 16384.
void storeSample(AVFrame *frame, AVSampleFormat format, int channel, int index, double value)
{
    const int channels = frame->ch_layout.nb_channels;
    const double clipped = std::max(-1.0, std::min(1.0, value));
    const auto asShort = static_cast<int16_t>(std::lround(clipped * 32767.0));
    switch (format) {
    case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t *>(frame->data[0])[index * channels + channel] = asShort; break;
    case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t *>(frame->extended_data[channel])[index] = asShort; break;
    case AV_SAMPLE_FMT_FLT:
        reinterpret_cast<float *>(frame->data[0])[index * channels + channel] = static_cast<float>(clipped);
        break;
    case AV_SAMPLE_FMT_FLTP:
        reinterpret_cast<float *>(frame->extended_data[channel])[index] = static_cast<float>(clipped);
        break;
    default: break;
    }
}

// Exactly the formats storeSample can write; open() refuses an encoder whose first format is any
// other.
bool sampleFormatSupported(AVSampleFormat format)
{
    return format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_FLT ||
           format == AV_SAMPLE_FMT_FLTP;
}

class AudioWriter : public StreamWriter {
public:
    explicit AudioWriter(const AudioRecipe &wanted) : recipe(wanted) {}

    std::string open(AVFormatContext *format) override
    {
        const AVCodec *codec = avcodec_find_encoder_by_name(recipe.codec.c_str());
        if (!codec || codec->type != AVMEDIA_TYPE_AUDIO)
            return "no audio encoder " + recipe.codec;
        if (recipe.channels < 1 || recipe.sampleRate < 1)
            return "audio needs at least one channel and a sample rate";
        encoderContext.reset(avcodec_alloc_context3(codec));
        // The encoder's first listed format is used, or S16 when it lists none.
        encoderContext->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        if (!sampleFormatSupported(encoderContext->sample_fmt))
            return std::string("unsupported sample format of ") + codec->name;
        encoderContext->sample_rate = recipe.sampleRate;
        // The default layout for the channel count, for example stereo for 2.
        av_channel_layout_default(&encoderContext->ch_layout, recipe.channels);
        // One tick per sample, so a pts is simply a sample count.
        encoderContext->time_base = AVRational{1, recipe.sampleRate};
        if (recipe.codec == "aac" || recipe.codec == "libopus")
            encoderContext->bit_rate = 96000LL * recipe.channels;
        std::string error = openEncoder(format, codec);
        if (!error.empty())
            return error;
        if (recipe.markedDefault)
            mediaStream->disposition |= AV_DISPOSITION_DEFAULT;

        // Encoders that accept any frame size, or that report none, get 1024-sample frames; the
        // others get exactly their frame_size, except that the last frame can be shorter.
        const bool anyFrameSize =
            (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || encoderContext->frame_size <= 0;
        audioFrameSize = anyFrameSize ? kPcmSamplesPerFrame : encoderContext->frame_size;
        // Both are rounded to whole samples: 1.5 seconds at 48000 Hz gives 72000 samples, and a
        // start of 0.25 seconds gives a first pts of 12000.
        totalSamples = std::llround(recipe.seconds * recipe.sampleRate);
        startPts = std::llround(recipe.startSeconds * recipe.sampleRate);
        upcomingPts = startPts;
        return {};
    }

    std::string writeNext(AVFormatContext *format) override
    {
        const int64_t written = upcomingPts - startPts;
        if (written >= totalSamples) {
            flushed = true;
            return encode(format, nullptr);
        }
        // With 72000 samples and 1024-sample frames, 70 full frames carry 71680 samples and a last
        // frame carries the remaining 320.
        const int count = static_cast<int>(std::min<int64_t>(audioFrameSize, totalSamples - written));
        FramePtr frame(av_frame_alloc());
        frame->format = encoderContext->sample_fmt;
        frame->nb_samples = count;
        frame->sample_rate = recipe.sampleRate;
        int result = av_channel_layout_copy(&frame->ch_layout, &encoderContext->ch_layout);
        if (result >= 0)
            result = av_frame_get_buffer(frame.get(), 0);
        if (result < 0)
            return "cannot allocate audio: " + ffmpegError(result);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < recipe.channels; ++c)
                storeSample(frame.get(), encoderContext->sample_fmt, c, i, expectedSample(recipe, c, written + i));
        frame->pts = upcomingPts;
        upcomingPts += count;
        return encode(format, frame.get());
    }

private:
    AudioRecipe recipe;
    int audioFrameSize = kPcmSamplesPerFrame;
    int64_t totalSamples = 0;
    int64_t startPts = 0;
};

// Frame 0 of the pattern as one png picture.
std::string encodeCoverPicture(std::vector<uint8_t> &png)
{
    // The png encoder is expected to give back a packet for the one frame it is sent, so there is
    // a single send and receive and no flush.
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!codec)
        return "no png encoder";
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    encoder->width = kCoverArtSize;
    encoder->height = kCoverArtSize;
    encoder->pix_fmt = AV_PIX_FMT_RGB24;
    encoder->time_base = AVRational{1, 1};
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    int result = avcodec_open2(encoder.get(), codec, nullptr);
    if (result < 0)
        return "cannot open the png encoder: " + ffmpegError(result);
    FramePtr picture = allocVideoFrame(AV_PIX_FMT_RGB24, kCoverArtSize, kCoverArtSize);
    if (!picture)
        return "cannot allocate a picture";
    // Frame 0 of the pattern at 32 x 32, so a test can compare the decoded cover with
    // expectedPixel(x, y, 0).
    fillPattern(picture.get(), 0);
    picture->pts = 0;
    PacketPtr packet(av_packet_alloc());
    result = avcodec_send_frame(encoder.get(), picture.get());
    if (result >= 0)
        result = avcodec_receive_packet(encoder.get(), packet.get());
    if (result < 0)
        return "cannot encode the cover picture: " + ffmpegError(result);
    png.assign(packet->data, packet->data + packet->size);
    return {};
}

// Matroska keeps pictures as attachments; the others as a one-packet stream
// marked as the attached picture.
std::string addCoverArt(AVFormatContext *format, const std::vector<uint8_t> &png, AVStream *&pictureStream)
{
    // The stream is added after every writer's stream, so it takes the last stream index.
    AVStream *stream = avformat_new_stream(format, nullptr);
    if (!stream)
        return "cannot add a stream";
    stream->codecpar->codec_id = AV_CODEC_ID_PNG;
    if (std::strcmp(format->oformat->name, "matroska") == 0) {
        stream->codecpar->codec_type = AVMEDIA_TYPE_ATTACHMENT;
        // av_mallocz adds zeroed padding after the picture, which FFmpeg expects after extradata;
        // pictureStream stays null in this branch, so no packet is written for it later.
        stream->codecpar->extradata = static_cast<uint8_t *>(av_mallocz(png.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!stream->codecpar->extradata)
            return "out of memory";
        std::memcpy(stream->codecpar->extradata, png.data(), png.size());
        stream->codecpar->extradata_size = static_cast<int>(png.size());
        av_dict_set(&stream->metadata, "filename", "cover.png", 0);
        av_dict_set(&stream->metadata, "mimetype", "image/png", 0);
        return {};
    }
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->width = kCoverArtSize;
    stream->codecpar->height = kCoverArtSize;
    stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
    stream->time_base = AVRational{1, 90000};
    // Handed back so that writeMovieFile can write the picture's single packet right after the
    // header.
    pictureStream = stream;
    return {};
}

// The one packet of an attached-picture stream: a keyframe at time 0.
std::string writeCoverPacket(AVFormatContext *format, AVStream *stream, const std::vector<uint8_t> &png)
{
    PacketPtr packet(av_packet_alloc());
    int result = av_new_packet(packet.get(), static_cast<int>(png.size()));
    if (result < 0)
        return "out of memory";
    std::memcpy(packet->data, png.data(), png.size());
    packet->stream_index = stream->index;
    packet->flags |= AV_PKT_FLAG_KEY;
    packet->pts = packet->dts = 0;
    result = av_interleaved_write_frame(format, packet.get());
    if (result < 0)
        return "cannot write the cover picture: " + ffmpegError(result);
    return {};
}

std::string writeMovieFile(const std::string &path, const MovieRecipe &recipe)
{
    AVFormatContext *format = nullptr;
    // With no format or format name given, the container is chosen from the path's extension.
    int result = avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str());
    if (result < 0 || !format)
        return "no container for " + path + ": " + ffmpegError(result);
    const OutputContextPtr formatOwner(format);
    format->flags |= AVFMT_FLAG_BITEXACT;
    if (recipe.keepNegativeTimes)
        format->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;

    std::vector<std::unique_ptr<StreamWriter>> writers;
    // Streams are numbered in the order the writers open: video first unless audioFirst, then
    // every audio recipe in order.
    if (recipe.video && !recipe.audioFirst)
        writers.push_back(std::make_unique<VideoWriter>(*recipe.video));
    for (const AudioRecipe &audio : recipe.audio)
        writers.push_back(std::make_unique<AudioWriter>(audio));
    if (recipe.video && recipe.audioFirst)
        writers.push_back(std::make_unique<VideoWriter>(*recipe.video));
    for (auto &writer : writers) {
        std::string error = writer->open(format);
        if (!error.empty())
            return error;
    }

    std::vector<uint8_t> png;
    AVStream *pictureStream = nullptr;
    if (recipe.coverArt) {
        std::string error = encodeCoverPicture(png);
        if (error.empty())
            error = addCoverArt(format, png, pictureStream);
        if (!error.empty())
            return error;
    }

    // avformat_write_header removes each option the muxer uses, so any entry left over means the
    // container ignored it.
    AVDictionary *options = nullptr;
    if (recipe.videoTrackTimescale > 0)
        av_dict_set_int(&options, "video_track_timescale", recipe.videoTrackTimescale, 0);
    if (recipe.indexFirst)
        av_dict_set(&options, "movflags", "faststart", 0);
    if (recipe.keepDispositions)
        av_dict_set(&options, "default_mode", "passthrough", 0);
    result = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        av_dict_free(&options);
        return "cannot create " + path + ": " + ffmpegError(result);
    }
    result = avformat_write_header(format, &options);
    const bool optionUnused = av_dict_count(options) > 0;
    av_dict_free(&options);
    if (result < 0)
        return "cannot write the header: " + ffmpegError(result);
    if (optionUnused)
        return "the container doesn't take video_track_timescale, movflags or default_mode";

    if (pictureStream) {
        std::string error = writeCoverPacket(format, pictureStream, png);
        if (!error.empty())
            return error;
    }

    // Always feed the stream that is furthest behind, as a real recorder would.
    for (;;) {
        // av_compare_ts compares across time bases: video at tick 1 of 1/30 (0.033 s) against
        // audio at 1024 of 1/48000 (0.021 s) picks the audio. On a tie the earlier writer stays
        // chosen, and the loop ends once every writer has flushed.
        StreamWriter *next = nullptr;
        for (auto &writer : writers)
            if (!writer->finished() &&
                (!next || av_compare_ts(writer->nextPts(), writer->timeBase(), next->nextPts(), next->timeBase()) < 0))
                next = writer.get();
        if (!next)
            break;
        std::string error = next->writeNext(format);
        if (!error.empty())
            return error;
    }

    result = av_write_trailer(format);
    if (result < 0)
        return "cannot finish the file: " + ffmpegError(result);
    return {};
}

// Reads the whole file; false if it cannot be opened or a read error occurs.
bool readFile(const std::string &path, std::vector<uint8_t> &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Replaces any earlier contents; false if opening or writing failed.
bool writeFile(const std::string &path, const uint8_t *data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Big-endian, as the MP4 box sizes and counts are stored.
uint32_t readBig32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t readBig64(const uint8_t *p)
{
    return (uint64_t(readBig32(p)) << 32) | readBig32(p + 4);
}

// Walks the atoms in [begin, end) and patches stsd entries, descending only
// into the atoms that lead from moov to a sample table.
int patchAtoms(uint8_t *begin, uint8_t *end, const char from[4], const char to[4])
{
    static const char *const kContainers[] = {"moov", "trak", "mdia", "minf", "stbl"};
    int patched = 0;
    uint8_t *atom = begin;
    while (end - atom >= 8) {
        // A size of 1 means a 64-bit size follows the type and the header is 16 bytes; a size of 0
        // means the atom runs to the end of its parent. A size smaller than the header or past the
        // end stops the walk at this level.
        uint64_t size = readBig32(atom);
        size_t header = 8;
        if (size == 1) {
            if (end - atom < 16)
                break;
            size = readBig64(atom + 8);
            header = 16;
        } else if (size == 0) {
            size = static_cast<uint64_t>(end - atom);
        }
        if (size < header || size > static_cast<uint64_t>(end - atom))
            break;
        const char *type = reinterpret_cast<const char *>(atom + 4);
        uint8_t *body = atom + header;
        uint8_t *atomEnd = atom + size;
        for (const char *container : kContainers)
            if (std::memcmp(type, container, 4) == 0)
                patched += patchAtoms(body, atomEnd, from, to);
        if (std::memcmp(type, "stsd", 4) == 0 && atomEnd - body >= 8) {
            // The entry count follows four bytes of version and flags; each entry then starts with
            // its own size and then its four-character code.
            uint32_t entries = readBig32(body + 4);
            uint8_t *entry = body + 8;
            for (; entries > 0 && atomEnd - entry >= 8; --entries) {
                const uint32_t entrySize = readBig32(entry);
                if (entrySize < 8 || entrySize > static_cast<uint64_t>(atomEnd - entry))
                    break;
                if (std::memcmp(entry + 4, from, 4) == 0) {
                    std::memcpy(entry + 4, to, 4);
                    ++patched;
                }
                entry += entrySize;
            }
        }
        atom = atomEnd;
    }
    return patched;
}

constexpr size_t kTransportPacketSize = 188;

// The 33-bit time is spread over five bytes as 3, 15 and 15 bits with marker bits between them;
// for example, bytes ending in p[4] = 0x03 with the others zero give the value 1.
int64_t readPesTime(const uint8_t *p)
{
    return (int64_t((p[0] >> 1) & 7) << 30) | (int64_t(p[1]) << 22) | (int64_t(p[2] >> 1) << 15) |
           (int64_t(p[3]) << 7) | int64_t(p[4] >> 1);
}

// Keeps the four-bit prefix and the marker bits.
void writePesTime(uint8_t *p, int64_t time)
{
    // Bits of time above the 33rd are dropped by the masks, and each marker bit is set to 1.
    p[0] = static_cast<uint8_t>((p[0] & 0xf0) | (((time >> 30) & 7) << 1) | 1);
    p[1] = static_cast<uint8_t>(time >> 22);
    p[2] = static_cast<uint8_t>((((time >> 15) & 0x7f) << 1) | 1);
    p[3] = static_cast<uint8_t>(time >> 7);
    p[4] = static_cast<uint8_t>(((time & 0x7f) << 1) | 1);
}

// The start of a PES packet's header in a transport packet that begins one; null otherwise.
uint8_t *pesStart(uint8_t *packet)
{
    if (packet[0] != 0x47 || !(packet[1] & 0x40) || !(packet[3] & 0x10))
        return nullptr;
    // The PES header starts either right after the 4-byte header or after a length byte at
    // packet[4] and that many bytes; with packet[4] = 7 it starts at byte 12.
    const size_t payload = (packet[3] & 0x20) ? 5u + packet[4] : 4u;
    // There must be room for 19 bytes: the 9 header bytes and two 5-byte times that
    // shiftTransportStreamVideoTimes reads and writes.
    if (payload + 19 > kTransportPacketSize)
        return nullptr;
    uint8_t *pes = packet + payload;
    return pes[0] == 0 && pes[1] == 0 && pes[2] == 1 ? pes : nullptr;
}

}  // namespace

// A movie of just this video, with every other recipe field left at its default.
MovieRecipe movieOf(const VideoRecipe &video)
{
    MovieRecipe recipe;
    recipe.video = video;
    return recipe;
}

MovieRecipe movieOf(const VideoRecipe &video, const AudioRecipe &audio)
{
    MovieRecipe recipe = movieOf(video);
    recipe.audio.push_back(audio);
    return recipe;
}

WriteResult writeMovie(const std::string &path, const MovieRecipe &recipe)
{
    const std::string error = writeMovieFile(path, recipe);
    if (!error.empty())
        return WriteResult::failure("writing " + path + ": " + error);
    return WriteResult::success();
}

// Each frame moves each channel along its gradient: at x = 0 and y = 0, frame 0 is (0, 64, 128)
// and frame 1 is (24, 80, 160), so frames that are dropped or out of order can be told apart.
Rgb expectedPixel(int x, int y, int64_t frame)
{
    return Rgb{triangle(4 * x + 24 * frame), triangle(4 * y + 16 * frame + 64),
               triangle(2 * x + 2 * y + 32 * frame + 128)};
}

double expectedSample(const AudioRecipe &recipe, int channel, int64_t index)
{
    // With no frequencies given, channel c plays 440 * (c + 1) Hz, so channel 1 plays 880 Hz; a
    // given list is reused in turn when there are more channels than entries.
    const double frequency = recipe.frequencies.empty()
                                 ? 440.0 * (channel + 1)
                                 : recipe.frequencies[static_cast<size_t>(channel) % recipe.frequencies.size()];
    return recipe.amplitude * std::sin(2.0 * kPi * frequency * static_cast<double>(index) / recipe.sampleRate);
}

std::string pcmMismatch(const std::vector<int16_t> &samples, const AudioRecipe &recipe)
{
    const size_t channels = static_cast<size_t>(recipe.channels);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Samples are interleaved, so with 2 channels i = 5 is sample 2 of channel 1; the expected
        // value is scaled and rounded as storeSample does for 16-bit formats. The first mismatch
        // is described, and an empty string means all samples match.
        const long want = std::lround(
            expectedSample(recipe, static_cast<int>(i % channels), static_cast<int64_t>(i / channels)) * 32767);
        if (samples[i] != want)
            return "sample " + std::to_string(i / channels) + " of channel " + std::to_string(i % channels) + " is " +
                   std::to_string(samples[i]) + " instead of " + std::to_string(want);
    }
    return {};
}

double argbPsnr(const uint8_t *argb, int bytesPerRow, int width, int height, int64_t frame)
{
    double squaredError = 0.0;
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = argb + static_cast<ptrdiff_t>(y) * bytesPerRow;
        for (int x = 0; x < width; ++x) {
            const Rgb want = expectedPixel(x, y, frame);
            // The bytes are alpha, red, green, blue, so the alpha byte at 4 * x is skipped.
            const double dr = row[4 * x + 1] - want.r;
            const double dg = row[4 * x + 2] - want.g;
            const double db = row[4 * x + 3] - want.b;
            squaredError += dr * dr + dg * dg + db * db;
        }
    }
    if (squaredError == 0.0)
        return std::numeric_limits<double>::infinity();
    // The mean is over all three channels of every pixel; a mean squared error of 1 gives 10 *
    // log10(65025) = 48.1 dB, and identical pictures give infinity.
    const double meanSquaredError = squaredError / (3.0 * width * height);
    return 10.0 * std::log10(255.0 * 255.0 / meanSquaredError);
}

WriteResult writeGarbageFile(const std::string &path, size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    // The shifts never leave a zero state, so a zero seed is replaced by 1; the same seed always
    // gives the same bytes, each taken from the state's top byte.
    uint32_t state = seed ? seed : 1;
    for (uint8_t &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state >> 24);
    }
    if (!writeFile(path, bytes.data(), bytes.size()))
        return WriteResult::failure("cannot write " + path);
    return WriteResult::success();
}

WriteResult writeTruncatedCopy(const std::string &source, const std::string &destination, size_t keepBytes)
{
    std::vector<uint8_t> bytes;
    if (!readFile(source, bytes))
        return WriteResult::failure("cannot read " + source);
    // Keeping exactly the source size gives a full copy; asking for more fails.
    if (keepBytes > bytes.size())
        return WriteResult::failure(source + " has only " + std::to_string(bytes.size()) + " bytes");
    if (!writeFile(destination, bytes.data(), keepBytes))
        return WriteResult::failure("cannot write " + destination);
    return WriteResult::success();
}

int shiftTransportStreamVideoTimes(const std::string &path, int fromFrame, int64_t shift)
{
    std::vector<uint8_t> bytes;
    // The file must be a whole number of 188-byte packets, otherwise -1.
    if (!readFile(path, bytes) || bytes.size() % kTransportPacketSize != 0)
        return -1;
    constexpr int64_t kTimeMask = (int64_t{1} << 33) - 1;
    int frame = 0;
    int moved = 0;
    for (size_t at = 0; at < bytes.size(); at += kTransportPacketSize) {
        uint8_t *pes = pesStart(&bytes[at]);
        const bool video = pes && (pes[3] & 0xf0) == 0xe0;
        // Video PES starts are counted in file order, and the first fromFrame of them are left as
        // they are.
        if (!video || frame++ < fromFrame)
            continue;
        const int timeFlags = pes[7] >> 6;  // 2: presentation time; 3: and decoding time
        // Each time present is shifted and wrapped to 33 bits, so shifting 0 by -1 gives 2^33 - 1.
        // The return value counts PES packets visited, and the file is rewritten only when that
        // count is above zero.
        for (int i = 0; i < (timeFlags == 3 ? 2 : timeFlags == 2 ? 1 : 0); ++i)
            writePesTime(pes + 9 + 5 * i, (readPesTime(pes + 9 + 5 * i) + shift) & kTimeMask);
        ++moved;
    }
    if (moved > 0 && !writeFile(path, bytes.data(), bytes.size()))
        return -1;
    return moved;
}

int setMatroskaClusterTimes(const std::string &path, uint64_t from, uint64_t to)
{
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes))
        return -1;
    // The cluster's Timestamp element: its ID, a size of eight, the value big-endian.
    const auto element = [](uint64_t time) {
        std::vector<uint8_t> encoded = {0xe7, 0x88};
        for (int shift = 56; shift >= 0; shift -= 8)
            encoded.push_back(static_cast<uint8_t>(time >> shift));
        return encoded;
    };
    const std::vector<uint8_t> found = element(from);
    const std::vector<uint8_t> wanted = element(to);
    int changed = 0;
    // Every 10-byte match of the encoded old time is overwritten, and the search resumes after the
    // written bytes. Only timestamps stored with this eight-byte size are found. Returns the
    // number changed, or -1 when the file cannot be read or written.
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), found.begin(), found.end())) != bytes.end();) {
        at = std::copy(wanted.begin(), wanted.end(), at);
        ++changed;
    }
    if (changed > 0 && !writeFile(path, bytes.data(), bytes.size()))
        return -1;
    return changed;
}

int patchSampleDescriptionFourcc(const std::string &path, const char from[4], const char to[4])
{
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes))
        return -1;
    // Returns how many sample description entries had the from code and now have the to code, or
    // -1 on a read or write failure; the file is rewritten only when some entry changed.
    const int patched = patchAtoms(bytes.data(), bytes.data() + bytes.size(), from, to);
    if (patched > 0 && !writeFile(path, bytes.data(), bytes.size()))
        return -1;
    return patched;
}

}  // namespace testmedia

/*
 * Makes the movies the importer tests run on, either through the shared generator or by driving
 * FFmpeg's encoder and muxer directly, and derives damaged copies of existing files. Png sequences
 * are written by encoding each frame with its own encoder context and muxing the packets with time
 * stamps rescaled into the stream's time base. Other helpers write a stream whose parameters are
 * set by hand, cut a file inside its last stored sample, invert one byte of a chosen video sample,
 * or assemble an MLV file byte by byte. Failures come back in a Movie's made or an AssertionResult
 * carrying the reason; internal helpers pass plain strings that are empty on success.
 */
#include "ImportTestMedia.h"

#include "platform/ffmpeg/Errors.h"
#include "platform/ffmpeg/FFmpegPointers.h"
#include "support/OutputFile.h"
#include "support/TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace importmedia {

namespace {

using ffmpeg::errorText;

// Encodes one picture of the pattern as a png packet.
std::string encodePng(const PngFrame &recipe, ffmpeg::CodecContextPtr &encoder, AVPacket *packet)
{
    // A fresh encoder context replaces the previous one on each call, freeing it through the smart
    // pointer, so each picture can have its own width and height.
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    encoder.reset(avcodec_alloc_context3(codec));
    encoder->width = recipe.width;
    encoder->height = recipe.height;
    encoder->pix_fmt = AV_PIX_FMT_RGB24;
    encoder->time_base = AVRational{1, 25};
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    int result = avcodec_open2(encoder.get(), codec, nullptr);
    if (result < 0)
        return "cannot open the png encoder: " + errorText(result);

    // av_frame_get_buffer may pad rows, so each row is addressed through linesize rather than 3 *
    // width; a 16-pixel row holds 48 bytes of pixels and may be longer.
    ffmpeg::FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_RGB24;
    frame->width = recipe.width;
    frame->height = recipe.height;
    if ((result = av_frame_get_buffer(frame.get(), 0)) < 0)
        return "cannot allocate a picture: " + errorText(result);
    for (int y = 0; y < recipe.height; ++y) {
        uint8_t *row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < recipe.width; ++x) {
            const testmedia::Rgb pixel = testmedia::expectedPixel(x, y, recipe.pattern);
            row[3 * x] = pixel.r;
            row[3 * x + 1] = pixel.g;
            row[3 * x + 2] = pixel.b;
        }
    }
    frame->pts = 0;
    // One frame is sent and a packet taken at once; if the encoder held its packet back,
    // avcodec_receive_packet would return a negative code and the picture would be reported as not
    // encoded.
    if ((result = avcodec_send_frame(encoder.get(), frame.get())) < 0 ||
        (result = avcodec_receive_packet(encoder.get(), packet)) < 0)
        return "cannot encode a picture: " + errorText(result);
    return {};
}

// The first frame is encoded before the stream is added because the stream's codec parameters are
// copied from that encoder context, which is why the stream takes the first frame's size.
std::string write(const std::string &path, const std::vector<PngFrame> &frames, AVRational timeBase)
{
    if (frames.empty())
        return "no frames";
    AVFormatContext *allocated = nullptr;
    int result = avformat_alloc_output_context2(&allocated, nullptr, nullptr, path.c_str());
    if (result < 0 || !allocated)
        return "no container for " + path;
    testmedia::OutputContextPtr format(allocated);
    format->flags |= AVFMT_FLAG_BITEXACT;

    ffmpeg::PacketPtr packet(av_packet_alloc());
    ffmpeg::CodecContextPtr encoder;
    std::string error = encodePng(frames[0], encoder, packet.get());
    if (!error.empty())
        return error;
    AVStream *stream = avformat_new_stream(format.get(), nullptr);
    if (!stream)
        return "cannot add a stream";
    stream->time_base = timeBase;
    if ((result = avcodec_parameters_from_context(stream->codecpar, encoder.get())) < 0)
        return "cannot describe the stream: " + errorText(result);
    if ((result = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return "cannot create " + path + ": " + errorText(result);
    if ((result = avformat_write_header(format.get(), nullptr)) < 0)
        return "cannot write the header: " + errorText(result);
    const AVRational muxTimeBase = stream->time_base;  // the muxer may have chosen its own

    // Frame 0 is already in the packet, so only later frames are encoded here; each packet is
    // unreferenced after writing so the next encode fills an empty one.
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i > 0 && !(error = encodePng(frames[i], encoder, packet.get())).empty())
            return error;
        packet->stream_index = 0;
        packet->pts = packet->dts = av_rescale_q(frames[i].pts, timeBase, muxTimeBase);
        // Up to the next frame; the last one lasts one unit (a movie drops a last sample of no length).
        const int64_t end = i + 1 < frames.size() ? frames[i + 1].pts : frames[i].pts + 1;
        // The end is rescaled on its own and the rescaled start subtracted, so rounding doesn't
        // add up: pts 0, 1, 2 in 1/3 s rescaled into 1/1000 s start at 0, 333 and 667, with
        // durations 333, 334 and 333, each ending where the next starts.
        packet->duration = av_rescale_q(end, timeBase, muxTimeBase) - packet->pts;
        packet->flags |= AV_PKT_FLAG_KEY;
        if ((result = av_write_frame(format.get(), packet.get())) < 0)
            return "cannot write a packet: " + errorText(result);
        av_packet_unref(packet.get());
    }
    if ((result = av_write_trailer(format.get())) < 0)
        return "cannot finish the file: " + errorText(result);
    return {};
}

}  // namespace

Movie writeRecipe(const TempDir &dir, const char *name, const testmedia::MovieRecipe &recipe)
{
    Movie m{dir.file(name)};
    m.made = testmedia::writeMovie(m.path, recipe);
    return m;
}

Movie withAudioAndVideo(const TempDir &dir)
{
    return writeRecipe(dir, "a.mov", testmedia::movieOf(testmedia::VideoRecipe{"png", 16, 8, 25, 1, 3, 0}, kStereoPcm));
}

Movie audioOnly(const TempDir &dir, const char *name)
{
    testmedia::MovieRecipe recipe;
    recipe.audio.push_back(kStereoPcm);
    return writeRecipe(dir, name, recipe);
}

// The stream's parameters are set by hand rather than from an encoder; its three packets are 16
// bytes each, filled with their index 0, 1 and 2.
Movie claimingPictureSize(const TempDir &dir, int width, int height)
{
    Movie m{dir.file("claims.mkv")};
    AVFormatContext *allocated = nullptr;
    if (avformat_alloc_output_context2(&allocated, nullptr, nullptr, m.path.c_str()) < 0 || !allocated) {
        m.made = testing::AssertionFailure() << "no container for " << m.path;
        return m;
    }
    testmedia::OutputContextPtr format(allocated);
    AVStream *stream = avformat_new_stream(format.get(), nullptr);
    if (!stream) {
        m.made = testing::AssertionFailure() << "cannot add a stream";
        return m;
    }
    stream->time_base = AVRational{1, 25};
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_AVS2;
    stream->codecpar->width = width;
    stream->codecpar->height = height;
    // result carries the first failure past the remaining steps, skipping them, so the one message
    // at the end names the error that stopped writing.
    int result = avio_open(&format->pb, m.path.c_str(), AVIO_FLAG_WRITE);
    if (result >= 0)
        result = avformat_write_header(format.get(), nullptr);
    ffmpeg::PacketPtr packet(av_packet_alloc());
    for (int64_t i = 0; result >= 0 && i < 3; ++i) {
        if ((result = av_new_packet(packet.get(), 16)) < 0)
            break;
        std::fill(packet->data, packet->data + packet->size, uint8_t(i));
        packet->stream_index = 0;
        // i counts frames at 25 per second and is rescaled because writing the header may have
        // changed stream->time_base.
        packet->pts = packet->dts = av_rescale_q(i, AVRational{1, 25}, stream->time_base);
        packet->flags |= AV_PKT_FLAG_KEY;
        result = av_write_frame(format.get(), packet.get());
        av_packet_unref(packet.get());
    }
    if (result >= 0)
        result = av_write_trailer(format.get());
    if (result < 0)
        m.made = testing::AssertionFailure() << "cannot write " << m.path << ": " << errorText(result);
    return m;
}

Movie garbage(const TempDir &dir)
{
    Movie m{dir.file("garbage.mov")};
    m.made = testmedia::writeGarbageFile(m.path, 4096);
    return m;
}

// Reads every packet and keeps the one stored furthest into the file by byte position, then copies
// the file up to the middle of its payload: pos 1000 and size 400 give a copy of 1200 bytes.
testing::AssertionResult writeCutInsideLastSample(const std::string &source, const std::string &destination,
                                                  int *lastSampleStream)
{
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, source.c_str(), nullptr, nullptr) < 0)
        return testing::AssertionFailure() << "cannot open " << source;
    const ffmpeg::FormatContextPtr input(opened);
    ffmpeg::PacketPtr packet(av_packet_alloc());
    int64_t lastPos = -1;
    int lastSize = 0;
    int lastStream = -1;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // Packets of unknown position (-1) never pass this test, and of equal positions the first
        // one read is kept.
        if (packet->pos > lastPos) {
            lastPos = packet->pos;
            lastSize = packet->size;
            lastStream = packet->stream_index;
        }
        av_packet_unref(packet.get());
    }
    // A size of at least 2 makes size / 2 at least 1, so the cut falls after the payload's first
    // byte, inside it.
    if (lastPos < 0 || lastSize < 2)
        return testing::AssertionFailure() << "no sample of known place in " << source;
    if (lastSampleStream)
        *lastSampleStream = lastStream;
    const testmedia::WriteResult cut =
        testmedia::writeTruncatedCopy(source, destination, static_cast<size_t>(lastPos + lastSize / 2));
    if (!cut)
        return testing::AssertionFailure() << cut.message();
    return testing::AssertionSuccess();
}

// Reads packets to get the chosen video sample's data, then looks up 32 bytes of it, starting at
// the byte to damage, in the raw file and inverts the first byte where they first occur.
testing::AssertionResult writeWithVideoSampleDamaged(const std::string &source, const std::string &destination,
                                                     int sample, int offset)
{
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, source.c_str(), nullptr, nullptr) < 0)
        return testing::AssertionFailure() << "cannot open " << source;
    const ffmpeg::FormatContextPtr input(opened);
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return testing::AssertionFailure() << "no video stream in " << source;
    ffmpeg::PacketPtr packet(av_packet_alloc());
    std::string data;
    // The loop stops once the data is held; samples counts only packets of the video stream, so
    // sample 0 is its first packet in file order.
    for (int samples = 0; data.empty() && av_read_frame(input.get(), packet.get()) >= 0;) {
        if (packet->stream_index == video && samples++ == sample)
            data.assign(reinterpret_cast<const char *>(packet->data), static_cast<size_t>(packet->size));
        av_packet_unref(packet.get());
    }
    // Enough of the sample to find it by, from the damaged byte on.
    constexpr size_t kKeyLength = 32;
    // The offset and the 32 bytes from it must lie inside the sample: a 40-byte sample allows
    // offsets 0 to 8.
    if (offset < 0 || data.size() < static_cast<size_t>(offset) + kKeyLength)
        return testing::AssertionFailure() << "no video sample " << sample << " long enough in " << source;
    std::ifstream in(source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find(data.substr(static_cast<size_t>(offset), kKeyLength));
    if (at == std::string::npos)
        return testing::AssertionFailure() << "video sample " << sample << " is not stored in one piece in " << source;
    bytes[at] = static_cast<char>(~bytes[at]);
    std::ofstream out(destination, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        return testing::AssertionFailure() << "cannot write " << destination;
    return testing::AssertionSuccess();
}

namespace {

// Writes the value's low `size` bytes, least significant first: 52 in 4 bytes becomes 0x34 0x00
// 0x00 0x00, and bits above those bytes are dropped.
void appendLittleEndian(std::string &bytes, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// One block: its type, its size with this 16-byte header, a time stamp.
std::string mlvBlock(const char type[4], const std::string &payload)
{
    std::string block(type, 4);
    // The recorded size includes the 16-byte header, so the 256-byte payload of the NULL block
    // gives 272.
    appendLittleEndian(block, 16 + payload.size(), 4);
    appendLittleEndian(block, 0, 8);
    return block + payload;
}

}  // namespace

testing::AssertionResult writeMagicLanternVideo(const std::string &path, int frames)
{
    constexpr int kWidth = 4;
    constexpr int kHeight = 2;
    constexpr int kBitsPerSample = 16;
    // The file header: version, recording id, chunk 0 of 1, raw video and no
    // audio, the frame count, 25 fps.
    std::string file("MLVI", 4);
    // 52 is the whole header's length including the magic and this field: 4 + 4 + 8 + 8, then 28
    // bytes for the nine fields that follow.
    appendLittleEndian(file, 52, 4);
    file += std::string("v2.0\0\0\0\0", 8);
    appendLittleEndian(file, 0x746c6f76, 8);
    appendLittleEndian(file, 0, 2);
    appendLittleEndian(file, 1, 2);
    appendLittleEndian(file, 0, 4);
    appendLittleEndian(file, 1, 2);
    appendLittleEndian(file, 0, 2);
    appendLittleEndian(file, static_cast<uint64_t>(frames), 4);
    appendLittleEndian(file, 0, 4);
    appendLittleEndian(file, 25, 4);
    appendLittleEndian(file, 1, 4);
    // The raw picture's description: its size, then the sensor's format.
    std::string raw;
    // The fields written end at byte 84 (2 + 2 + 4 + 20 + 4 + 48 + 4); resize pads the payload
    // with zeros to 164 bytes.
    appendLittleEndian(raw, kWidth, 2);
    appendLittleEndian(raw, kHeight, 2);
    appendLittleEndian(raw, 1, 4);
    raw.append(20, '\0');
    appendLittleEndian(raw, kBitsPerSample, 4);
    raw.append(8 + 16 + 24, '\0');
    appendLittleEndian(raw, 0x02010100, 4);  // red, green / green, blue
    raw.resize(164, '\0');
    file += mlvBlock("RAWI", raw);
    for (int n = 0; n < frames; ++n) {
        std::string frame;
        appendLittleEndian(frame, static_cast<uint64_t>(n), 4);
        appendLittleEndian(frame, 0, 8);  // where the picture was cropped and panned from
        appendLittleEndian(frame, 0, 4);  // no space before the samples
        // Each of the 8 samples takes 2 bytes, with a value that differs by sample and frame:
        // frame 1, sample 7 is 4096 + 3584 = 7680.
        for (int i = 0; i < kWidth * kHeight; ++i)
            appendLittleEndian(frame, static_cast<uint64_t>(n * 4096 + i * 512), 2);
        file += mlvBlock("VIDF", frame);
    }
    // The demuxer's index notes each frame's chunk number where a size
    // belongs: room after the last frame keeps that from reaching past the end.
    file += mlvBlock("NULL", std::string(256, '\0'));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out.flush())
        return testing::AssertionFailure() << "cannot write " << path;
    return testing::AssertionSuccess();
}

// Takes the first stream of video type in stream order and counts its packets, and those whose pts
// is below the largest seen so far: pts 0, 3, 1, 2 give 4 packets, 2 reordered. Packets without a
// pts are counted but neither compared nor remembered.
testing::AssertionResult readVideoPackets(const std::string &path, VideoPackets &packets)
{
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return testing::AssertionFailure() << "cannot open " << path;
    const ffmpeg::FormatContextPtr input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return testing::AssertionFailure() << "no stream information in " << path;
    int video = 0;
    while (video < int(input->nb_streams) && input->streams[video]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        ++video;
    if (video == int(input->nb_streams))
        return testing::AssertionFailure() << "no video stream in " << path;
    // Reset so that a reused struct doesn't keep counts from an earlier movie.
    packets = VideoPackets{};
    ffmpeg::PacketPtr packet(av_packet_alloc());
    int64_t latestPts = AV_NOPTS_VALUE;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == video) {
            ++packets.count;
            if (latestPts != AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE && packet->pts < latestPts)
                ++packets.reordered;
            if (packet->pts != AV_NOPTS_VALUE && (latestPts == AV_NOPTS_VALUE || packet->pts > latestPts))
                latestPts = packet->pts;
        }
        av_packet_unref(packet.get());
    }
    return testing::AssertionSuccess();
}

// Turns write's string, empty on success, into an AssertionResult.
testing::AssertionResult writePngFrames(const std::string &path, const std::vector<PngFrame> &frames, int timeBaseNum,
                                        int timeBaseDen)
{
    const std::string error = write(path, frames, AVRational{timeBaseNum, timeBaseDen});
    if (error.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << error;
}

}  // namespace importmedia

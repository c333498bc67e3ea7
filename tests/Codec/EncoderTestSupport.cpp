/*
 * Builds the inputs the encoder tests share: encoder parameters with a per-frame time base and the
 * good-quality deadline, zeroed track headers with only the needed fields set, a checked encoder
 * creation, two I420 patterns computed from pixel position and frame number alone, and small file
 * readers. Pictures reach the encoder through encodePicture, which copies into the encoder's input
 * image and then encodes one frame. fillImage lets a test tell whether encoding wrote the output
 * image.
 */
#include "EncoderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace codectest {

tolv_encoder_info movieInfo(int width, int height, int fps, int bitrate)
{
    tolv_encoder_info info{};
    info.duration = 10'000'000;
    info.frame_rate_num = fps;
    info.frame_rate_den = 1;
    info.time_base_num = 1;
    // The time base is 1/fps, one unit per frame, while callers still pass times in 100-ns ticks
    // from frameTime.
    info.time_base_den = fps;
    info.bitrate = bitrate;
    // Under the realtime deadline libvpx picks its speed from the time each
    // frame took, so its packets would depend on the machine's load.
    info.deadline = 1'000'000;  // VPX_DL_GOOD_QUALITY
    info.audio_channels = 2;
    info.audio_sample_rate = 48000;
    info.width = width;
    info.height = height;
    return info;
}

int64_t frameTime(int64_t frame, int fps)
{
    // Multiplying before dividing keeps frames evenly spaced: at 30 fps, frame 1 gives 333333
    // ticks (truncated) and frame 3 gives exactly 1000000.
    return frame * 10'000'000 / fps;
}

tolv_track_header videoTrackHeader(const tolv_encoder_info &info)
{
    tolv_track_header header;
    // Zeroing first leaves every field not set below at 0 and the rest of the name buffer filled
    // with nulls.
    std::memset(&header, 0, sizeof header);
    std::strcpy(header.name, "Tolv Video Track 0");
    header.video.width = info.width;
    header.video.height = info.height;
    header.video.time_base_num = info.time_base_num;
    header.video.time_base_den = info.time_base_den;
    header.video.bitrate = info.bitrate;
    return header;
}

tolv_track_header audioTrackHeader(uint32_t dataSize)
{
    tolv_track_header header;
    std::memset(&header, 0, sizeof header);
    std::strcpy(header.name, "Tolv Audio Track 0");
    header.audio.channels = 2;
    header.audio.sample_rate = 48000;
    header.audio.bits_per_sample = 16;
    header.audio.data_size = dataSize;
    return header;
}

EncoderPtr createEncoder(const std::string &path, const tolv_encoder_info &info)
{
    // err starts nonzero so the check below fails unless tolv_encoder_create writes 0 into it.
    int err = 1;
    EncoderPtr encoder(tolv_encoder_create(path.c_str(), &info, &err));
    // EXPECT rather than ASSERT lets the test go on; callers assert on the returned pointer.
    EXPECT_TRUE(encoder && err == 0) << "tolv_encoder_create gave code " << err;
    return encoder;
}

int addVideoTrack(tolv_encoder *encoder, const tolv_encoder_info &info)
{
    const tolv_track_header header = videoTrackHeader(info);
    return tolv_encoder_add_video_track(encoder, &header);
}

namespace {

uint8_t byteOf(double value)
{
    // Clamps before rounding, so out-of-range sums saturate: 300 gives 255, -5 gives 0, 127.6
    // gives 128.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

}  // namespace

I420Picture movingPattern(int width, int height, int frame)
{
    const double pi = 3.14159265358979;
    I420Picture picture(width, height);
    // Luma is 128 plus a horizontal sine of period 48 that moves 2 pixels per frame and a vertical
    // cosine of period 40 that moves 1 pixel per frame, so it stays within 38..218.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.y[size_t(y) * width + x] = byteOf(128 + 50 * std::sin(2 * pi * (x + 2 * frame) / 48.0) +
                                                      40 * std::cos(2 * pi * (y + frame) / 40.0));
    for (int y = 0; y < picture.chromaHeight(); ++y) {
        for (int x = 0; x < picture.chromaWidth(); ++x) {
            // In the chroma planes, u moves 1 pixel per frame along x with period 30, and v moves
            // along y with period 25.
            picture.u[size_t(y) * picture.chromaWidth() + x] = byteOf(128 + 40 * std::sin(2 * pi * (x + frame) / 30.0));
            picture.v[size_t(y) * picture.chromaWidth() + x] = byteOf(128 + 40 * std::cos(2 * pi * (y - frame) / 25.0));
        }
    }
    return picture;
}

I420Picture busyPattern(int width, int height, int frame)
{
    I420Picture picture = movingPattern(width, height, frame);
    // A fixed texture of fine grain that slides by one pixel per frame; motion
    // search follows it, but its detail costs bits at every quantiser.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The grain depends on x + frame and on y, so pixel x in frame f equals pixel x + 1 in
            // frame f - 1.
            uint32_t seed = uint32_t(x + frame) * 2654435761u ^ uint32_t(y) * 40503u;
            seed ^= seed >> 13;
            seed *= 0x5bd1e995u;
            seed ^= seed >> 15;
            // seed % 97 lies in 0..96, so the grain spans -48..48.
            const int grain = int(seed % 97) - 48;
            uint8_t &sample = picture.y[size_t(y) * width + x];
            // Only luma gets the grain; chroma stays as movingPattern made it.
            sample = byteOf(sample + grain);
        }
    }
    return picture;
}

void fillImage(vpx_image_t *image, uint8_t value)
{
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma rows round up for odd heights (121 gives 61), and each row fills the whole
        // stride, padding included.
        const unsigned rows = plane == 0 ? image->d_h : (image->d_h + 1) / 2;
        for (unsigned row = 0; row < rows; ++row)
            std::fill_n(image->planes[plane] + size_t(row) * image->stride[plane], image->stride[plane], value);
    }
}

int encodePicture(tolv_encoder *encoder, const I420Picture &picture, int64_t pts, bool preview)
{
    // The encode call reads the input image, so the copy has to come first.
    picture.copyToImage(*tolv_encoder_get_input_image(encoder));
    return tolv_encoder_video_encode_frame(encoder, pts, preview);
}

std::vector<uint8_t> readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t littleEndian32(const std::vector<uint8_t> &bytes, size_t offset)
{
    // The byte at offset is the least significant; at() throws std::out_of_range if fewer than
    // four bytes remain.
    return uint32_t(bytes.at(offset)) | uint32_t(bytes.at(offset + 1)) << 8 | uint32_t(bytes.at(offset + 2)) << 16 |
           uint32_t(bytes.at(offset + 3)) << 24;
}

bool fileExists(const std::string &path)
{
    // This overload never throws; any error reads as false.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

}  // namespace codectest

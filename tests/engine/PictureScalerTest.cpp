#include "engine/PictureScaler.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <string>

namespace {

// An image of libavutil's, filled with a pattern that no two rows share.
struct Image {
    Image(int width, int height, AVPixelFormat format) : width(width), height(height), format(format)
    {
        size = av_image_alloc(planes, strides, width, height, format, 16);
        if (size > 0)
            for (int i = 0; i < size; ++i)
                planes[0][i] = static_cast<uint8_t>(i * 31 + (i >> 7) * 17 + (i >> 13));
    }
    ~Image() { av_freep(&planes[0]); }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    int width, height;
    AVPixelFormat format;
    uint8_t *planes[4] = {};
    int strides[4] = {};
    int size = 0;
};

SwsContext *converter(const Image &source, const Image &target, int flags, int threads)
{
    SwsContext *context = sws_alloc_context();
    if (context == nullptr)
        return nullptr;
    av_opt_set_int(context, "srcw", source.width, 0);
    av_opt_set_int(context, "srch", source.height, 0);
    av_opt_set_int(context, "src_format", source.format, 0);
    av_opt_set_int(context, "dstw", target.width, 0);
    av_opt_set_int(context, "dsth", target.height, 0);
    av_opt_set_int(context, "dst_format", target.format, 0);
    av_opt_set_int(context, "sws_flags", flags, 0);
    av_opt_set_int(context, "threads", threads, 0);
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        return nullptr;
    }
    return context;
}

bool samePicture(const Image &a, const Image &b)
{
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(a.format);
    for (int plane = 0; plane < 4 && a.planes[plane] != nullptr; ++plane) {
        const bool chroma = plane > 0 && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB);
        const int rows = chroma ? AV_CEIL_RSHIFT(a.height, descriptor->log2_chroma_h) : a.height;
        const int bytes = av_image_get_linesize(a.format, a.width, plane);
        for (int row = 0; row < rows; ++row)
            if (std::memcmp(a.planes[plane] + row * a.strides[plane], b.planes[plane] + row * b.strides[plane],
                            bytes) != 0)
                return false;
    }
    return true;
}

struct ScaleCase {
    const char *name;
    int sourceWidth, sourceHeight;
    AVPixelFormat sourceFormat;
    int targetWidth, targetHeight;
    AVPixelFormat targetFormat;
    int flags;
};

class PictureScalerMatches : public testing::TestWithParam<ScaleCase> {};

// Gives every byte of the picture new content, different for each `round`.
void refill(Image &image, int round)
{
    for (int i = 0; i < image.size; ++i)
        image.planes[0][i] = static_cast<uint8_t>(i * (31 + 2 * round) + (i >> 7) * (17 + round) + (i >> 13));
}

// The threads split the picture into bands; no band edge may show. The
// pictures are tied once and converted again as their content changes, as a
// movie's frames pass through them.
TEST_P(PictureScalerMatches, ThreadedConversionGivesTheSingleThreadedPicture)
{
    const ScaleCase &c = GetParam();
    Image source(c.sourceWidth, c.sourceHeight, c.sourceFormat);
    Image expected(c.targetWidth, c.targetHeight, c.targetFormat);
    Image actual(c.targetWidth, c.targetHeight, c.targetFormat);
    ASSERT_GT(source.size, 0);
    ASSERT_GT(expected.size, 0);
    ASSERT_GT(actual.size, 0);
    std::memset(actual.planes[0], 0, actual.size);

    SwsContext *single = converter(source, expected, c.flags, 1);
    SwsContext *threaded = converter(source, actual, c.flags, 4);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(threaded, nullptr);

    PictureScaler scaler;
    scaler.adopt(ffmpeg::SwsPtr(threaded));
    ASSERT_TRUE(scaler.bind(source.planes, source.strides, source.width, source.height, source.format, actual.planes,
                            actual.strides, actual.width, actual.height, actual.format));
    for (int round = 0; round < 3; ++round) {
        if (round > 0)
            refill(source, round);
        EXPECT_EQ(sws_scale(single, source.planes, source.strides, 0, source.height, expected.planes, expected.strides),
                  c.targetHeight);
        EXPECT_EQ(scaler.scale(), c.targetHeight);
        EXPECT_TRUE(samePicture(expected, actual)) << "round " << round;
    }
    sws_freeContext(single);
}

constexpr int kFastBilinear = SWS_FAST_BILINEAR | SWS_ACCURATE_RND;
constexpr int kBicubic = SWS_BICUBIC | SWS_ACCURATE_RND;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , PictureScalerMatches,
    testing::Values(
        ScaleCase{"RgbToYuv", 320, 240, AV_PIX_FMT_RGB24, 320, 240, AV_PIX_FMT_YUV420P, kFastBilinear},
        ScaleCase{"RgbToYuvOneLarger", 321, 241, AV_PIX_FMT_RGB24, 322, 242, AV_PIX_FMT_YUV420P, kFastBilinear},
        ScaleCase{"RgbToYuvHalved", 640, 360, AV_PIX_FMT_RGB24, 320, 180, AV_PIX_FMT_YUV420P, kBicubic},
        ScaleCase{"YuvToRgb", 322, 242, AV_PIX_FMT_YUV420P, 322, 242, AV_PIX_FMT_RGB24, kFastBilinear}),
    [](const testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(PictureScaler, ScalesNothingBeforeItIsBoundOrAfterItIsReset)
{
    Image source(64, 48, AV_PIX_FMT_RGB24);
    Image target(64, 48, AV_PIX_FMT_YUV420P);
    SwsContext *context = converter(source, target, kFastBilinear, 4);
    ASSERT_NE(context, nullptr);
    PictureScaler scaler;
    EXPECT_FALSE(scaler.bind(source.planes, source.strides, 64, 48, AV_PIX_FMT_RGB24, target.planes, target.strides, 64,
                             48, AV_PIX_FMT_YUV420P));  // no context yet
    EXPECT_LT(scaler.scale(), 0);
    scaler.adopt(ffmpeg::SwsPtr(context));
    EXPECT_LT(scaler.scale(), 0);
    ASSERT_TRUE(scaler.bind(source.planes, source.strides, 64, 48, AV_PIX_FMT_RGB24, target.planes, target.strides, 64,
                            48, AV_PIX_FMT_YUV420P));
    EXPECT_EQ(scaler.scale(), 48);
    scaler.reset();
    EXPECT_EQ(scaler.context(), nullptr);
    EXPECT_LT(scaler.scale(), 0);
}

// A context tied to one pair of pictures can be tied to another (a frame of
// another size comes with a copy of its own), and converts that one after.
TEST(PictureScaler, TiedAnewConvertsTheNewPictures)
{
    Image first(64, 48, AV_PIX_FMT_RGB24);
    Image second(64, 48, AV_PIX_FMT_RGB24);
    refill(second, 5);
    Image expected(64, 48, AV_PIX_FMT_YUV420P);
    Image actual(64, 48, AV_PIX_FMT_YUV420P);
    SwsContext *single = converter(second, expected, kFastBilinear, 1);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(sws_scale(single, second.planes, second.strides, 0, 48, expected.planes, expected.strides), 48);

    PictureScaler scaler;
    scaler.adopt(ffmpeg::SwsPtr(converter(first, actual, kFastBilinear, 2)));
    ASSERT_TRUE(scaler.bind(first.planes, first.strides, 64, 48, AV_PIX_FMT_RGB24, actual.planes, actual.strides, 64,
                            48, AV_PIX_FMT_YUV420P));
    EXPECT_EQ(scaler.scale(), 48);
    EXPECT_FALSE(samePicture(expected, actual));
    ASSERT_TRUE(scaler.bind(second.planes, second.strides, 64, 48, AV_PIX_FMT_RGB24, actual.planes, actual.strides, 64,
                            48, AV_PIX_FMT_YUV420P));
    EXPECT_EQ(scaler.scale(), 48);
    EXPECT_TRUE(samePicture(expected, actual));
    sws_freeContext(single);
}

}  // namespace

/*
 * Checks that PictureScaler, given a four-thread SwsContext, gives byte for byte the picture a
 * one-thread context gives through sws_scale. Pictures are described once and converted again
 * after their bytes change in place. Image allocates one aligned block for all planes and fills it
 * with a pattern. converter builds a context from AVOptions. samePicture compares only each row's
 * visible bytes, not the stride padding. Further tests cover the negative results when a context
 * or a described picture is missing, and one context serving several picture pairs in any order.
 */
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
#include <vector>

namespace {

// An image of libavutil's, filled with a pattern that no two rows share.
struct Image {
    Image(int width, int height, AVPixelFormat format) : width(width), height(height), format(format)
    {
        // av_image_alloc puts every plane in one block that starts at planes[0], so filling size
        // bytes from there covers all planes. For example, byte 128 gets (3968 + 17) mod 256 =
        // 145.
        size = av_image_alloc(planes, strides, width, height, format, 16);
        if (size > 0)
            for (int i = 0; i < size; ++i)
                planes[0][i] = static_cast<uint8_t>(i * 31 + (i >> 7) * 17 + (i >> 13));
    }
    // Freeing planes[0] frees the whole block; the other plane pointers point into it.
    ~Image() { av_freep(&planes[0]); }
    // A copy would free the same block twice.
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    int width, height;
    AVPixelFormat format;
    // Planes the format lacks stay null, which is where samePicture stops.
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
    // A context that fails to initialise is freed here, so callers free only the ones returned.
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        return nullptr;
    }
    return context;
}

bool samePicture(const Image &a, const Image &b)
{
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(a.format);
    // YUV420P has three planes and RGB24 one.
    for (int plane = 0; plane < 4 && a.planes[plane] != nullptr; ++plane) {
        // Only the non-RGB planes after the first are chroma, so only they have fewer rows. For
        // YUV420P of height 241, log2_chroma_h is 1 and AV_CEIL_RSHIFT gives 121 rows.
        const bool chroma = plane > 0 && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB);
        const int rows = chroma ? AV_CEIL_RSHIFT(a.height, descriptor->log2_chroma_h) : a.height;
        // The visible width in bytes, not the stride, so alignment padding never counts. RGB24 of
        // width 321 gives 963.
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
    // Round 0 repeats the constructor's pattern; round 1 uses i * 33 + (i >> 7) * 18 + (i >> 13).
    for (int i = 0; i < image.size; ++i)
        image.planes[0][i] = static_cast<uint8_t>(i * (31 + 2 * round) + (i >> 7) * (17 + round) + (i >> 13));
}

ScalerPicture described(const Image &image)
{
    ScalerPicture picture;
    // EXPECT, not ASSERT, since gtest's fatal assertions need a function that returns void.
    EXPECT_TRUE(picture.describe(image.planes, image.strides, image.width, image.height, image.format));
    return picture;
}

// The threads split the picture into bands; no band edge may show. The
// pictures are described once and converted again as their content changes,
// as a movie's frames pass through them.
TEST_P(PictureScalerMatches, ThreadedConversionGivesTheSingleThreadedPicture)
{
    const ScaleCase &c = GetParam();
    Image source(c.sourceWidth, c.sourceHeight, c.sourceFormat);
    Image expected(c.targetWidth, c.targetHeight, c.targetFormat);
    Image actual(c.targetWidth, c.targetHeight, c.targetFormat);
    // A size of 0 or less means the allocation failed.
    ASSERT_GT(source.size, 0);
    ASSERT_GT(expected.size, 0);
    ASSERT_GT(actual.size, 0);
    // Any band the threaded conversion leaves unwritten stays zero and differs from the expected
    // picture.
    std::memset(actual.planes[0], 0, actual.size);

    // The two contexts differ only in their thread count.
    SwsContext *single = converter(source, expected, c.flags, 1);
    SwsContext *threaded = converter(source, actual, c.flags, 4);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(threaded, nullptr);

    PictureScaler scaler;
    // The scaler takes the threaded context; only single is freed at the end.
    scaler.adopt(ffmpeg::SwsPtr(threaded));
    // refill changes bytes without moving planes, so these descriptions stay valid for every
    // round.
    const ScalerPicture from = described(source);
    const ScalerPicture into = described(actual);
    for (int round = 0; round < 3; ++round) {
        if (round > 0)
            refill(source, round);
        // sws_scale returns the height of the slice it wrote, here the whole target.
        EXPECT_EQ(sws_scale(single, source.planes, source.strides, 0, source.height, expected.planes, expected.strides),
                  c.targetHeight);
        EXPECT_EQ(scaler.scale(from, into), c.targetHeight);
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

TEST(PictureScaler, ScalesNothingWithoutAContextOrADescribedPicture)
{
    Image source(64, 48, AV_PIX_FMT_RGB24);
    Image target(64, 48, AV_PIX_FMT_YUV420P);
    SwsContext *context = converter(source, target, kFastBilinear, 4);
    ASSERT_NE(context, nullptr);
    const ScalerPicture from = described(source);
    const ScalerPicture into = described(target);
    PictureScaler scaler;
    // Every scale below without a context or with an undescribed picture gives a negative result.
    EXPECT_LT(scaler.scale(from, into), 0);  // no context yet
    scaler.adopt(ffmpeg::SwsPtr(context));
    EXPECT_EQ(scaler.scale(from, into), 48);
    EXPECT_LT(scaler.scale(ScalerPicture(), into), 0);
    EXPECT_LT(scaler.scale(from, ScalerPicture()), 0);

    // A picture that isn't there can't be described.
    uint8_t *const noPlanes[4] = {};
    ScalerPicture missing;
    // Null planes make describe fail, leaving missing undescribed.
    EXPECT_FALSE(missing.describe(noPlanes, target.strides, 64, 48, AV_PIX_FMT_YUV420P));
    EXPECT_LT(scaler.scale(from, missing), 0);

    scaler.reset();
    EXPECT_EQ(scaler.context(), nullptr);
    EXPECT_LT(scaler.scale(from, into), 0);
}

// One context serves every pair of pictures of its sizes and formats, taken
// in any order: each conversion gives what a context of its own would.
TEST(PictureScaler, OneContextConvertsEachPairItIsGiven)
{
    constexpr int kPairs = 3;
    Image sources[kPairs] = {{96, 64, AV_PIX_FMT_RGB24}, {96, 64, AV_PIX_FMT_RGB24}, {96, 64, AV_PIX_FMT_RGB24}};
    Image expected[kPairs] = {{96, 64, AV_PIX_FMT_YUV420P}, {96, 64, AV_PIX_FMT_YUV420P}, {96, 64, AV_PIX_FMT_YUV420P}};
    Image actual[kPairs] = {{96, 64, AV_PIX_FMT_YUV420P}, {96, 64, AV_PIX_FMT_YUV420P}, {96, 64, AV_PIX_FMT_YUV420P}};
    SwsContext *single = converter(sources[0], expected[0], kBicubic, 1);
    ASSERT_NE(single, nullptr);
    PictureScaler scaler;
    // Built from the first pair, but every pair has the same sizes and formats.
    scaler.adopt(ffmpeg::SwsPtr(converter(sources[0], actual[0], kBicubic, 3)));
    ASSERT_NE(scaler.context(), nullptr);

    std::vector<ScalerPicture> from, into;
    for (int pair = 0; pair < kPairs; ++pair) {
        refill(sources[pair], pair + 1);
        from.push_back(described(sources[pair]));
        into.push_back(described(actual[pair]));
    }
    // Visiting pairs out of order and more than once shows any state the context keeps from the
    // pair before.
    for (const int pair : {0, 2, 1, 2, 0}) {
        // pair + 7 differs from the pair + 1 fill, so the bytes change after describing.
        refill(sources[pair], pair + 7);
        EXPECT_EQ(sws_scale(single, sources[pair].planes, sources[pair].strides, 0, 64, expected[pair].planes,
                            expected[pair].strides),
                  64);
        EXPECT_EQ(scaler.scale(from[pair], into[pair]), 64);
        EXPECT_TRUE(samePicture(expected[pair], actual[pair])) << "pair " << pair;
    }
    // A source converted into the target of another pair.
    EXPECT_EQ(scaler.scale(from[1], into[0]), 64);
    EXPECT_TRUE(samePicture(expected[1], actual[0]));
    sws_freeContext(single);
}

}  // namespace

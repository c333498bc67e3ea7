/*
 * Checks tolv_picture_copy_i420 on pairs of I420 images of different sizes. In every plane, the
 * destination should receive source samples over the overlapping top-left area and keep its own
 * fill value everywhere else. Source samples depend on plane and position, and the source's row
 * padding holds 0xEE, so copying with the wrong stride, plane or offset shows up as a mismatch.
 * Chroma plane sizes are half the luma size rounded up, so a 101x61 image has 51x31 chroma planes.
 */
#include "tolv_picture.h"

#include "engine/CodecPointers.h"

#include <gtest/gtest.h>

namespace {

using tolvcodec::PicturePtr;

unsigned planeWidth(const vpx_image_t &image, int plane)
{
    // (d_w + 1) / 2 rounds half widths up, so an odd luma width still gets a chroma column for its
    // last pixel.
    return plane == 0 ? image.d_w : (image.d_w + 1) / 2;
}
unsigned planeHeight(const vpx_image_t &image, int plane)
{
    return plane == 0 ? image.d_h : (image.d_h + 1) / 2;
}
uint8_t &sample(vpx_image_t &image, int plane, unsigned x, unsigned y)
{
    // Rows are stride bytes apart, so each sample sits at y * stride + x and never at y * width +
    // x.
    return image.planes[plane][size_t(y) * image.stride[plane] + x];
}

// An I420 image whose samples name their plane and position; the rows are
// padded to a stride of 64 with bytes that must never be copied.
PicturePtr patternImage(unsigned width, unsigned height)
{
    // The last vpx_img_alloc argument is the row alignment, so rows can be wider than the visible
    // width. The loop below fills the whole stride, and only columns past the plane width get
    // 0xEE.
    PicturePtr image(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, width, height, 64));
    for (int plane = 0; plane < 3; ++plane)
        for (unsigned y = 0; y < planeHeight(*image, plane); ++y)
            for (unsigned x = 0; x < unsigned(image->stride[plane]); ++x)
                sample(*image, plane, x, y) =
                    x < planeWidth(*image, plane) ? uint8_t(plane * 80 + x * 3 + y * 7) : 0xEE;
    return image;
}

PicturePtr filledImage(unsigned width, unsigned height, uint8_t value)
{
    // Only visible samples are set, so the destination's padding is never compared.
    PicturePtr image(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, width, height, 16));
    for (int plane = 0; plane < 3; ++plane)
        for (unsigned y = 0; y < planeHeight(*image, plane); ++y)
            for (unsigned x = 0; x < planeWidth(*image, plane); ++x)
                sample(*image, plane, x, y) = value;
    return image;
}

struct CopyCase {
    unsigned sourceWidth, sourceHeight;
    unsigned destinationWidth, destinationHeight;
};

void PrintTo(const CopyCase &c, std::ostream *os)
{
    *os << c.sourceWidth << "x" << c.sourceHeight << " into " << c.destinationWidth << "x" << c.destinationHeight;
}

class PictureCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(PictureCopy, CopiesTheCommonAreaAndLeavesTheRestOfTheDestination)
{
    const CopyCase &c = GetParam();
    PicturePtr source = patternImage(c.sourceWidth, c.sourceHeight);
    PicturePtr destination = filledImage(c.destinationWidth, c.destinationHeight, 0x11);
    tolv_picture_copy_i420(source.get(), destination.get());

    for (int plane = 0; plane < 3; ++plane) {
        // The common area is computed per plane from that plane's own size. For 40x200 into
        // 160x120, the luma overlap is 40x120 and the chroma overlap is 20x60.
        const unsigned commonWidth = std::min(planeWidth(*source, plane), planeWidth(*destination, plane));
        const unsigned commonHeight = std::min(planeHeight(*source, plane), planeHeight(*destination, plane));
        int wrong = 0;
        for (unsigned y = 0; y < planeHeight(*destination, plane); ++y) {
            for (unsigned x = 0; x < planeWidth(*destination, plane); ++x) {
                // Outside the overlap the destination must still hold 0x11. For 200x150 into
                // 160x120 every destination sample comes from the source.
                const uint8_t expected = x < commonWidth && y < commonHeight ? sample(*source, plane, x, y) : 0x11;
                // Mismatches are counted rather than checked one by one, so a wrong plane gives
                // one failure line instead of thousands.
                wrong += sample(*destination, plane, x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "plane " << plane;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, PictureCopy,
                         testing::Values(CopyCase{160, 120, 160, 120}, CopyCase{100, 60, 160, 120},
                                         CopyCase{101, 61, 160, 120}, CopyCase{200, 150, 160, 120},
                                         CopyCase{40, 200, 160, 120}));
// clang-format on

}  // namespace

/*
 * Checks the test helper I420Picture. Its conversion to packed RGB24 must match limited-range
 * BT.601 within 2 per channel for black, white, grey and three pure colours, and a copy into a
 * libvpx image and back must keep all three planes unchanged at an odd size.
 */
#include "support/I420Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// One YUV triple with the RGB it should turn into.
struct ColourCase {
    uint8_t y, u, v;
    uint8_t r, g, b;
};

// Names each case by its YUV values in test output.
void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << "Y" << int(c.y) << " U" << int(c.u) << " V" << int(c.v);
}

class I420ToRgb : public testing::TestWithParam<ColourCase> {};

TEST_P(I420ToRgb, UsesLimitedRangeBt601)
{
    const ColourCase &c = GetParam();
    // A 2x2 picture has four luma samples and one chroma sample per plane, so every pixel gets the
    // same colour.
    I420Picture picture(2, 2);
    picture.y.assign(4, c.y);
    picture.u.assign(1, c.u);
    picture.v.assign(1, c.v);
    const std::vector<uint8_t> rgb = picture.toRgb24();
    // Four pixels of 3 bytes each give 12 bytes. The checks below read the last pixel.
    ASSERT_EQ(rgb.size(), 12u);
    EXPECT_LE(std::abs(rgb[9] - c.r), 2);
    EXPECT_LE(std::abs(rgb[10] - c.g), 2);
    EXPECT_LE(std::abs(rgb[11] - c.b), 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Colours, I420ToRgb,
                         testing::Values(ColourCase{16, 128, 128, 0, 0, 0}, ColourCase{235, 128, 128, 255, 255, 255},
                                         ColourCase{126, 128, 128, 128, 128, 128},
                                         ColourCase{81, 90, 240, 255, 0, 0}, ColourCase{145, 54, 34, 0, 255, 0},
                                         ColourCase{41, 240, 110, 0, 0, 255}));
// clang-format on

TEST(I420Picture, GoesThroughAnImageAndBackUnchanged)
{
    // Odd width and height, so the chroma planes can't cover the luma exactly.
    I420Picture picture(5, 3);
    for (size_t i = 0; i < picture.y.size(); ++i)
        picture.y[i] = uint8_t(i * 11);
    for (size_t i = 0; i < picture.u.size(); ++i)
        picture.u[i] = uint8_t(100 + i), picture.v[i] = uint8_t(200 + i);
    // With 32-byte alignment, each row is wider than 5 pixels, so the round trip fails unless both
    // copies follow the image's stride.
    vpx_image_t *image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, 5, 3, 32);
    picture.copyToImage(*image);
    const I420Picture back = I420Picture::fromImage(*image);
    vpx_img_free(image);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.y, picture.y);
    EXPECT_EQ(back.u, picture.u);
    EXPECT_EQ(back.v, picture.v);
}

}  // namespace

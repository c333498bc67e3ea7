/*
 * Checks copyArgbToRgb24, which turns a width x height ARGB picture with any source row stride
 * into packed RGB24. The alpha byte of each pixel is dropped and the rows follow each other with
 * no gap. No byte after width * 3 * height is written. Source padding holds its own value, so
 * copying any of it would show in the frame.
 */
#include "import/ArgbToRgb24.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

constexpr uint8_t kPadding = 0xEE;
// Fill of the guard bytes after the frame; they must still hold it after the copy.
constexpr uint8_t kUntouched = 0x55;

// Pixel (x, y) as A, R, G, B bytes that tell every byte apart.
std::vector<uint8_t> argbPicture(int width, int height, size_t bytesPerRow)
{
    // Every row, the last included, is a full stride long, and the bytes past width * 4 stay at
    // kPadding.
    std::vector<uint8_t> picture(bytesPerRow * static_cast<size_t>(height), kPadding);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t *pixel = &picture[static_cast<size_t>(y) * bytesPerRow + static_cast<size_t>(x) * 4];
            // In these cases base reaches at most 16 * 2 + 4 * 4 = 48, so colour bytes stay far
            // below the alpha 0xA0 and the padding 0xEE. Pixel (1, 2) gives 37, 38 and 39.
            const auto base = static_cast<uint8_t>(16 * y + 4 * x);
            pixel[0] = 0xA0;  // alpha
            pixel[1] = static_cast<uint8_t>(base + 1);
            pixel[2] = static_cast<uint8_t>(base + 2);
            pixel[3] = static_cast<uint8_t>(base + 3);
        }
    }
    return picture;
}

struct Rgb24CopyCase {
    const char *name;
    int width;
    int height;
    // At least width * 4. It equals width * 4 in UnpaddedRows and is 0 in EmptyPicture, where the
    // frame must be left as it is.
    size_t sourceBytesPerRow;
};

void PrintTo(const Rgb24CopyCase &c, std::ostream *os)
{
    *os << c.name;
}

class CopyArgbToRgb24 : public testing::TestWithParam<Rgb24CopyCase> {};

TEST_P(CopyArgbToRgb24, DropsAlphaAndPacksRowsWithoutGaps)
{
    const Rgb24CopyCase &c = GetParam();
    const std::vector<uint8_t> source = argbPicture(c.width, c.height, c.sourceBytesPerRow);
    const size_t frameBytes = static_cast<size_t>(c.width) * 3 * static_cast<size_t>(c.height);
    std::vector<uint8_t> frame(frameBytes + 8, kUntouched);  // 8 guard bytes after the frame

    copyArgbToRgb24(source.data(), c.sourceBytesPerRow, c.width, c.height, frame.data());

    std::vector<uint8_t> expected;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const auto base = static_cast<uint8_t>(16 * y + 4 * x);
            expected.insert(expected.end(), {static_cast<uint8_t>(base + 1), static_cast<uint8_t>(base + 2),
                                             static_cast<uint8_t>(base + 3)});
        }
    }
    // Appending the untouched guard bytes lets the single comparison also catch a write past the
    // frame. For EmptyPicture the expected vector is just those 8 bytes.
    expected.resize(frameBytes + 8, kUntouched);
    EXPECT_EQ(frame, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, CopyArgbToRgb24,
                         testing::Values(Rgb24CopyCase{"UnpaddedRows", 3, 2, 12},
                                         Rgb24CopyCase{"RowsPaddedTo16Bytes", 3, 2, 16},
                                         Rgb24CopyCase{"RowsPaddedTo64Bytes", 5, 3, 64},
                                         Rgb24CopyCase{"SingleColumn", 1, 4, 16},
                                         Rgb24CopyCase{"EmptyPicture", 0, 0, 0}),
                         [](const testing::TestParamInfo<Rgb24CopyCase> &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

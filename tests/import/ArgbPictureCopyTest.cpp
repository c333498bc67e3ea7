/*
 * Checks copyArgbPicture, which fills a fixed 6 x 4 RGB24 frame from an ARGB source of any size
 * and row stride. The part that the source and the frame share is copied with the first byte of
 * each source pixel dropped. Every other frame pixel is set to black, even where the frame already
 * held bytes. A null source leaves the whole frame black.
 */
#include "import/ArgbPictureCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace {

struct ArgbCopyCase {
    const char *name;
    int sourceWidth;
    int sourceHeight;
    // Bytes from one source row to the next. In every case this is at least four times
    // sourceWidth, e.g. 32 for a width of 6.
    size_t bytesPerRow;
};

void PrintTo(const ArgbCopyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ArgbPictureCopy : public testing::TestWithParam<ArgbCopyCase> {};

// The frame is 6 x 4. The source is allocated to its exact size, so a read
// beyond it is a read beyond the allocation.
TEST_P(ArgbPictureCopy, CopiesTheSharedPartAndBlacksTheRest)
{
    const ArgbCopyCase &c = GetParam();
    constexpr int kWidth = 6;
    constexpr int kHeight = 4;
    // The last row ends at its last pixel, with no padding. SameSize needs 3 * 32 + 24 = 120
    // bytes, so reading a full stride on the last row goes past the vector.
    std::vector<uint8_t> argb((c.sourceHeight - 1) * c.bytesPerRow + c.sourceWidth * 4);
    for (int y = 0; y < c.sourceHeight; ++y)
        for (int x = 0; x < c.sourceWidth; ++x) {
            uint8_t *pixel = argb.data() + y * c.bytesPerRow + 4 * x;
            pixel[0] = 0xFF;
            // Bytes 1 to 3 differ by position, so a shifted or swapped read fails: pixel (2, 1)
            // holds 22, 21 and 103.
            pixel[1] = uint8_t(10 * x + y + 1);
            pixel[2] = uint8_t(20 * y + 1);
            pixel[3] = uint8_t(x + y + 100);
        }
    std::vector<uint8_t> frame(kWidth * kHeight * 3, 0x55);  // left from an earlier picture

    copyArgbPicture(argb.data(), c.bytesPerRow, c.sourceWidth, c.sourceHeight, frame.data(), kWidth, kHeight);

    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t *got = frame.data() + (y * kWidth + x) * 3;
            // Narrower covers only x < 3, so columns 3 to 5 must come out 0.
            const bool covered = x < c.sourceWidth && y < c.sourceHeight;
            EXPECT_EQ(got[0], covered ? uint8_t(10 * x + y + 1) : 0) << x << ", " << y;
            EXPECT_EQ(got[1], covered ? uint8_t(20 * y + 1) : 0) << x << ", " << y;
            EXPECT_EQ(got[2], covered ? uint8_t(x + y + 100) : 0) << x << ", " << y;
        }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, ArgbPictureCopy,
                         testing::Values(ArgbCopyCase{"SameSize", 6, 4, 32}, ArgbCopyCase{"Larger", 9, 7, 36},
                                         ArgbCopyCase{"Narrower", 3, 4, 16}, ArgbCopyCase{"Shorter", 6, 2, 24},
                                         ArgbCopyCase{"SmallerBothWays", 2, 1, 8}),
                         [](const testing::TestParamInfo<ArgbCopyCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(ArgbPictureCopyWithoutSource, LeavesABlackFrame)
{
    std::vector<uint8_t> frame(2 * 2 * 3, 0x55);
    // A null source with stride 0 must still clear all 12 bytes that held 0x55.
    copyArgbPicture(nullptr, 0, 2, 2, frame.data(), 2, 2);
    EXPECT_EQ(frame, std::vector<uint8_t>(12, 0));
}

}  // namespace

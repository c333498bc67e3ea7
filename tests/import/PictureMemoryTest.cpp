#include "import/PictureMemory.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct PictureCase {
    double width;
    double height;
    bool held;
};

class PictureMemory : public testing::TestWithParam<PictureCase> {};

// A picture is held while its 32-bit pixels fit in what an int counts: the
// largest the encoder takes, and far wider or taller ones, are; no side is
// refused for itself, only for the bytes it comes to.
TEST_P(PictureMemory, HoldsAPictureWhoseBytesAnIntCounts)
{
    const PictureCase &c = GetParam();
    EXPECT_EQ(isPictureHeldInMemory(c.width, c.height), c.held);
    EXPECT_EQ(isPictureHeldInMemory(c.height, c.width), c.held);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , PictureMemory,
    testing::Values(PictureCase{0, 0, true}, PictureCase{1, 1, true},
                    PictureCase{16382, 16382, true},       // the encoder's largest
                    PictureCase{16384, 2, true}, PictureCase{100000, 100, true},
                    PictureCase{23170, 23170, true},       // 2,147,395,600 bytes
                    PictureCase{23171, 23171, false},      // 2,147,580,964 bytes
                    PictureCase{536870911, 1, true},       // a row of 2,147,483,644 bytes
                    PictureCase{536870912, 1, false},      // a row of 2^31 bytes
                    PictureCase{1e300, 0, false},
                    PictureCase{-1, 10, false}, PictureCase{kNaN, 10, false}, PictureCase{kInfinity, 0, false}));
// clang-format on

}  // namespace

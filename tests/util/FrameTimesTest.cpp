#include "util/FrameTimes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Each picture comes strictly after the one before, from 0 on: a time that
// is not later than the one given before becomes one unit after it. Both
// importers, and the QuickTime layer's movie times, give their pictures so.
TEST(FrameTimesTest, EachPictureComesAfterTheOneBefore)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const struct {
        const char *name;
        std::vector<int64_t> own, given;
    } cases[] = {
        {"increasing times are kept", {0, 40, 80}, {0, 40, 80}},
        {"before 0 comes at 0", {-500, 40}, {0, 40}},
        {"a repeat or a jump back comes just after", {0, 40, 40, 10, 120}, {0, 40, 41, 42, 120}},
        {"held at the limit", {kMax - 1, kMax - 1, 5}, {kMax - 1, kMax, kMax}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FrameTimes times;
        EXPECT_FALSE(times.started());
        for (size_t i = 0; i < c.own.size(); ++i)
            EXPECT_EQ(times.next(c.own[i]), c.given[i]) << "picture " << i;
        EXPECT_TRUE(times.started());
    }
}

}  // namespace

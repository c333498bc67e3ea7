#include "import/QuickTimeSession.h"

#include "platform/quicktime/QtToolbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The flag is the process's for the rest of its run, so the case runs in a
// process of its own, which has never entered QuickTime, however often and
// in whatever order the cases of this program run.
TEST(QuickTimeSession, EnteringMarksQuickTimeAvailableForTheRestOfTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            EXPECT_FALSE(isQuickTimeAvailable());
            const int entered = qt::moviesEntered();

            EXPECT_EQ(enterQuickTime(), qt::noErr);
            EXPECT_TRUE(isQuickTimeAvailable());
            EXPECT_EQ(qt::moviesEntered(), entered + 1);

            exitQuickTime();
            EXPECT_TRUE(isQuickTimeAvailable());
            EXPECT_EQ(qt::moviesEntered(), entered);
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

#include "import/QuickTimeSession.h"

#include "platform/quicktime/QtToolbox.h"

#include <gtest/gtest.h>

namespace {

// Nothing else in this program enters QuickTime, so the flag starts clear.
TEST(QuickTimeSession, EnteringMarksQuickTimeAvailableForTheRestOfTheRun)
{
    EXPECT_FALSE(isQuickTimeAvailable());
    const int entered = qt::moviesEntered();

    EXPECT_EQ(enterQuickTime(), qt::noErr);
    EXPECT_TRUE(isQuickTimeAvailable());
    EXPECT_EQ(qt::moviesEntered(), entered + 1);

    exitQuickTime();
    EXPECT_TRUE(isQuickTimeAvailable());
    EXPECT_EQ(qt::moviesEntered(), entered);
}

}  // namespace

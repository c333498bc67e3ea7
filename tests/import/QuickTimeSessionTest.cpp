#include "import/QuickTimeSession.h"

#include "platform/quicktime/QtToolbox.h"

#include <gtest/gtest.h>

namespace {

// Nothing else in this program enters QuickTime, so the flag starts clear
// the first time the test runs; when the run repeats it, the flag stays set.
TEST(QuickTimeSession, EnteringMarksQuickTimeAvailableForTheRestOfTheRun)
{
    static bool enteredBefore = false;
    if (!enteredBefore) {
        EXPECT_FALSE(isQuickTimeAvailable());
    }
    enteredBefore = true;
    const int entered = qt::moviesEntered();

    EXPECT_EQ(enterQuickTime(), qt::noErr);
    EXPECT_TRUE(isQuickTimeAvailable());
    EXPECT_EQ(qt::moviesEntered(), entered + 1);

    exitQuickTime();
    EXPECT_TRUE(isQuickTimeAvailable());
    EXPECT_EQ(qt::moviesEntered(), entered);
}

}  // namespace

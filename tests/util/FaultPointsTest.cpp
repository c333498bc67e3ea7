/*
 * Checks the fault points: a named point is armed to fail chosen calls, hit asks it on each call,
 * and an installed hook answers instead for every point until it is removed.
 */
#include "support/FaultArming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FaultPointsTest : public testing::Test {
protected:
    // Disarms every point after each case, so no setting reaches the next case.
    void TearDown() override { faults::disarmAll(); }
};

TEST_F(FaultPointsTest, AnUnarmedPointNeverFails)
{
    faults::arm("other");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(faults::hit("point"));
}

TEST_F(FaultPointsTest, FailsTheChosenCallsOnly)
{
    // As the expected calls show, the first two calls pass, the next two fail, and later ones pass
    // again.
    faults::arm("point", 2, 2);
    const bool expected[] = {false, false, true, true, false, false};
    for (bool fails : expected)
        EXPECT_EQ(faults::hit("point"), fails);
}

TEST_F(FaultPointsTest, ANegativeCountFailsForEverUntilDisarmed)
{
    faults::arm("point", 0, -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(faults::hit("point"));
    faults::disarmAll();
    EXPECT_FALSE(faults::hit("point"));
}

TEST_F(FaultPointsTest, ArmingAgainReplacesTheSetting)
{
    faults::arm("point", 0, -1);
    // The later setting alone counts: one call passes, one fails, then none fails.
    faults::arm("point", 1, 1);
    EXPECT_FALSE(faults::hit("point"));
    EXPECT_TRUE(faults::hit("point"));
    EXPECT_FALSE(faults::hit("point"));
}

// The program's points ask whatever hook is installed, by their names, and
// fail nothing once it is removed.
TEST_F(FaultPointsTest, PointsAskTheInstalledHookUntilItIsRemoved)
{
    // Static so that the lambda, which captures nothing, can still record the names.
    static std::vector<std::string> asked;
    asked.clear();
    faults::installHook([](const char *point) {
        asked.push_back(point);
        // Only the second question is answered with a failure.
        return asked.size() == 2;
    });
    EXPECT_FALSE(faults::hit("first"));
    EXPECT_TRUE(faults::hit("second"));
    faults::installHook(nullptr);
    EXPECT_FALSE(faults::hit("third"));
    EXPECT_EQ(asked, (std::vector<std::string>{"first", "second"}));
}

}  // namespace

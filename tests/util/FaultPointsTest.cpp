#include "util/FaultPoints.h"

#include <gtest/gtest.h>

namespace {

class FaultPointsTest : public testing::Test {
protected:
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
    faults::arm("point", 1, 1);
    EXPECT_FALSE(faults::hit("point"));
    EXPECT_TRUE(faults::hit("point"));
    EXPECT_FALSE(faults::hit("point"));
}

}  // namespace

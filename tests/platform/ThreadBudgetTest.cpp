#include "platform/ffmpeg/ThreadBudget.h"

#include "util/UsableCores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace {

// Beside the encode's four threads: the video decoders take the cores those
// leave, at least two (a second thread is where nearly all the gain is) and
// at most four, and one thread on one core; the encode goes aside only when
// nothing else need take a core from its threads; the conversions get half
// the cores left beside them, at least one and at most four.
TEST(ThreadBudget, SharesTheCoresTheEncodeLeaves)
{
    struct BudgetCase {
        int cores;
        int decoderThreads;
        bool encodeAside;
        int converterThreads;
    };
    // clang-format off
    const BudgetCase cases[] = {
        { 1, 1, false, 1},
        { 2, 2, false, 1},
        { 4, 2, false, 1},
        { 5, 2, false, 1},
        { 6, 2, true,  1},
        { 7, 3, true,  1},
        { 8, 4, true,  2},
        {12, 4, true,  4},
        {64, 4, true,  4},
    };
    // clang-format on
    for (const BudgetCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.cores) + " cores");
        const ffmpeg::ThreadBudget budget = ffmpeg::threadBudgetForCores(c.cores);
        EXPECT_EQ(budget.decoderThreads, c.decoderThreads);
        EXPECT_EQ(budget.encodeAside, c.encodeAside);
        EXPECT_EQ(budget.converterThreads, c.converterThreads);
    }
}

// Run under `taskset -c 0-1` on a machine of many cores, the budget must be
// that of two cores, not of the machine's count, or the encoder's threads
// would crowd each other.
TEST(ThreadBudget, FollowsTheCoresTheProcessMayRunOn)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "needs two cores";
    int firstTwo[2] = {-1, -1};
    for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu)
        if (CPU_ISSET(cpu, &all))
            firstTwo[found++] = cpu;

    int seen = 0;
    ffmpeg::ThreadBudget budget;
    std::thread pinned([&] {
        cpu_set_t two;
        CPU_ZERO(&two);
        CPU_SET(firstTwo[0], &two);
        CPU_SET(firstTwo[1], &two);
        if (sched_setaffinity(0, sizeof two, &two) != 0)
            return;
        seen = usableCores();
        budget = ffmpeg::threadBudget();
    });
    pinned.join();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(budget.decoderThreads, 2);
    EXPECT_FALSE(budget.encodeAside);
    EXPECT_EQ(budget.converterThreads, 1);
}

// A chosen decoder count is held to what FFmpeg's decoders take (1 to 16).
TEST(ThreadBudget, AChosenBudgetHoldsUntilItIsForgotten)
{
    struct ChoiceCase {
        int chosenDecoderThreads;
        int decoderThreads;
    };
    for (const ChoiceCase &c : {ChoiceCase{5, 5}, ChoiceCase{0, 1}, ChoiceCase{40, 16}}) {
        SCOPED_TRACE(std::to_string(c.chosenDecoderThreads) + " decoder threads chosen");
        ffmpeg::chooseThreadBudget(ffmpeg::ThreadBudget{c.chosenDecoderThreads, false, 3});
        const ffmpeg::ThreadBudget chosen = ffmpeg::threadBudget();
        EXPECT_EQ(chosen.decoderThreads, c.decoderThreads);
        EXPECT_FALSE(chosen.encodeAside);
        EXPECT_EQ(chosen.converterThreads, 3);
    }
    ffmpeg::forgetThreadBudget();
    const ffmpeg::ThreadBudget byTheCores = ffmpeg::threadBudgetForCores(usableCores());
    const ffmpeg::ThreadBudget forgotten = ffmpeg::threadBudget();
    EXPECT_EQ(forgotten.decoderThreads, byTheCores.decoderThreads);
    EXPECT_EQ(forgotten.encodeAside, byTheCores.encodeAside);
    EXPECT_EQ(forgotten.converterThreads, byTheCores.converterThreads);
}

}  // namespace

#include "engine/PipelineSizing.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace {

// Run under `taskset -c 0-1` on a machine of many cores, the encoder must see
// two cores, not the machine's count, or its threads would crowd each other.
TEST(PipelineSizing, FollowsTheCoresTheProcessMayRunOn)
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
    PipelineSizing sizing;
    std::thread pinned([&] {
        cpu_set_t two;
        CPU_ZERO(&two);
        CPU_SET(firstTwo[0], &two);
        CPU_SET(firstTwo[1], &two);
        if (sched_setaffinity(0, sizeof two, &two) != 0)
            return;
        seen = usableCores();
        sizing = pipelineSizing();
    });
    pinned.join();
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(sizing.encodeAside);
    EXPECT_EQ(sizing.converterThreads, 1);
}

// The encode goes aside only when nothing else need take a core from its
// four threads; the conversions get half the cores left beside them.
TEST(PipelineSizing, TheEncodeGoesAsideOnlyWithACoreForEveryBusyThread)
{
    struct Case {
        int cores;
        bool encodeAside;
        int converterThreads;
    };
    for (const Case &c : {Case{1, false, 1}, Case{2, false, 1}, Case{4, false, 1}, Case{5, false, 1}, Case{6, true, 1},
                          Case{8, true, 2}, Case{12, true, 4}, Case{64, true, 4}}) {
        const PipelineSizing sizing = sizingForCores(c.cores);
        EXPECT_EQ(sizing.encodeAside, c.encodeAside) << c.cores << " cores";
        EXPECT_EQ(sizing.converterThreads, c.converterThreads) << c.cores << " cores";
    }
}

TEST(PipelineSizing, AChosenSizingHoldsUntilItIsForgotten)
{
    choosePipelineSizing(PipelineSizing{false, 3});
    EXPECT_FALSE(pipelineSizing().encodeAside);
    EXPECT_EQ(pipelineSizing().converterThreads, 3);
    forgetPipelineSizing();
    EXPECT_EQ(pipelineSizing().encodeAside, sizingForCores(usableCores()).encodeAside);
}

}  // namespace

// The child processes that the engine's tests run work in: what a child
// gives comes back whole, and a child that never ends, or ends without
// giving anything, fails the run with a message instead of hanging it.
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

namespace {

TEST(ChildProcessTest, AReportLongerThanThePipeHoldsComesBackWhole)
{
    const std::string report(1 << 20, 'r');
    const ChildRun run = inChildProcess([&] { return report; });
    ASSERT_TRUE(run.ended) << run.failure;
    EXPECT_EQ(run.report, report);
}

TEST(ChildProcessTest, WhatTheChildChangesStaysInTheChild)
{
    int value = 1;
    const ChildRun run = inChildProcess([&] {
        value = 2;
        return std::to_string(value);
    });
    ASSERT_TRUE(run.ended) << run.failure;
    EXPECT_EQ(run.report, "2");
    EXPECT_EQ(value, 1);
}

TEST(ChildProcessTest, AChildThatDoesNotEndOrGiveAReportFailsTheRun)
{
    const struct {
        const char *name;
        std::function<std::string()> body;
        std::chrono::seconds deadline;
        const char *failure;
    } cases[] = {
        {"waits for ever",
         [] {
             for (;;)
                 pause();
             return std::string();
         },
         std::chrono::seconds(1), "gave up waiting for the child process to end after 1 s; it was killed"},
        {"is ended by a signal",
         [] {
             raise(SIGTERM);
             return std::string("after the signal");
         },
         kWaitDeadline, "the child process was ended by signal 15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun run = inChildProcess(c.body, c.deadline);
        EXPECT_FALSE(run.ended);
        EXPECT_EQ(run.failure, c.failure);
        EXPECT_EQ(run.report, "");
    }
}

}  // namespace

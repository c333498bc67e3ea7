// Runs part of a test in a child process of its own: work that must not
// change the test program (a change of user, a namespace of its own, a limit
// on memory), or that could block or read without end. The child is waited
// for with the suite's deadline (Waiting.h); one that has not ended by then
// is killed, and the run fails with a message instead of hanging the test.
//
//   const ChildRun run = inChildProcess([&] { return std::to_string(list.load(path, jobs)); });
//   ASSERT_TRUE(run.ended) << run.failure;
//   EXPECT_EQ(run.report, "-2");
#pragma once

#include "Waiting.h"

#include <chrono>
#include <functional>
#include <string>

struct ChildRun {
    bool ended = false;   // `body` returned in the child, and `report` is all it gave
    std::string report;   // what `body` gave
    std::string failure;  // otherwise: how the child ended, or why it never ran
};

// Runs `body` in a forked child and hands back what it gave. Whatever the
// body changes stays in the child.
ChildRun inChildProcess(const std::function<std::string()> &body, std::chrono::seconds deadline = kWaitDeadline);

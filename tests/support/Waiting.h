// Waits that end on an event or a state, never on the clock alone. Each has a
// generous deadline, long enough for a loaded machine and a sanitizer build,
// after which the test fails with a message instead of hanging:
//
//   Latch loaded;
//   asset->loadValuesAsynchronously({"tracks"}, [&] { loaded.open(); });
//   ASSERT_TRUE(loaded.wait("the tracks to load"));
//
//   ASSERT_TRUE(waitUntil([&] { return !thread.IsRunning(); }, "the worker to return"));
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

// Far beyond what any wait of the suite needs, even under load.
constexpr std::chrono::seconds kWaitDeadline{120};

// Opened once, from any thread; waiters return as soon as it is.
class Latch {
public:
    void open()
    {
        std::lock_guard<std::mutex> guard(lock);
        isOpen = true;
        changed.notify_all();
    }
    bool opened() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return isOpen;
    }
    testing::AssertionResult wait(const std::string &what, std::chrono::seconds deadline = kWaitDeadline) const
    {
        std::unique_lock<std::mutex> guard(lock);
        if (changed.wait_for(guard, deadline, [this] { return isOpen; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "gave up waiting for " << what << " after " << deadline.count() << " s";
    }

private:
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    bool isOpen = false;
};

// Checks `done` until it holds, running `between` (by default: letting other
// threads have the processor for a moment) after each check that fails. For
// states that no one announces, such as a thread's end.
testing::AssertionResult waitUntil(const std::function<bool()> &done, const std::string &what,
                                   const std::function<void()> &between = {},
                                   std::chrono::seconds deadline = kWaitDeadline);

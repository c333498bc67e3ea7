/*
 * Polls a condition, running `between` or sleeping a millisecond after each failed check, until it
 * holds or a deadline on the steady clock passes.
 */
#include "Waiting.h"

#include <thread>

testing::AssertionResult waitUntil(const std::function<bool()> &done, const std::string &what,
                                   const std::function<void()> &between, std::chrono::seconds deadline)
{
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        // The deadline is checked only after a failed check, so a condition that holds at the last
        // check still succeeds.
        if (std::chrono::steady_clock::now() > giveUp)
            return testing::AssertionFailure()
                   << "gave up waiting for " << what << " after " << deadline.count() << " s";
        if (between)
            between();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return testing::AssertionSuccess();
}

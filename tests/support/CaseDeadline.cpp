/*
 * Gives each test case a deadline: a listener formats the case's name into a static buffer and
 * arms SIGALRM when the case starts, disarming it when it ends; the handler writes that buffer and
 * exits.
 */
#include "CaseDeadline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Written before each case starts: the signal handler may only write it.
char message[512];
size_t messageLength = 0;

void onDeadline(int)
{
    // Only write and _exit are used here, as both are async-signal-safe, so the text is formatted
    // beforehand.
    const ssize_t written = write(STDERR_FILENO, message, messageLength);
    (void)written;
    _exit(EXIT_FAILURE);
}

class CaseDeadline : public testing::EmptyTestEventListener {
public:
    explicit CaseDeadline(unsigned seconds) : seconds(seconds) {}

    void OnTestStart(const testing::TestInfo &test) override
    {
        const int length = std::snprintf(message, sizeof message, "\n%s.%s is still running after %u s: giving up.\n",
                                         test.test_suite_name(), test.name(), seconds);
        // snprintf returns the untruncated length, so a 600-byte message is written as 511 bytes,
        // without its terminating zero.
        messageLength = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof message - 1);
        alarm(seconds);
    }
    void OnTestEnd(const testing::TestInfo &) override { alarm(0); }

private:
    unsigned seconds;
};

}  // namespace

void installCaseDeadline(unsigned seconds)
{
    struct sigaction action = {};
    action.sa_handler = onDeadline;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    testing::UnitTest::GetInstance()->listeners().Append(new CaseDeadline(seconds));
}

// Caps the size of the files this process writes while it lives, for tests
// of a full disk.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace codectest {

// Caps the size of files this process writes, so that writes beyond it fail
// (EFBIG instead of the signal). A pipe is not a file, so standard error goes
// into one while the cap is in force.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previousLimit);
        rlimit capped = previousLimit;
        capped.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);

        fflush(stderr);
        EXPECT_EQ(pipe(errorPipe), 0);
        fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
        savedError = dup(STDERR_FILENO);
        dup2(errorPipe[1], STDERR_FILENO);
    }
    ~FileSizeCap() { release(); }

    // Lifts the cap and gives what went to standard error meanwhile.
    std::string release()
    {
        if (savedError < 0)
            return capturedLines;
        fflush(stderr);
        dup2(savedError, STDERR_FILENO);
        close(savedError);
        savedError = -1;
        close(errorPipe[1]);
        char buffer[512];
        ssize_t count;
        while ((count = read(errorPipe[0], buffer, sizeof buffer)) > 0)
            capturedLines.append(buffer, size_t(count));
        close(errorPipe[0]);
        setrlimit(RLIMIT_FSIZE, &previousLimit);
        signal(SIGXFSZ, previousHandler);
        return capturedLines;
    }

private:
    rlimit previousLimit{};
    void (*previousHandler)(int) = nullptr;
    int errorPipe[2] = {-1, -1};
    int savedError = -1;
    std::string capturedLines;
};

}  // namespace codectest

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
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit capped = previous_;
        capped.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);

        fflush(stderr);
        EXPECT_EQ(pipe(pipe_), 0);
        fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
        savedError_ = dup(STDERR_FILENO);
        dup2(pipe_[1], STDERR_FILENO);
    }
    ~FileSizeCap() { release(); }

    // Lifts the cap and gives what went to standard error meanwhile.
    std::string release()
    {
        if (savedError_ < 0)
            return errorLines_;
        fflush(stderr);
        dup2(savedError_, STDERR_FILENO);
        close(savedError_);
        savedError_ = -1;
        close(pipe_[1]);
        char buffer[512];
        ssize_t count;
        while ((count = read(pipe_[0], buffer, sizeof buffer)) > 0)
            errorLines_.append(buffer, size_t(count));
        close(pipe_[0]);
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
        return errorLines_;
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    int pipe_[2] = {-1, -1};
    int savedError_ = -1;
    std::string errorLines_;
};

}  // namespace codectest

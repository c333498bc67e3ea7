// Keeps what is written to standard error while it lives, in a pipe: unlike
// GoogleTest's capture, which writes into a file, it works while a file-size
// limit is in force (see FileSizeLimit). What goes beyond the pipe's room is
// lost, never waited for; the lines a test reads here are few.
//
//   StandardErrorPipe errors;
//   ... the code under test writes its lines ...
//   EXPECT_EQ(errors.release(), "Tolv error: ...\n");
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class StandardErrorPipe {
public:
    StandardErrorPipe()
    {
        std::fflush(stderr);
        if (pipe2(ends, O_CLOEXEC) != 0)
            return;
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
        fcntl(ends[1], F_SETFL, O_NONBLOCK);
        savedError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (savedError < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
            if (savedError >= 0)
                close(savedError);
            savedError = -1;
            close(ends[0]);
            close(ends[1]);
        }
    }
    ~StandardErrorPipe() { release(); }
    StandardErrorPipe(const StandardErrorPipe &) = delete;
    StandardErrorPipe &operator=(const StandardErrorPipe &) = delete;

    // Gives standard error back and returns what was written to it meanwhile.
    std::string release()
    {
        if (savedError < 0)
            return captured;
        std::fflush(stderr);
        dup2(savedError, STDERR_FILENO);
        close(savedError);
        savedError = -1;
        close(ends[1]);
        char buffer[512];
        ssize_t count;
        while ((count = read(ends[0], buffer, sizeof buffer)) > 0)
            captured.append(buffer, static_cast<size_t>(count));
        close(ends[0]);
        return captured;
    }

private:
    int ends[2] = {-1, -1};
    int savedError = -1;
    std::string captured;
};

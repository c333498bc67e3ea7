// The reading end of a FIFO, for tests of outputs that are FIFOs. Opening it
// never waits; once it is open, a writer's open of the FIFO no longer waits
// either, and what a writer writes stays in the FIFO (up to its capacity)
// until drained. Header-only.
//
//   FifoEnd fifo(dir.file("clip.tvc"));  // makes the FIFO
//   fifo.openForReading();
//   ... the code under test ...
//   EXPECT_EQ(fifo.drain(), 0u) << "nothing was written into the FIFO";
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

class FifoEnd {
public:
    explicit FifoEnd(std::string path) : fifoPath(std::move(path)) { isMade = ::mkfifo(fifoPath.c_str(), 0600) == 0; }
    ~FifoEnd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FifoEnd(const FifoEnd &) = delete;
    FifoEnd &operator=(const FifoEnd &) = delete;

    bool made() const { return isMade; }
    const std::string &path() const { return fifoPath; }

    // Opens the reading end, once; true when it is open.
    bool openForReading()
    {
        if (fd < 0)
            fd = ::open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
    }

    // Reads whatever writers have written so far; the number of bytes.
    size_t drain()
    {
        size_t total = 0;
        char buffer[4096];
        ssize_t count;
        while (fd >= 0 && ((count = ::read(fd, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)))
            total += count > 0 ? static_cast<size_t>(count) : 0;
        return total;
    }

private:
    std::string fifoPath;
    bool isMade = false;
    int fd = -1;
};

// Something other than a regular file where a test's output goes: what a
// writer must refuse without waiting on it or writing into it. Header-only.
#pragma once

#include "support/FifoEnd.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

enum class NotAFile { kFifo, kFifoWithReader, kLinkToFifo, kFolder, kSocket, kDevNull };

struct NotAFileCase {
    const char *name;
    NotAFile kind;
};

inline void PrintTo(const NotAFileCase &c, std::ostream *os)
{
    *os << c.name;
}

// Puts `kind` at `path`, in a folder of the test's own. A socket is made at a
// short path beside it and /dev/null stands in its place: `path` is then
// changed to name them. `fifo` receives the FIFO made, with its reading end
// open for kFifoWithReader.
inline testing::AssertionResult placeNotAFile(NotAFile kind, std::string &path, std::optional<FifoEnd> &fifo)
{
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    switch (kind) {
    case NotAFile::kFifo:
    case NotAFile::kFifoWithReader:
        fifo.emplace(path);
        if (!fifo->made())
            return testing::AssertionFailure() << "no FIFO at " << path;
        if (kind == NotAFile::kFifoWithReader && !fifo->openForReading())
            return testing::AssertionFailure() << "the FIFO's reading end doesn't open";
        break;
    case NotAFile::kLinkToFifo:
        fifo.emplace(folder + "fifo");
        if (!fifo->made() || ::symlink(fifo->path().c_str(), path.c_str()) != 0)
            return testing::AssertionFailure() << "no link to a FIFO at " << path;
        break;
    case NotAFile::kFolder:
        if (::mkdir(path.c_str(), 0700) != 0)
            return testing::AssertionFailure() << "no folder at " << path;
        break;
    case NotAFile::kSocket: {
        path = folder + "s";  // a socket's path is short
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            return testing::AssertionFailure() << path << " is too long for a socket";
        std::strcpy(address.sun_path, path.c_str());
        const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            socketFd >= 0 && ::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (socketFd >= 0)
            ::close(socketFd);
        if (!bound)
            return testing::AssertionFailure() << "no socket at " << path;
        break;
    }
    case NotAFile::kDevNull: path = "/dev/null"; break;
    }
    return testing::AssertionSuccess();
}

#include "util/RegularFileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

RegularFileOpening openRegularFileToRead(const std::string &path, int &fd, off_t &length)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return RegularFileOpening::CannotOpen;
    if (!S_ISREG(status.st_mode))
        return RegularFileOpening::NotRegular;
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
        return RegularFileOpening::CannotOpen;
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(opened);
        return RegularFileOpening::NotRegular;
    }
    const int flags = ::fcntl(opened, F_GETFL);
    if (flags >= 0)
        ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    fd = opened;
    length = status.st_size;
    return RegularFileOpening::Opened;
}

bool readUpToLength(int fd, off_t length, std::string &bytes)
{
    char chunk[65536];
    for (off_t left = length; left > 0;) {
        const ssize_t count = ::read(fd, chunk, static_cast<size_t>(std::min<off_t>(left, sizeof chunk)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        bytes.append(chunk, static_cast<size_t>(count));
        left -= count;
    }
    return true;
}

bool readRegularFile(const std::string &path, off_t largest, std::string &bytes)
{
    bytes.clear();
    int fd = -1;
    off_t length = 0;
    if (openRegularFileToRead(path, fd, length) != RegularFileOpening::Opened)
        return false;
    const bool complete = length <= largest && readUpToLength(fd, length, bytes);
    ::close(fd);
    return complete;
}

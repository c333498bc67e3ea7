/*
 * Opens a path for reading only after stat and fstat both find a regular file. It reads such a
 * file whole when it is no larger than a limit.
 */
#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

RegularFileOpening openRegularFile(const std::string &path, int &fd, off_t &length)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return RegularFileOpening::CannotOpen;
    if (!S_ISREG(status.st_mode))
        return RegularFileOpening::NotRegular;
    // O_NONBLOCK keeps the open from waiting if a FIFO takes the file's place after the stat.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return RegularFileOpening::CannotOpen;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        fd = -1;
        return RegularFileOpening::NotRegular;
    }
    length = status.st_size;
    return RegularFileOpening::Opened;
}

bool readRegularFile(const std::string &path, off_t largest, std::string &bytes)
{
    int fd = -1;
    off_t length = 0;
    if (openRegularFile(path, fd, length) != RegularFileOpening::Opened)
        return false;
    bool complete = length <= largest;
    bytes.clear();
    char chunk[65536];
    // A file over the limit reads nothing: left starts at 0 and complete stays false, e.g. largest
    // 100 and length 150.
    for (off_t left = complete ? length : 0; left > 0;) {
        const ssize_t count = ::read(fd, chunk, static_cast<size_t>(std::min<off_t>(left, sizeof chunk)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            complete = false;
        // A read of zero bytes ends the loop with complete unchanged, so a file that shrank since
        // opening gives what was there.
        if (count <= 0)
            break;
        bytes.append(chunk, static_cast<size_t>(count));
        left -= count;
    }
    ::close(fd);
    return complete;
}

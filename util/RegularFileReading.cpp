/*
 * Builds reading on openRegularFile: the length comes from the fstat of the opened descriptor, and
 * the read loop stops at that length, at end of file, or at an error.
 */
#include "util/RegularFileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

RegularFileOpening openRegularFileToRead(const std::string &path, int &fd, off_t &length)
{
    struct stat status {};
    const RegularFileOpening opening = openRegularFile(path, O_RDONLY, fd, status);
    if (opening == RegularFileOpening::Opened)
        length = status.st_size;
    return opening;
}

bool readUpToLength(int fd, off_t length, std::string &bytes)
{
    char chunk[65536];
    for (off_t left = length; left > 0;) {
        // Each read asks for the smaller of the 64 KiB chunk and what is left.
        const ssize_t count = ::read(fd, chunk, static_cast<size_t>(std::min<off_t>(left, sizeof chunk)));
        // An interrupted read is tried again; any other error fails the whole read.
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
    // A file over `largest` is not read at all, and bytes stays empty.
    const bool complete = length <= largest && readUpToLength(fd, length, bytes);
    ::close(fd);
    return complete;
}

/*
 * Opens a path only after stat, and then fstat of what was opened, show a regular file. It opens
 * non-blocking so a FIFO can't stall the open, then clears O_NONBLOCK.
 */
#include "util/RegularFileOpening.h"

#include <fcntl.h>
#include <unistd.h>

RegularFileOpening openRegularFile(const std::string &path, int flags, int &fd, struct stat &status)
{
    if (::stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return RegularFileOpening::NotRegular;
    } else if (!(flags & O_CREAT)) {
        return RegularFileOpening::CannotOpen;
    }
    const int opened = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (opened < 0)
        return RegularFileOpening::CannotOpen;
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(opened);
        return RegularFileOpening::NotRegular;
    }
    const int openFlags = ::fcntl(opened, F_GETFL);
    if (openFlags >= 0)
        ::fcntl(opened, F_SETFL, openFlags & ~O_NONBLOCK);
    fd = opened;
    return RegularFileOpening::Opened;
}

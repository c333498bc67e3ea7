/*
 * Loops write() until the whole string is out, retrying on EINTR.
 */
#include "util/WholeWriting.h"

#include <unistd.h>

#include <cerrno>

bool writeWhole(int fd, const std::string &text)
{
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure, since retrying could spin forever.
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

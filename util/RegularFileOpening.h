// Opening a file only when it is a regular one, without ever waiting: the one
// rule of every reader and writer of the program's own files and of the
// movies. Anything else has no length to read to and keeps nothing written: a
// FIFO would block the open until the other end comes (or, opened, take part
// of a text and keep the writer waiting for the rest), a device such as
// /dev/zero reports a length of 0 but never ends, and a folder holds no text.
// Plain system calls, so a failure is told by the result alone.
#pragma once

#include <sys/stat.h>

#include <string>

enum class RegularFileOpening {
    Opened,
    CannotOpen,  // missing, not permitted, a link that leads nowhere: errno tells why
    NotRegular,  // there, but a FIFO, a device, a socket or a folder
};

// Opens `path` (in the file system's encoding) with `flags` (the access mode,
// and O_CREAT to make a missing file) and gives the descriptor, whose reads
// and writes then wait as usual, and what the file is. Something other than a
// regular file is not opened at all; the second look, at what was opened
// (without waiting), catches a file swapped for another kind in between.
RegularFileOpening openRegularFile(const std::string &path, int flags, int &fd, struct stat &status);

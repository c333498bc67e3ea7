// Opening a file to read only when it is a regular one, without ever waiting.
// Anything else has no length to read to: a FIFO would block the open until a
// writer comes, a device such as /dev/zero reports a length of 0 but never
// ends, and a folder holds no text. Plain system calls, so a failure is told
// by the result alone: the movie readers, the batch list and the preferences
// all open their files this way.
#pragma once

#include <sys/types.h>

#include <string>

enum class RegularFileOpening {
    Opened,
    CannotOpen,  // missing, not readable, a link that leads nowhere: errno tells why
    NotRegular,  // there, but a FIFO, a device, a socket or a folder
};

// Opens `path` (in the file system's encoding) for reading and gives the
// descriptor, whose reads then wait as usual, and the file's length. Something
// other than a regular file is not opened at all; the second look, at what was
// opened (without waiting), catches a file swapped for another kind in between.
RegularFileOpening openRegularFileToRead(const std::string &path, int &fd, off_t &length);

// Appends what `fd` holds from where it stands, up to `length` bytes and
// never past them: a file that grows meanwhile is read as it was when its
// length was found, and one that shrinks ends sooner. False when a read fails.
bool readUpToLength(int fd, off_t length, std::string &bytes);

// The whole of a regular file of at most `largest` bytes, read up to the length
// it had when opened; false when it cannot be opened, is not a regular file,
// is larger, or reading fails.
bool readRegularFile(const std::string &path, off_t largest, std::string &bytes);

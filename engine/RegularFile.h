// Opening a file to read only when it is a regular one. Anything else has no
// length to read to: a FIFO would block the open until a writer comes, a
// device such as /dev/zero reports a length of 0 but never ends, and a folder
// holds no text. The batch list and the preferences read their files this way.
#pragma once

#include <sys/types.h>

#include <string>

enum class RegularFileOpening {
    Opened,
    CannotOpen,  // missing, not readable, a link that leads nowhere
    NotRegular,  // there, but a FIFO, a device, a socket or a folder
};

// Opens `path` (in the file system's encoding) for reading, without waiting,
// and gives the descriptor and the file's length. Something other than a
// regular file is not opened at all; the second look, at what was opened,
// catches a file swapped for another kind in between.
RegularFileOpening openRegularFile(const std::string &path, int &fd, off_t &length);

// The whole of a regular file of at most `largest` bytes, read up to the length
// it had when opened (never past it); false when it cannot be opened, is not a
// regular file, is larger, or reading fails.
bool readRegularFile(const std::string &path, off_t largest, std::string &bytes);

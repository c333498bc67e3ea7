// Reading a regular file, opened without ever waiting (RegularFileOpening.h),
// up to the length it had when opened: the movie readers, the batch list, the
// preferences, the toolbar's arrangement and the hold on an encode's output
// all read their files this way.
#pragma once

#include "util/RegularFileOpening.h"

#include <sys/types.h>

#include <string>

// Opens `path` (in the file system's encoding) for reading as
// openRegularFile() does, and gives the file's length.
RegularFileOpening openRegularFileToRead(const std::string &path, int &fd, off_t &length);

// Appends what `fd` holds from where it stands, up to `length` bytes and
// never past them: a file that grows meanwhile is read as it was when its
// length was found, and one that shrinks ends sooner. False when a read fails.
bool readUpToLength(int fd, off_t length, std::string &bytes);

// The whole of a regular file of at most `largest` bytes, read up to the length
// it had when opened; false when it cannot be opened, is not a regular file,
// is larger, or reading fails.
bool readRegularFile(const std::string &path, off_t largest, std::string &bytes);

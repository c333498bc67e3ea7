// The few Core Foundation strings the importer makes: a movie's path as the
// file system's own bytes, which need not be UTF-8 here.
#pragma once

#include "platform/quicktime/QtTypes.h"

#include <string>

namespace qt {

// A string holding the path `buffer` as the file system takes it (the bytes
// up to its NUL); null only when there is no buffer or no memory.
CFStringRef CFStringCreateWithFileSystemRepresentation(CFAllocatorRef allocator, const char *buffer);
void CFRelease(CFStringRef string);

// For the layer: the path's bytes, as given.
const std::string &fileSystemRepresentation(CFStringRef string);

}  // namespace qt

/*
 * A CFStringRef here is a heap record holding the path's bytes unchanged: Create copies them up to
 * the NUL, CFRelease deletes the record, and the layer reads the bytes back.
 */
#include "platform/quicktime/QtCoreFoundation.h"

#include <new>

namespace qt {

struct CFStringRecord {
    std::string bytes;
};

CFStringRef CFStringCreateWithFileSystemRepresentation(CFAllocatorRef, const char *buffer)
{
    if (!buffer)
        return nullptr;
    return new (std::nothrow) CFStringRecord{std::string(buffer)};
}

void CFRelease(CFStringRef string)
{
    delete string;
}

const std::string &fileSystemRepresentation(CFStringRef string)
{
    return string->bytes;
}

}  // namespace qt

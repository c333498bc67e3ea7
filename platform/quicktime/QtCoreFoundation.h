// The few Core Foundation strings the importer makes: a path as UTF-8.
#pragma once

#include "platform/quicktime/QtTypes.h"

#include <string>

namespace qt {

// A string made from `text` in `encoding`; only kCFStringEncodingUTF8 is
// known. Null when the bytes are not valid in that encoding.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char *text, CFStringEncoding encoding);
void CFRelease(CFStringRef string);

// For the layer: the UTF-8 text of a string.
const std::string &utf8Text(CFStringRef string);

}  // namespace qt

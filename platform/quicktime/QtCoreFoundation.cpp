#include "platform/quicktime/QtCoreFoundation.h"

#include <cstring>
#include <new>

namespace qt {

struct CFStringRecord {
    std::string utf8;
};

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const unsigned char *text, size_t length)
{
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = text[i];
        size_t extra;
        uint32_t minimum;
        uint32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, minimum = 0x80, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, minimum = 0x800, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, minimum = 0x10000, code = lead & 0x07;
        } else {
            return false;
        }
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (text[i + k] & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char *text, CFStringEncoding encoding)
{
    if (!text || encoding != kCFStringEncodingUTF8)
        return nullptr;
    const size_t length = std::strlen(text);
    if (!isValidUtf8(reinterpret_cast<const unsigned char *>(text), length))
        return nullptr;
    return new (std::nothrow) CFStringRecord{std::string(text, length)};
}

void CFRelease(CFStringRef string)
{
    delete string;
}

const std::string &utf8Text(CFStringRef string)
{
    return string->utf8;
}

}  // namespace qt

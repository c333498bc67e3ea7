/*
 * Formats printf-style text in two passes: vsnprintf on a copy of the arguments measures, then a
 * second call writes.
 */
#include "util/ErrorLine.h"

#include <cstdarg>
#include <cstdio>

std::string formatLine(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<size_t>(length));
        // The size plus one leaves room for the NUL that std::string keeps past its end.
        std::vsnprintf(line.data(), line.size() + 1, format, arguments);
    }
    va_end(arguments);
    return line;
}

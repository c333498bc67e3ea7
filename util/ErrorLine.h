// An error code side by side with the log line that reports it, and the one
// way to make that line: printf's formatting, which the compiler checks
// against the values it is given.
#pragma once

#include <cstddef>
#include <string>

// The code that an operation returns when it fails, and its line: a printf
// format that takes the code last, after any texts the line names (a path,
// a framework's description of the error).
struct ErrorLine {
    int code;
    const char *format;
};

// `format` filled in as printf does; texts are UTF-8. The compiler checks
// the arguments against any format it can see: a literal, or a constexpr
// constant such as an ErrorLine's.
std::string formatLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The line of `line` (a constant) with `texts` before its code:
//   errorLineText<kScaleFailedLine>()   errorLineText<kOutputUsedLine>(path)
template <const ErrorLine &line, typename... Texts>
std::string errorLineText(Texts... texts)
{
    return formatLine(line.format, texts..., line.code);
}

// A layer lists its lines by address, so that a check over the list can tell
// whether each failure has a code of its own:
//   static constexpr const ErrorLine *kErrorLines[] = {&kNoImporterLine, ...};

// Whether one of `lines` has `code`.
template <size_t count>
constexpr bool usesCode(const ErrorLine *const (&lines)[count], int code)
{
    for (const ErrorLine *line : lines)
        if (line->code == code)
            return true;
    return false;
}

// Whether no two of `lines` share a code.
template <size_t count>
constexpr bool haveDistinctCodes(const ErrorLine *const (&lines)[count])
{
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            if (lines[i]->code == lines[j]->code)
                return false;
    return true;
}

// Whether two lines are the same: the same code and the same text. (Their
// addresses are no constant expression to GCC under AddressSanitizer.)
constexpr bool sameLine(const ErrorLine &one, const ErrorLine &other)
{
    if (one.code != other.code)
        return false;
    size_t i = 0;
    while (one.format[i] != '\0' && one.format[i] == other.format[i])
        ++i;
    return one.format[i] == other.format[i];
}

// Whether `line` is one of `lines`.
template <size_t count>
constexpr bool listsLine(const ErrorLine *const (&lines)[count], const ErrorLine &line)
{
    for (const ErrorLine *listed : lines)
        if (sameLine(*listed, line))
            return true;
    return false;
}

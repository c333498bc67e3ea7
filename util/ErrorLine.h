// An error code side by side with the log line that reports it, and the one
// way to make that line: printf's formatting, which the compiler checks
// against the values it is given.
#pragma once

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

/*
 * Looks an error code up in the table of this layer's own codes, and falls back to av_strerror for
 * any other code.
 */
#include "platform/ffmpeg/Errors.h"

namespace ffmpeg {

namespace {

struct OwnError {
    int code;
    const char *text;
};

constexpr OwnError kOwnErrors[] = {
    {kErrorTruncated, "the file ends before its last sample"},
    {kErrorDamaged, "the file is damaged"},
    {kErrorNotARegularFile, "the path is not a regular file"},
    {kErrorShortened, "the file became shorter while it was read"},
};

// Checked at compile time, so two of our errors can never share a code and make errorText return
// the wrong text.
constexpr bool haveDistinctCodes()
{
    for (const OwnError &one : kOwnErrors)
        for (const OwnError &other : kOwnErrors)
            if (&one != &other && one.code == other.code)
                return false;
    return true;
}
static_assert(haveDistinctCodes(), "each error of ours has a code of its own");

}  // namespace

std::string errorText(int code)
{
    // The table is searched first, so our own codes never reach av_strerror.
    for (const OwnError &error : kOwnErrors)
        if (error.code == code)
            return error.text;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace ffmpeg

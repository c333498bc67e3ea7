// The errors the FFmpeg layers add to FFmpeg's own, made as FFmpeg makes its
// error codes, and the text of any code.
#pragma once

extern "C" {
#include <libavutil/error.h>
}

#include <string>

namespace ffmpeg {

// The file ends before samples its index lists, inside an Ogg page, or with
// a last picture that the decoder had to patch up.
inline constexpr int kErrorTruncated = FFERRTAG('T', 'R', 'N', 'C');
// FFmpeg flagged a packet as corrupt, or its demuxer logged an error on the way.
inline constexpr int kErrorDamaged = FFERRTAG('D', 'M', 'G', 'D');
// The refusal of anything but a regular file.
inline constexpr int kErrorNotARegularFile = FFERRTAG('N', 'R', 'E', 'G');
// A file cut short after it was opened: what was there to read is gone.
inline constexpr int kErrorShortened = FFERRTAG('S', 'H', 'R', 'T');

// The text of an error of ours, or FFmpeg's for any other code, e.g. "No such
// file or directory".
std::string errorText(int code);

}  // namespace ffmpeg

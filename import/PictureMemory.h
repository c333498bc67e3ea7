// How large a picture the importers make room for. A movie's header may claim
// any size, and an importer holds the movie's pictures in memory (the
// frameworks' 32-bit ARGB, its own RGB24 frame). The bound is on a picture's
// bytes, not on its sides: a movie wider or taller than the encoder takes is
// read all the same, for the encoder to rescale or refuse.
#pragma once

#include <limits>

// Whether a picture of this many pixels (the sides as the movie gives them)
// can be held: its 32-bit pixels take at most what an int counts, 2 GiB. That
// is twice the largest picture the encoder takes (16382 x 16382), and it keeps
// each side and each row's bytes within an int, as the frames' strides are.
// False for a side that is negative or not a number.
inline bool isPictureHeldInMemory(double width, double height)
{
    constexpr double kMaxBytes = std::numeric_limits<int>::max();
    constexpr double kBytesPerPixel = 4.0;
    return width >= 0.0 && height >= 0.0 && width * kBytesPerPixel <= kMaxBytes &&
           height * kBytesPerPixel <= kMaxBytes && width * height * kBytesPerPixel <= kMaxBytes;
}

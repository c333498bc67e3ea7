// The times an importer delivers its frames with: each frame once, from 0
// on, each later than the one before. A frame whose own time is not later
// (a file whose times jump back or repeat, or two framework times that fall
// within one tick) is placed one tick after the frame before it, so that
// no frame is lost and the movie file's packet times keep increasing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

class FrameTimes {
public:
    // The delivery time of the next frame, whose own time is `ticks`.
    int64_t next(int64_t ticks)
    {
        const int64_t justAfter = last < std::numeric_limits<int64_t>::max() ? last + 1 : last;
        last = std::max(ticks, justAfter);
        return last;
    }

private:
    int64_t last = -1;
};

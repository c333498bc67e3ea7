// The times pictures are given at: each later than the one before, from 0
// on. A picture whose own time is not later (a file whose times jump back or
// repeat, or two times that fall within one unit of the time given) is placed
// one unit after the picture before it, so that no picture is lost, stepping
// from one to the next reaches each, and the times of a movie file's packets
// keep increasing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

class FrameTimes {
public:
    // The time of the next picture, whose own time is `time`.
    int64_t next(int64_t time)
    {
        const int64_t justAfter = last < std::numeric_limits<int64_t>::max() ? last + 1 : last;
        last = std::max(time, justAfter);
        return last;
    }

    // Whether a picture has been given its time yet.
    bool started() const { return last >= 0; }

private:
    int64_t last = -1;
};

// Movies whose times are out of the ordinary, as real files have them: a
// transport stream whose video times jump back, a Matroska file with a frame
// that repeats the time of the one before it, and a Matroska file that starts
// before 0. Each holds 50 frames at 25 fps, frame n showing pattern frame n,
// and 2 s of sound that starts with the movie.
#pragma once

#include "support/TestMedia.h"

#include <cstdint>
#include <string>
#include <vector>

namespace oddtimes {

struct OddTimeMovie {
    const char *file;
    testmedia::MovieRecipe recipe;
    int timeScale;                    // of the video stream as its file keeps it
    std::vector<int64_t> frameTimes;  // each frame's time in the file, from the movie's start, in 1/timeScale s
    double minPsnr;                   // of each picture against its pattern frame
    // A transport stream's video times from this frame on go back by
    // `jumpBack` units once it is written; 0: none do.
    int jumpFrame = 0;
    int64_t jumpBack = 0;
};

const std::vector<OddTimeMovie> &movies();

// Writes the movie, times and all.
testmedia::WriteResult write(const OddTimeMovie &movie, const std::string &path);

}  // namespace oddtimes

// The benchmark's movies, made in-process with the tests' movie generator:
// 1280 x 720 at 25 fps for 10 seconds, H.264 (a common camera and download
// format that FFmpeg decodes quickly) with 48 kHz stereo AAC audio. The
// standard movie holds smooth moving gradients; the grainy one the same
// under film grain (every sample moved by up to 12 at random, H.264 at crf
// 18), which costs VP8 many more bits and changes where a frame's time goes.
#pragma once

#include <string>

// False with FFmpeg's reason in `error`.
bool writeStandardMovie(const std::string &path, std::string &error);
bool writeGrainyMovie(const std::string &path, std::string &error);

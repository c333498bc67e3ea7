// The benchmark's movies, made in-process with the tests' movie generator:
// 1280 x 720 at 25 fps for 10 seconds, H.264 (a common camera and download
// format that FFmpeg decodes quickly) with 48 kHz stereo AAC audio. The
// standard movie holds smooth moving gradients; the grainy one the same
// under film grain (every sample moved by up to 12 at random, H.264 at crf
// 18), which costs VP8 many more bits and changes where a frame's time goes.
// The camera movie is closer to what cameras and phones write: heavier grain
// (up to 18) in H.264 High with B-frames and CABAC (x264's veryfast preset,
// crf 14), about 60 Mbit/s, whose decoding on one core alone takes longer
// than VP8's encode.
#pragma once

#include <string>

// False with FFmpeg's reason in `error`.
bool writeStandardMovie(const std::string &path, std::string &error);
bool writeGrainyMovie(const std::string &path, std::string &error);
bool writeCameraMovie(const std::string &path, std::string &error);

// The benchmark's standard movie, made in-process with the tests' movie
// generator: 1280 x 720 at 25 fps for 10 seconds, H.264 (a common camera and
// download format that FFmpeg decodes quickly) with 48 kHz stereo AAC audio.
#pragma once

#include <string>

// False with FFmpeg's reason in `error`.
bool writeStandardMovie(const std::string &path, std::string &error);

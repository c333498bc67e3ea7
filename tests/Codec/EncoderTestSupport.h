// Small helpers shared by the codec library's tests: encoders and their
// parameters, track headers, a deterministic moving picture and file access.
#pragma once

#include "engine/CodecPointers.h"
#include "support/I420Picture.h"
#include "tolv_encoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

using tolvcodec::EncodedPicturePtr;
using tolvcodec::EncoderPtr;
using tolvcodec::PicturePtr;

// A movie of the given size and whole frame rate, time base 1/fps, good-quality
// deadline: what libvpx makes of a picture doesn't depend on the machine's load.
tolv_encoder_info movieInfo(int width, int height, int fps = 30, int bitrate = 800);

// The frame time of frame n at fps frames per second, in 100-ns ticks.
int64_t frameTime(int64_t frame, int fps);

tolv_track_header videoTrackHeader(const tolv_encoder_info &info);
tolv_track_header audioTrackHeader(uint32_t dataSize);

// Creates the movie file at `path`, for tests that need an encoder: a
// creation that fails fails the test, with its code, and gives none.
EncoderPtr createEncoder(const std::string &path, const tolv_encoder_info &info);
// Adds the video track of the movie that `info` describes.
int addVideoTrack(tolv_encoder *encoder, const tolv_encoder_info &info);

// Frame n of a smooth pattern that drifts a few pixels per frame.
I420Picture movingPattern(int width, int height, int frame);
// Frame n of a detailed pattern with fine texture that moves: costly to encode well.
I420Picture busyPattern(int width, int height, int frame);

// Sets every byte of the image's three planes, row padding included, to `value`.
void fillImage(vpx_image_t *image, uint8_t value);

// Copies the picture into the encoder's input image and encodes it.
int encodePicture(tolv_encoder *encoder, const I420Picture &picture, int64_t pts, bool preview);

std::vector<uint8_t> readFile(const std::string &path);
// The unsigned 32-bit little-endian number at offset.
uint32_t littleEndian32(const std::vector<uint8_t> &bytes, size_t offset);
bool fileExists(const std::string &path);

}  // namespace codectest

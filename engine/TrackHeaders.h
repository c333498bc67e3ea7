// The two track headers a Transcoder writes into every movie file.
#pragma once

#include "engine/VideoStreamParams.h"

#include "tolv_format.h"

#include <cstddef>

// The audio track header for an Ogg Vorbis stream of `dataSize` bytes; false
// when the size doesn't fit the header's 32-bit field.
bool makeAudioTrackHeader(const VideoStreamParams &params, size_t dataSize, tolv_track_header &header);

tolv_track_header makeVideoTrackHeader(const VideoStreamParams &params);

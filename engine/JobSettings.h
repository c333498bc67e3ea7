// What a Transcoder checks in a job before it touches any file, and the
// stream parameters it derives from the job.
#pragma once

#include "engine/JobRecords.h"
#include "engine/VideoStreamParams.h"

#include <wx/string.h>

#include <cstdint>

// The codec accepts time-base denominators (rounded frame rates) up to this.
constexpr double kMaxRoundedFrameRate = 1000000000.0;

// False for a job that can't be encoded as it stands: no video track, a
// frame-rate denominator of 0, a frame rate that rounds to something outside
// 1 .. kMaxRoundedFrameRate, or a video bit rate below 1 kbit/s. The audio
// settings count only for a movie with audio: isEncodableAudio.
bool isEncodableJob(const ffmpegMovieInfo &info, const encodeOptions &options);

// False for audio settings that the audio pass can't encode: a channel count
// other than 1 or 2 (a batch-list file without output audio settings gives 0).
bool isEncodableAudio(const encodeOptions &options);

// Seconds to 100-ns ticks, truncated toward zero. A count that int64 can't
// hold is held at its limits; NaN gives 0.
int64_t durationToTicks(double seconds);

// The parameters of the encoder for an encodable job.
VideoStreamParams makeStreamParams(const ffmpegMovieInfo &info, const encodeOptions &options);

// True when the output path names the movie file itself (same device and
// inode, so links and other spellings of the path count too).
bool outputWouldReplaceMovie(const wxString &moviePath, const wxString &outputPath);

// True when the output path, links followed, names something that exists and
// is not a regular file: a FIFO, a device, a socket or a folder.
bool outputIsNotAFile(const wxString &outputPath);

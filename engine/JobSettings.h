// What a Transcoder checks in a job before it touches any file, and the
// stream parameters it derives from the job.
#pragma once

#include "engine/JobRecords.h"
#include "engine/VideoStreamParams.h"

#include <wx/string.h>

#include <cstdint>

// False for a job that can't be encoded as it stands: no video track (a
// batch-list file may list none), or a video bit rate of 0, at which libvpx
// takes every frame and writes no packet at all. Every other setting goes to
// the encoder and the audio stream as it is, which refuse what they can't
// take with their own lines.
bool isEncodableJob(const ffmpegMovieInfo &info, const encodeOptions &options);

// The time-base denominator for a frame rate: the rate rounded to the nearest
// whole number, halves away from zero. A rate beyond int32 is held at its
// limits (the codec refuses it, as any beyond its range); NaN gives 0.
int32_t roundedFrameRate(double framesPerSecond);

// Seconds to 100-ns ticks, truncated toward zero. A count that int64 can't
// hold is held at its limits; NaN gives 0.
int64_t durationToTicks(double seconds);

// The parameters of the encoder for an encodable job. The output size is
// decided here, once: the rescale size when the job rescales, else the source
// size. A job whose frame-rate denominator is 0 tells no rate: its time-base
// denominator is 0 until the caller chooses one.
VideoStreamParams makeStreamParams(const ffmpegMovieInfo &info, const encodeOptions &options);

// True when the output path names the movie file itself (same device and
// inode, so links and other spellings of the path count too).
bool outputWouldReplaceMovie(const wxString &moviePath, const wxString &outputPath);

// True when the output path, links followed, names something that exists and
// is not a regular file: a FIFO, a device, a socket or a folder.
bool outputIsNotAFile(const wxString &outputPath);

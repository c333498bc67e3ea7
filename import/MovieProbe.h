// Probing a movie before it joins the batch: FFmpeg opens it, finds its first
// video and first audio stream and their decoders, and the result fills an
// ffmpegMovieInfo. Nothing is decoded. Plain functions without state; they
// run on the GUI thread.
#pragma once

#include "engine/JobRecords.h"

#include <wx/string.h>

#include <memory>

// probeMovie's results; 0 accepts the movie.
constexpr int kProbeNoFileSize = -1;    // the file size can't be read (also: no such file, no regular file)
constexpr int kProbeOpenFailed = -2;    // FFmpeg can't open the file
constexpr int kProbeNoStreamInfo = -3;  // FFmpeg can't find the stream information
constexpr int kProbeNoVideoStream = -4;
constexpr int kProbeNoAudioDecoder = -5;      // for the first audio stream
constexpr int kProbeAudioDecoderFailed = -6;  // the first audio stream's decoder doesn't open
constexpr int kProbeNoVideoDecoder = -7;      // for the first video stream
constexpr int kProbeVideoDecoderFailed = -8;  // the first video stream's decoder doesn't open

// Called once at start-up, before the first probe.
void initFFmpeg();

// Fills `info` (a fresh record) with the path, file size, duration, the first
// video stream and, when there is one, the first audio stream. Checks in this
// order: file size, open, stream information, video stream, audio decoder,
// video decoder. On failure the record may be partly filled; callers drop it.
int probeMovie(const wxString &path, std::shared_ptr<ffmpegMovieInfo> &info);

// "major.minor.micro" of the libavcodec the program was built against.
wxString getLibavcodecVersion();

// The engine's interface to a movie-file writer. Every operation that fails
// posts its own error line and returns a negative code.
#pragma once

#include "engine/EncoderListener.h"
#include "engine/VideoStreamParams.h"

#include "tolv_format.h"

#include <wx/string.h>

#include <cstdint>

class Encoder {
public:
    explicit Encoder(EncoderListener *listener) : listener(listener) {}
    virtual ~Encoder() = default;
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    // Creates the movie file at `path` and gets ready to encode; 0 or a negative code.
    virtual int open(const wxString &path, const VideoStreamParams &params) = 0;
    // Releases everything open() made and completes the file; harmless when repeated.
    virtual void close() = 0;

    virtual int addAudioTrack(const tolv_track_header &header, const void *data) = 0;
    virtual int addCaptionTrack(const tolv_caption_track_header &header) = 0;
    virtual int addVideoTrack(const tolv_track_header &header) = 0;

    // Encodes one packed RGB24 frame of width x height (rows `stride` bytes
    // apart, top row first) at `pts` (100-ns ticks). `preview`: whether the
    // decoded VP8 picture is wanted for the listener.
    virtual int encodeVideoFrame(const uint8_t *rgb, int width, int height, int stride, int64_t pts, bool preview) = 0;

    // Completes the file (end record, final header, closed) and reports
    // whether that worked: 0 or a negative code. Nothing may be added after it.
    virtual int finish() = 0;

    EncoderListener *listener;  // not owned, may be null
};

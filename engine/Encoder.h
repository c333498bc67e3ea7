// The engine's interface to a movie-file writer. Every operation that fails
// posts its own error line and returns a negative code.
//
// Video goes in and comes out in two steps: sendFrame hands the encoder a
// frame, receiveFrame gives back the frames it has finished, oldest first.
// The caller receives until the encoder needs more frames after every frame
// it sends, and before it posts anything of its own, flushes and receives
// until the encoder is drained. A frame is finished when its packets are
// written, its previews handed to the listener or its error line posted: the
// events of each frame come out as if every frame were finished before the
// next is sent. The encoder decides how many frames it keeps in flight.
//
// Once a write into the file has failed, or the stop flag is set while the
// caller handles a finished frame, the frames sent after it are dropped
// unwritten, for a caller that is told then would have sent no more.
#pragma once

#include "engine/EncoderListener.h"
#include "engine/VideoStreamParams.h"

#include "tolv_format.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>

// A frame that receiveFrame gives back.
struct FinishedFrame {
    int64_t pts = 0;
    int result = 0;  // 0, or the code of the line posted for the frame
};

class Encoder {
public:
    // What receiveFrame returns when no frame is finished.
    static constexpr int kNeedsFrames = 1;  // nothing is due before more frames are sent
    static constexpr int kDrained = 2;      // flushed, and every frame sent has been given back
    // What sendFrame returns when the frame is not taken: frames are due.
    static constexpr int kMustReceive = 3;

    // `stop` (not owned, may be null) is read around the handling of each
    // finished frame; it must outlive the encoder.
    explicit Encoder(EncoderListener *listener, const std::atomic<bool> *stop = nullptr)
        : listener(listener), stop(stop)
    {}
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

    // Takes one packed RGB24 frame of width x height (rows `stride` bytes
    // apart, top row first) at `pts` (100-ns ticks), copied before it
    // returns. `preview`: whether the decoded VP8 picture is wanted for the
    // listener. 0, or kMustReceive when frames are due and the frame was not
    // taken. What becomes of the frame, receiveFrame tells.
    virtual int sendFrame(const uint8_t *rgb, int width, int height, int stride, int64_t pts, bool preview) = 0;
    // No more frames for now: every frame in flight is due. Sending a frame
    // ends the flush.
    virtual void flush() = 0;
    // Finishes the oldest frame in flight when it is due: 0 and the frame in
    // `frame`, else kNeedsFrames or, after flush(), kDrained.
    virtual int receiveFrame(FinishedFrame &frame) = 0;

    // Encodes one frame at once, the encoder being drained before and after:
    // the frame's result.
    int encodeVideoFrame(const uint8_t *rgb, int width, int height, int stride, int64_t pts, bool preview)
    {
        const int sent = sendFrame(rgb, width, height, stride, pts, preview);
        if (sent != 0)
            return sent;
        flush();
        int result = 0;
        FinishedFrame frame;
        while (receiveFrame(frame) == 0)
            result = frame.result;
        return result;
    }

    // Whether a write into the movie file failed: the file can't be whole,
    // so no later frame is worth sending.
    virtual bool writeFailed() const = 0;

    // Completes the file (end record, final header, closed) and reports
    // whether that worked: 0 or a negative code. Nothing may be added after
    // it; frames still in flight are forgotten.
    virtual int finish() = 0;

    EncoderListener *listener;  // not owned, may be null

protected:
    const std::atomic<bool> *stop;
};

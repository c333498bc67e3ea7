// Inside the layer: the pictures of a movie's first video track, by movie
// time (units of 1/timeScale s from the movie's start, the start of its
// earliest track). Frames are decoded one ahead: the next frame is held back
// until the movie time reaches it, which is also how the time of the next
// video sample is known. Every decoded frame has a movie time of its own,
// from 0 on and each later than the one before (util/FrameTimes.h), so that
// stepping from sample to sample reaches every frame. A first frame
// that comes less than one frame period (of the stream's average frame rate,
// else the frame's own duration) after the movie's start is placed at 0; one
// that comes later leaves the picture black until its time.
#pragma once

#include "platform/ffmpeg/ArgbConverter.h"
#include "platform/ffmpeg/DecodeAhead.h"
#include "platform/ffmpeg/FrameClock.h"
#include "platform/ffmpeg/RegularFile.h"
#include "platform/quicktime/QtTypes.h"
#include "util/FrameTimes.h"

#include <deque>
#include <memory>

namespace qt {

struct GWorldRecord;

class VideoRenderer {
public:
    VideoRenderer(std::shared_ptr<const ffmpeg::RegularFile> movieFile, int streamIndex, TimeScale timeScale);

    // Makes the picture the latest frame at or before movie time `time`;
    // going back in time starts again from the beginning.
    void advanceTo(TimeValue64 time);

    // Draws the current picture into the world, scaled to its size; black
    // before the first frame.
    void draw(GWorldRecord &world);

    // The movie time of the first frame after `time` (or at it, with
    // `orAt`); -1 when there is none.
    TimeValue64 nextSampleTime(TimeValue64 time, bool orAt = false);

    // noErr, or kReadErr once reading the file failed: the frames before
    // stay, and there are no more.
    OSErr readError() const { return readResult; }

private:
    struct TimedFrame {
        ffmpeg::FramePtr frame;
        TimeValue64 time = 0;
    };
    void restart();
    bool decodeOne();
    TimeValue64 movieTimeOf(const AVFrame *frame);
    bool lessThanAFrameFromTheStart(const AVFrame *frame, int64_t fromStart) const;
    void show(TimedFrame frame);

    std::shared_ptr<const ffmpeg::RegularFile> file;  // the movie's; each restart reads it anew from its start
    int videoStream;
    TimeScale movieTimeScale;
    int64_t movieStart = 0;  // in the stream's time base
    OSErr readResult = noErr;
    std::unique_ptr<ffmpeg::DecodeAhead> decoder;
    bool ended = false;
    TimedFrame current;
    std::deque<TimedFrame> pending;
    ffmpeg::FrameClock frameClock;
    FrameTimes times;  // of the frames decoded so far
    ffmpeg::ArgbConverter converter;
    uint64_t currentSerial = 0;
    uint64_t drawnSerial = UINT64_MAX;
    const GWorldRecord *drawnWorld = nullptr;
};

}  // namespace qt

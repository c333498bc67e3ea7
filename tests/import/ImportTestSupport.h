// What the importer tests share: a listener that keeps copies of everything
// delivered, and comparisons of what came with the generated pattern.
#pragma once

#include "import/DecoderListener.h"
#include "import/FrameworkTime.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

struct ReceivedChunk {
    int64_t time;
    std::vector<uint8_t> bytes;
};

struct ReceivedFrame {
    int width;
    int height;
    int stride;
    int64_t time;
    std::vector<uint8_t> pixels;  // height x stride bytes, copied during the call
};

class CollectingListener : public DecoderListener {
public:
    void onAudio(const AudioChunk *chunk) override
    {
        chunks.push_back({chunk->time, std::vector<uint8_t>(chunk->data.get(), chunk->data.get() + chunk->size)});
        if (afterChunk)
            afterChunk(chunks.size());
    }

    void onVideoFrame(const uint8_t *rgb24, int width, int height, int stride, int64_t time) override
    {
        frames.push_back(
            {width, height, stride, time, std::vector<uint8_t>(rgb24, rgb24 + static_cast<size_t>(height) * stride)});
        if (afterFrame)
            afterFrame(frames.size());
    }

    size_t audioBytes() const
    {
        size_t total = 0;
        for (const ReceivedChunk &chunk : chunks)
            total += chunk.bytes.size();
        return total;
    }

    // Every delivered sample, in order, as signed 16-bit values.
    std::vector<int16_t> samples() const
    {
        std::vector<int16_t> all;
        for (const ReceivedChunk &chunk : chunks)
            for (size_t i = 0; i + 1 < chunk.bytes.size(); i += 2)
                all.push_back(static_cast<int16_t>(chunk.bytes[i] | (chunk.bytes[i + 1] << 8)));
        return all;
    }

    std::vector<ReceivedChunk> chunks;
    std::vector<ReceivedFrame> frames;
    std::function<void(size_t)> afterChunk;  // with the number of chunks so far
    std::function<void(size_t)> afterFrame;
};

// Empty when the frame shows pattern frame `pattern` in its top-left
// regionWidth x regionHeight pixels and black elsewhere; else the first
// pixel that differs.
inline std::string frameMismatch(const ReceivedFrame &frame, int64_t pattern, int regionWidth, int regionHeight)
{
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t *got = frame.pixels.data() + static_cast<size_t>(y) * frame.stride + 3 * x;
            testmedia::Rgb want{0, 0, 0};
            if (x < regionWidth && y < regionHeight)
                want = testmedia::expectedPixel(x, y, pattern);
            if (got[0] != want.r || got[1] != want.g || got[2] != want.b) {
                std::ostringstream text;
                text << "pixel (" << x << ", " << y << ") is " << int(got[0]) << "," << int(got[1]) << ","
                     << int(got[2]) << " instead of " << int(want.r) << "," << int(want.g) << "," << int(want.b);
                return text.str();
            }
        }
    return {};
}

inline std::string frameMismatch(const ReceivedFrame &frame, int64_t pattern)
{
    return frameMismatch(frame, pattern, frame.width, frame.height);
}

// Whether `time`, in 1/timeScale s, is one frame period of `video` or more.
inline bool aFrameOrMore(int64_t time, int64_t timeScale, const testmedia::VideoRecipe &video)
{
    return time * video.rateNum >= timeScale * video.rateDen;
}

// The frame that shows the first video sample, and its time.
struct FirstSample {
    size_t index;
    int64_t time;
};

// Where the first video sample comes, `ownTime` ticks from the movie's
// start. An importer whose first frame is the picture at time 0 shows a
// sample that starts less than a frame period late as that picture, at 0,
// and gives the picture before one that starts later: black (checked here).
// Otherwise the sample comes first, at its own time.
inline FirstSample firstSample(const std::vector<ReceivedFrame> &frames, int64_t ownTime, bool aFrameOrMoreLate,
                               bool firstFrameAtZero)
{
    if (!firstFrameAtZero)
        return {0, ownTime};
    if (!aFrameOrMoreLate)
        return {0, 0};
    EXPECT_FALSE(frames.empty());
    if (!frames.empty()) {
        EXPECT_EQ(frames[0].time, 0);
        EXPECT_EQ(frameMismatch(frames[0], 0, 0, 0), "") << "the picture at time 0";
    }
    return {1, ownTime};
}

// QuickTime stamps each chunk with the extraction time read after its fill:
// the end of the chunk.
inline void expectChunkEndTimes(const std::vector<ReceivedChunk> &chunks, size_t bytesPerFrame, int sampleRate)
{
    int64_t frames = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        frames += static_cast<int64_t>(chunks[i].bytes.size() / bytesPerFrame);
        EXPECT_EQ(chunks[i].time, frameworkTimeToTicks(frames, sampleRate)) << "chunk " << i;
    }
}

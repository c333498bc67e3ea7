// An importer for tests that delivers exactly the chunks and frames a test
// has scripted, following the delivery rules of every importer: synchronous
// calls on the calling thread, the stop flag read before each chunk or frame
// (the first included), nothing delivered while there is no listener, and
// each failure posted as one error line with the code it returns.
//
// Header-only: it needs the Decoder of tolv_import, which the support library
// does not link.
//
//   auto decoder = std::make_shared<ScriptedDecoder>(&handler);
//   decoder->chunks = scriptedStereoSine(48000, 1.0, 1024);
//   decoder->frames = scriptedPatternFrames(64, 48, 25, 1, 10);
//   decoder->beforeFrame = [&](size_t index) { if (index == 3) stop = true; };
#pragma once

#include "import/Decoder.h"
#include "import/DecoderListener.h"
#include "support/TestMedia.h"
#include "tolv_format.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

struct ScriptedFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    int64_t time = 0;
    // Exactly (height - 1) x stride + width x 3 bytes, so that a read past the
    // frame's end is a read past the allocation.
    std::vector<uint8_t> pixels;
};

class ScriptedDecoder : public Decoder {
public:
    static constexpr const char *kFailureLine = "Scripted importer failure (%d).\n";

    using Decoder::Decoder;
    ~ScriptedDecoder() override { close(); }

    int open(const wxString &path, int channels, int sampleRate) override
    {
        ++openCalls;
        openedPath = path;
        openedChannels = channels;
        openedSampleRate = sampleRate;
        return openResult < 0 ? postError(openResult, formatLine(kFailureLine, openResult)) : 0;
    }

    void close() override { ++closeCalls; }

    int decodeAudio(int trackIndex, const std::atomic<bool> &cancel) override
    {
        ++decodeAudioCalls;
        audioTrackIndex = trackIndex;
        for (size_t i = 0; i < chunks.size(); ++i) {
            if (beforeChunk)
                beforeChunk(i);
            if (cancel.load())
                return 0;
            if (listener != nullptr)
                listener->onAudio(&chunks[i]);
        }
        if (afterAudio)
            afterAudio();
        return audioResult < 0 ? postError(audioResult, formatLine(kFailureLine, audioResult)) : 0;
    }

    int decodeVideo(const std::atomic<bool> &cancel) override
    {
        ++decodeVideoCalls;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (beforeFrame)
                beforeFrame(i);
            if (cancel.load())
                return 0;
            const ScriptedFrame &frame = frames[i];
            if (listener != nullptr)
                listener->onVideoFrame(frame.pixels.data(), frame.width, frame.height, frame.stride, frame.time);
        }
        if (afterVideo)
            afterVideo();
        return videoResult < 0 ? postError(videoResult, formatLine(kFailureLine, videoResult)) : 0;
    }

    bool hasAudio() override { return audio; }

    double videoFrameRate() override
    {
        ++frameRateCalls;
        return frameRate;
    }

    // The script.
    bool audio = true;
    double frameRate = 0.0;  // what videoFrameRate() tells
    int openResult = 0;      // negative: open fails with it
    int audioResult = 0;     // negative: decodeAudio fails with it after delivering the chunks
    int videoResult = 0;     // negative: decodeVideo fails with it after delivering the frames
    std::vector<AudioChunk> chunks;
    std::vector<ScriptedFrame> frames;
    std::function<void(size_t)> beforeChunk;  // called before the stop flag is read for chunk i
    std::function<void(size_t)> beforeFrame;
    std::function<void()> afterAudio;  // after the last chunk, before returning
    std::function<void()> afterVideo;

    // What the engine did.
    int openCalls = 0;
    int closeCalls = 0;
    int decodeAudioCalls = 0;
    int decodeVideoCalls = 0;
    int frameRateCalls = 0;
    wxString openedPath;
    int openedChannels = 0;
    int openedSampleRate = 0;
    int audioTrackIndex = -1;
};

// A frame of the test pattern (testmedia::expectedPixel) for frame `index`,
// or of one colour when `colour` is given; rows `stride` bytes apart
// (0: 3 x width).
inline ScriptedFrame scriptedFrame(int width, int height, int64_t index, int64_t time, int stride = 0,
                                   const testmedia::Rgb *colour = nullptr)
{
    ScriptedFrame frame;
    frame.width = width;
    frame.height = height;
    frame.stride = stride > 0 ? stride : 3 * width;
    frame.time = time;
    frame.pixels.assign(static_cast<size_t>(height - 1) * frame.stride + static_cast<size_t>(width) * 3, 0xEE);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = frame.pixels.data() + static_cast<size_t>(y) * frame.stride;
        for (int x = 0; x < width; ++x) {
            const testmedia::Rgb pixel = colour != nullptr ? *colour : testmedia::expectedPixel(x, y, index);
            row[3 * x] = pixel.r;
            row[3 * x + 1] = pixel.g;
            row[3 * x + 2] = pixel.b;
        }
    }
    return frame;
}

// `count` pattern frames at rateNum/rateDen frames per second, times in
// 100-ns ticks as an importer computes them (divided, then truncated).
inline std::vector<ScriptedFrame> scriptedPatternFrames(int width, int height, int rateNum, int rateDen, int count)
{
    std::vector<ScriptedFrame> frames;
    for (int i = 0; i < count; ++i) {
        const auto time = static_cast<int64_t>(static_cast<double>(i) * rateDen / rateNum * TOLV_TICKS_PER_SECOND);
        frames.push_back(scriptedFrame(width, height, i, time));
    }
    return frames;
}

// 16-bit interleaved PCM of a sine per channel (440 Hz x (channel + 1), half
// scale), cut into chunks of `framesPerChunk` sample frames, each stamped
// with the time of its first sample.
inline std::vector<AudioChunk> scriptedSine(int channels, int sampleRate, double seconds, int framesPerChunk)
{
    const auto total = static_cast<int64_t>(seconds * sampleRate);
    std::vector<AudioChunk> chunks;
    for (int64_t first = 0; first < total; first += framesPerChunk) {
        const int64_t frames = std::min<int64_t>(framesPerChunk, total - first);
        AudioChunk chunk;
        chunk.time = first * TOLV_TICKS_PER_SECOND / sampleRate;
        chunk.size = static_cast<uint32_t>(frames * channels * 2);
        chunk.data = std::shared_ptr<uint8_t[]>(new uint8_t[chunk.size]);
        for (int64_t i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                const double t = static_cast<double>(first + i) / sampleRate;
                const auto sample =
                    static_cast<int16_t>(std::lround(16383.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * (c + 1) * t)));
                const auto bits = static_cast<uint16_t>(sample);
                uint8_t *at = chunk.data.get() + (i * channels + c) * 2;
                at[0] = static_cast<uint8_t>(bits & 0xFF);
                at[1] = static_cast<uint8_t>(bits >> 8);
            }
        }
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

// Mixes several tracks of 16-bit interleaved PCM, all at one rate and
// channel count and each starting at movie time 0, into one: FFmpeg's amix
// filter sums them sample by sample, as a player plays them together, and
// goes on as long as the longest.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;
}

namespace ffmpeg {

class AudioMix {
public:
    ~AudioMix();
    AudioMix(const AudioMix &) = delete;
    AudioMix &operator=(const AudioMix &) = delete;

    // A mix of `inputs` (two or more) tracks; null and the FFmpeg code in
    // *error when the filter graph can't be made.
    static std::unique_ptr<AudioMix> create(int inputs, int sampleRate, int channels, int *error);

    // Hands `frames` sample frames of track `input` to the mix; 0 or a negative code.
    int add(int input, const uint8_t *pcm, int frames);
    // Track `input` has no more samples.
    int end(int input);
    // Appends what the mix has ready: the count of sample frames appended,
    // AVERROR_EOF once every track has ended and everything has been given,
    // or another negative code.
    int take(std::vector<uint8_t> &out);

    // Sample frames handed to the mix so far for track `input`.
    int64_t added(int input) const { return framesAdded[static_cast<size_t>(input)]; }

private:
    AudioMix(int rate, int channelCount);
    int build(int inputs);

    int sampleRate;
    int channels;
    AVFilterGraph *graph = nullptr;
    std::vector<AVFilterContext *> sources;
    AVFilterContext *sink = nullptr;
    AVFrame *frame = nullptr;
    std::vector<int64_t> framesAdded;
};

}  // namespace ffmpeg

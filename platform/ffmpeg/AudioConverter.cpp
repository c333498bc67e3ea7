/*
 * Resamples decoded audio frames into interleaved signed 16-bit samples at a fixed rate and
 * channel count, appending the bytes to the caller's vector. convert builds the libswresample
 * context from the first frame. It rebuilds the context, after draining the old one, whenever a
 * frame's rate, sample format or layout differs. flush drains whatever the resampler still holds
 * at the end.
 */
#include "platform/ffmpeg/AudioConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace ffmpeg {

namespace {

// Layouts of unspecified order (many PCM files) carry only a channel count;
// the resampler needs to know which channel is which to mix them down.
void usableLayout(const AVChannelLayout &given, AVChannelLayout *layout)
{
    if (given.order == AV_CHANNEL_ORDER_UNSPEC || given.nb_channels <= 0)
        av_channel_layout_default(layout, given.nb_channels);
    else
        av_channel_layout_copy(layout, &given);
}

}  // namespace

AudioConverter::AudioConverter(int rate, int channels) : outputRate(rate), outputChannels(channels) {}

AudioConverter::~AudioConverter()
{
    av_channel_layout_uninit(&inputLayout);
}

bool AudioConverter::matchesInput(const AVFrame *frame) const
{
    return resampler && frame->sample_rate == inputRate && frame->format == inputFormat &&
           av_channel_layout_compare(&frame->ch_layout, &inputLayout) == 0;
}

int AudioConverter::configure(const AVFrame *frame)
{
    AVChannelLayout input{};
    AVChannelLayout output{};
    usableLayout(frame->ch_layout, &input);
    av_channel_layout_default(&output, outputChannels);
    SwrContext *raw = nullptr;
    int result = swr_alloc_set_opts2(&raw, &output, AV_SAMPLE_FMT_S16, outputRate, &input,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    // The temporary layouts are released before the result is checked, so no path keeps them.
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    SwrPtr configured(raw);
    if (result >= 0)
        result = swr_init(configured.get());
    if (result < 0)
        return result;
    // The resampler and the stored input description are replaced only once the new context is
    // initialized; a failure leaves the old ones in place.
    resampler = std::move(configured);
    av_channel_layout_uninit(&inputLayout);
    // The frame's own layout is stored rather than the usable one, because matchesInput compares
    // it with the next frame's layout.
    av_channel_layout_copy(&inputLayout, &frame->ch_layout);
    inputRate = frame->sample_rate;
    inputFormat = frame->format;
    return 0;
}

int AudioConverter::run(const uint8_t *const *input, int inputSamples, std::vector<uint8_t> &out)
{
    // An upper bound on the output samples for this input plus whatever the resampler holds
    // buffered.
    const int room = swr_get_out_samples(resampler.get(), inputSamples);
    if (room < 0)
        return room;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(room) * bytesPerFrame());
    uint8_t *destination = out.data() + start;
    const int made =
        swr_convert(resampler.get(), &destination, room, const_cast<const uint8_t **>(input), inputSamples);
    // Shrinks to what was actually made, or back to the length at entry on error. For example, a
    // room of 1100 with 1024 made leaves exactly 1024 frames appended.
    out.resize(start + static_cast<size_t>(made > 0 ? made : 0) * bytesPerFrame());
    return made;
}

int AudioConverter::convert(const AVFrame *frame, std::vector<uint8_t> &out)
{
    int flushed = 0;
    if (!matchesInput(frame)) {
        // The stream changed its format: finish the old resampler's samples first.
        if (resampler) {
            flushed = flush(out);
            if (flushed < 0)
                return flushed;
        }
        const int result = configure(frame);
        if (result < 0)
            return result;
    }
    const int made = run(frame->extended_data, frame->nb_samples, out);
    // The count includes frames drained from the old resampler; on error, those drained bytes stay
    // in out.
    return made < 0 ? made : flushed + made;
}

int AudioConverter::flush(std::vector<uint8_t> &out)
{
    if (!resampler)
        return 0;
    int total = 0;
    for (;;) {
        // Null input asks the resampler for its buffered samples, repeated until it gives none;
        // the total is the sum of every round.
        const int made = run(nullptr, 0, out);
        if (made <= 0)
            return made < 0 ? made : total;
        total += made;
    }
}

}  // namespace ffmpeg

#include "platform/ffmpeg/AudioMix.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <cstring>
#include <string>

namespace ffmpeg {

namespace {

std::string layoutName(int channels)
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    char name[64] = {};
    av_channel_layout_describe(&layout, name, sizeof name);
    av_channel_layout_uninit(&layout);
    return name;
}

}  // namespace

AudioMix::AudioMix(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {}

AudioMix::~AudioMix()
{
    av_frame_free(&frame_);
    avfilter_graph_free(&graph_);
}

std::unique_ptr<AudioMix> AudioMix::create(int inputs, int sampleRate, int channels, int *error)
{
    std::unique_ptr<AudioMix> mix(new AudioMix(sampleRate, channels));
    const int result = inputs >= 2 && sampleRate > 0 && channels > 0 ? mix->build(inputs) : AVERROR(EINVAL);
    if (error)
        *error = result;
    return result < 0 ? nullptr : std::move(mix);
}

int AudioMix::build(int inputs)
{
    graph_ = avfilter_graph_alloc();
    frame_ = av_frame_alloc();
    if (!graph_ || !frame_)
        return AVERROR(ENOMEM);
    // One thread: the mix is small, and the session's worker is its only user.
    graph_->nb_threads = 1;
    const std::string layout = layoutName(channels_);
    const std::string rate = std::to_string(sampleRate_);
    const std::string sourceArguments =
        "sample_rate=" + rate + ":sample_fmt=s16:channel_layout=" + layout + ":time_base=1/" + rate;

    AVFilterContext *mixer = nullptr;
    AVFilterContext *format = nullptr;
    int result = avfilter_graph_create_filter(
        &mixer, avfilter_get_by_name("amix"), "mix", ("inputs=" + std::to_string(inputs) + ":duration=longest:normalize=0").c_str(),
        nullptr, graph_);
    if (result >= 0)
        result = avfilter_graph_create_filter(&format, avfilter_get_by_name("aformat"), "format",
                                              ("sample_fmts=s16:sample_rates=" + rate + ":channel_layouts=" + layout).c_str(),
                                              nullptr, graph_);
    if (result >= 0)
        result = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph_);
    for (int i = 0; result >= 0 && i < inputs; ++i) {
        AVFilterContext *source = nullptr;
        result = avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), ("in" + std::to_string(i)).c_str(),
                                              sourceArguments.c_str(), nullptr, graph_);
        if (result >= 0)
            result = avfilter_link(source, 0, mixer, static_cast<unsigned>(i));
        sources_.push_back(source);
    }
    if (result >= 0)
        result = avfilter_link(mixer, 0, format, 0);
    if (result >= 0)
        result = avfilter_link(format, 0, sink_, 0);
    if (result >= 0)
        result = avfilter_graph_config(graph_, nullptr);
    added_.assign(static_cast<size_t>(inputs), 0);
    return result;
}

int AudioMix::add(int input, const uint8_t *pcm, int frames)
{
    if (input < 0 || input >= static_cast<int>(sources_.size()) || frames <= 0)
        return AVERROR(EINVAL);
    av_frame_unref(frame_);
    frame_->format = AV_SAMPLE_FMT_S16;
    frame_->sample_rate = sampleRate_;
    frame_->nb_samples = frames;
    av_channel_layout_default(&frame_->ch_layout, channels_);
    int result = av_frame_get_buffer(frame_, 0);
    if (result < 0)
        return result;
    std::memcpy(frame_->data[0], pcm, static_cast<size_t>(frames) * 2 * static_cast<size_t>(channels_));
    frame_->pts = added_[static_cast<size_t>(input)];
    result = av_buffersrc_add_frame(sources_[static_cast<size_t>(input)], frame_);
    av_frame_unref(frame_);
    if (result >= 0)
        added_[static_cast<size_t>(input)] += frames;
    return result < 0 ? result : 0;
}

int AudioMix::end(int input)
{
    if (input < 0 || input >= static_cast<int>(sources_.size()))
        return AVERROR(EINVAL);
    return av_buffersrc_add_frame(sources_[static_cast<size_t>(input)], nullptr);
}

int AudioMix::take(std::vector<uint8_t> &out)
{
    int total = 0;
    for (;;) {
        const int result = av_buffersink_get_frame(sink_, frame_);
        if (result == AVERROR(EAGAIN))
            return total;
        if (result < 0)
            return total > 0 ? total : result;
        const size_t bytes = static_cast<size_t>(frame_->nb_samples) * 2 * static_cast<size_t>(channels_);
        out.insert(out.end(), frame_->data[0], frame_->data[0] + bytes);
        total += frame_->nb_samples;
        av_frame_unref(frame_);
    }
}

}  // namespace ffmpeg

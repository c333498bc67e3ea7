/*
 * Mixes PCM tracks through an FFmpeg filter graph in which one abuffer source per track feeds
 * amix, then aformat, then an abuffersink. create checks its arguments and builds the graph. add
 * wraps each piece of PCM in the one reusable frame, stamps it with the track's running sample
 * count and pushes it into that track's source. end closes a source, and take drains the sink
 * until the graph needs more input. Calls to add and end therefore alternate with calls to take,
 * and take reports AVERROR_EOF only after every source has been ended.
 */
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

// Names FFmpeg's default layout for the channel count, such as "stereo" for 2, in the form the
// filter arguments take.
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

AudioMix::AudioMix(int rate, int channelCount) : sampleRate(rate), channels(channelCount) {}

AudioMix::~AudioMix()
{
    av_frame_free(&frame);
    avfilter_graph_free(&graph);
}

std::unique_ptr<AudioMix> AudioMix::create(int inputs, int sampleRate, int channels, int *error)
{
    std::unique_ptr<AudioMix> mix(new AudioMix(sampleRate, channels));
    // Bad arguments skip the graph entirely; create(1, 48000, 2, &e), for instance, gives EINVAL
    // and a null mix.
    const int result = inputs >= 2 && sampleRate > 0 && channels > 0 ? mix->build(inputs) : AVERROR(EINVAL);
    if (error)
        *error = result;
    // On failure the mix is destroyed here, and its destructor frees whatever build had made.
    return result < 0 ? nullptr : std::move(mix);
}

int AudioMix::build(int inputs)
{
    graph = avfilter_graph_alloc();
    frame = av_frame_alloc();
    if (!graph || !frame)
        return AVERROR(ENOMEM);
    // One thread: the mix is small, and the session's worker is its only user.
    graph->nb_threads = 1;
    const std::string layout = layoutName(channels);
    const std::string rate = std::to_string(sampleRate);
    // For 48000 Hz stereo this gives
    // "sample_rate=48000:sample_fmt=s16:channel_layout=stereo:time_base=1/48000", so a pts counts
    // sample frames.
    const std::string sourceArguments =
        "sample_rate=" + rate + ":sample_fmt=s16:channel_layout=" + layout + ":time_base=1/" + rate;

    AVFilterContext *mixer = nullptr;
    AVFilterContext *format = nullptr;
    // duration=longest keeps mixing until the last track ends, and normalize=0 sums the tracks
    // without scaling each one down by the number of inputs.
    int result = avfilter_graph_create_filter(
        &mixer, avfilter_get_by_name("amix"), "mix",
        ("inputs=" + std::to_string(inputs) + ":duration=longest:normalize=0").c_str(), nullptr, graph);
    // Pins the mix's output to packed s16 at the input rate and layout, so each sink frame lies
    // wholly in data[0] as take copies it.
    if (result >= 0)
        result = avfilter_graph_create_filter(
            &format, avfilter_get_by_name("aformat"), "format",
            ("sample_fmts=s16:sample_rates=" + rate + ":channel_layouts=" + layout).c_str(), nullptr, graph);
    if (result >= 0)
        result =
            avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph);
    // Stops at the first failure; each source feeds amix input pad i.
    for (int i = 0; result >= 0 && i < inputs; ++i) {
        AVFilterContext *source = nullptr;
        result =
            avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), ("in" + std::to_string(i)).c_str(),
                                         sourceArguments.c_str(), nullptr, graph);
        if (result >= 0)
            result = avfilter_link(source, 0, mixer, static_cast<unsigned>(i));
        sources.push_back(source);
    }
    if (result >= 0)
        result = avfilter_link(mixer, 0, format, 0);
    if (result >= 0)
        result = avfilter_link(format, 0, sink, 0);
    // The graph is configured only after every link is in place, and any earlier failure code is
    // returned as it is.
    if (result >= 0)
        result = avfilter_graph_config(graph, nullptr);
    // The per-track counters start at 0, which is movie time 0 for every track.
    framesAdded.assign(static_cast<size_t>(inputs), 0);
    return result;
}

int AudioMix::add(int input, const uint8_t *pcm, int frames)
{
    if (input < 0 || input >= static_cast<int>(sources.size()) || frames <= 0)
        return AVERROR(EINVAL);
    // The single frame is reused, so its previous contents are released before it is refilled.
    av_frame_unref(frame);
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = sampleRate;
    frame->nb_samples = frames;
    av_channel_layout_default(&frame->ch_layout, channels);
    int result = av_frame_get_buffer(frame, 0);
    if (result < 0)
        return result;
    // The byte count is frames × 2 × channels, so 1024 stereo frames copy 4096 bytes, and `pcm`
    // must hold that many.
    std::memcpy(frame->data[0], pcm, static_cast<size_t>(frames) * 2 * static_cast<size_t>(channels));
    // The pts is the count of this track's frames already added; after two 1024-frame adds, the
    // next one is stamped 2048.
    frame->pts = framesAdded[static_cast<size_t>(input)];
    result = av_buffersrc_add_frame(sources[static_cast<size_t>(input)], frame);
    // The frame is left empty for the next add or take, whatever the source kept of it.
    av_frame_unref(frame);
    // The count grows only when the source took the frame, so a failed add leaves the next pts
    // unchanged.
    if (result >= 0)
        framesAdded[static_cast<size_t>(input)] += frames;
    return result < 0 ? result : 0;
}

int AudioMix::end(int input)
{
    if (input < 0 || input >= static_cast<int>(sources.size()))
        return AVERROR(EINVAL);
    // A null frame marks the end of that track's stream.
    return av_buffersrc_add_frame(sources[static_cast<size_t>(input)], nullptr);
}

int AudioMix::take(std::vector<uint8_t> &out)
{
    int total = 0;
    for (;;) {
        const int result = av_buffersink_get_frame(sink, frame);
        // EAGAIN means amix is waiting for more input, so the frames gathered so far are returned,
        // which may be 0.
        if (result == AVERROR(EAGAIN))
            return total;
        // When frames were already appended, they are reported first, and EOF or the error comes
        // on the next call.
        if (result < 0)
            return total > 0 ? total : result;
        const size_t bytes = static_cast<size_t>(frame->nb_samples) * 2 * static_cast<size_t>(channels);
        out.insert(out.end(), frame->data[0], frame->data[0] + bytes);
        total += frame->nb_samples;
        av_frame_unref(frame);
    }
}

}  // namespace ffmpeg

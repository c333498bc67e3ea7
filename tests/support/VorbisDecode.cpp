#include "support/VorbisDecode.h"

#include <algorithm>
#include <cmath>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

namespace {

// Owns the libogg and libvorbis state of one decode, released in reverse order.
class VorbisStreamDecoder {
public:
    VorbisStreamDecoder()
    {
        ogg_sync_init(&sync_);
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisStreamDecoder()
    {
        if (synthesisReady_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        if (streamReady_)
            ogg_stream_clear(&stream_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
        ogg_sync_clear(&sync_);
    }
    VorbisStreamDecoder(const VorbisStreamDecoder &) = delete;
    VorbisStreamDecoder &operator=(const VorbisStreamDecoder &) = delete;

    bool decode(const std::vector<uint8_t> &ogg, VorbisAudio &audio, std::string &error)
    {
        char *buffer = ogg_sync_buffer(&sync_, static_cast<long>(ogg.size()));
        if (!ogg.empty())
            std::copy(ogg.begin(), ogg.end(), buffer);
        ogg_sync_wrote(&sync_, static_cast<long>(ogg.size()));

        ogg_page page;
        bool lastPageEnded = false;
        for (;;) {
            const int result = ogg_sync_pageout(&sync_, &page);
            if (result == 0)
                break;  // no whole page left
            if (result < 0)
                return fail(error, "the Ogg data has a gap or a damaged page");
            ++audio.pages;
            if (!streamReady_) {
                if (!ogg_page_bos(&page))
                    return fail(error, "the first page does not begin a stream");
                ogg_stream_init(&stream_, ogg_page_serialno(&page));
                streamReady_ = true;
            } else if (ogg_page_serialno(&page) != stream_.serialno) {
                return fail(error, "more than one logical stream");
            }
            if (ogg_stream_pagein(&stream_, &page) != 0)
                return fail(error, "a page does not belong to the stream");
            lastPageEnded = ogg_page_eos(&page) != 0;
            if (!takePackets(audio, error))
                return false;
        }
        if (headers_ < 3)
            return fail(error, "the stream ends before its three header packets");
        audio.channels = info_.channels;
        audio.sampleRate = info_.rate;
        audio.endOfStream = lastPageEnded;
        if (comment_.vendor)
            audio.vendor = comment_.vendor;
        for (int i = 0; i < comment_.comments; ++i)
            audio.comments.emplace_back(comment_.user_comments[i], static_cast<size_t>(comment_.comment_lengths[i]));
        return true;
    }

private:
    static bool fail(std::string &error, const std::string &reason)
    {
        error = reason;
        return false;
    }

    bool takePackets(VorbisAudio &audio, std::string &error)
    {
        ogg_packet packet;
        for (;;) {
            const int result = ogg_stream_packetout(&stream_, &packet);
            if (result == 0)
                return true;
            if (result < 0)
                return fail(error, "a packet is missing from the stream");
            if (headers_ < 3) {
                if (vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0)
                    return fail(error, "header packet " + std::to_string(headers_) + " is not a Vorbis header");
                if (++headers_ == 3) {
                    if (vorbis_synthesis_init(&dsp_, &info_) != 0)
                        return fail(error, "libvorbis refuses the stream's set-up");
                    vorbis_block_init(&dsp_, &block_);
                    synthesisReady_ = true;
                }
                continue;
            }
            if (vorbis_synthesis(&block_, &packet) == 0)
                vorbis_synthesis_blockin(&dsp_, &block_);
            else
                return fail(error, "an audio packet does not decode");
            float **pcm = nullptr;
            int frames;
            while ((frames = vorbis_synthesis_pcmout(&dsp_, &pcm)) > 0) {
                for (int frame = 0; frame < frames; ++frame)
                    for (int channel = 0; channel < info_.channels; ++channel)
                        audio.samples.push_back(pcm[channel][frame]);
                vorbis_synthesis_read(&dsp_, frames);
            }
        }
    }

    ogg_sync_state sync_;
    ogg_stream_state stream_;
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    bool streamReady_ = false;
    bool synthesisReady_ = false;
    int headers_ = 0;
};

}  // namespace

std::vector<int16_t> VorbisAudio::toInt16() const
{
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    for (float sample : samples)
        pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));
    return pcm;
}

bool decodeVorbis(const std::vector<uint8_t> &ogg, VorbisAudio &audio, std::string &error)
{
    audio = VorbisAudio();
    VorbisStreamDecoder decoder;
    return decoder.decode(ogg, audio, error);
}

/*
 * Decodes an Ogg Vorbis stream that is wholly in memory. decodeVorbis clears the result and runs
 * one VorbisStreamDecoder on the stack. decode hands every byte to the Ogg sync layer at once and
 * takes whole pages in order, requiring one logical stream. After each page, takePackets drains
 * its packets: the first three are read as headers, and once the third is in, synthesis starts and
 * later packets add interleaved float samples. The flags streamReady and synthesisReady record
 * which libogg and libvorbis states exist, so the destructor clears only those, in reverse order.
 */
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
        // These three are set up before any decoding, so the destructor can clear them even when
        // decode fails at once.
        ogg_sync_init(&syncState);
        vorbis_info_init(&info);
        vorbis_comment_init(&commentHeader);
    }
    ~VorbisStreamDecoder()
    {
        // The DSP and block states exist only after the third header packet.
        if (synthesisReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        if (streamReady)
            ogg_stream_clear(&streamState);
        vorbis_comment_clear(&commentHeader);
        vorbis_info_clear(&info);
        ogg_sync_clear(&syncState);
    }
    VorbisStreamDecoder(const VorbisStreamDecoder &) = delete;
    VorbisStreamDecoder &operator=(const VorbisStreamDecoder &) = delete;

    bool decode(const std::vector<uint8_t> &ogg, VorbisAudio &audio, std::string &error)
    {
        // All the bytes are written before the first page is taken, so a pageout result of 0 means
        // the data is used up, and a partial page at the end is left unread.
        char *buffer = ogg_sync_buffer(&syncState, static_cast<long>(ogg.size()));
        // Empty input writes nothing; the loop then finds no page, and the header check fails.
        if (!ogg.empty())
            std::copy(ogg.begin(), ogg.end(), buffer);
        ogg_sync_wrote(&syncState, static_cast<long>(ogg.size()));

        ogg_page page;
        bool lastPageEnded = false;
        for (;;) {
            const int result = ogg_sync_pageout(&syncState, &page);
            if (result == 0)
                break;  // no whole page left
            if (result < 0)
                return fail(error, "the Ogg data has a gap or a damaged page");
            ++audio.pages;
            if (!streamReady) {
                if (!ogg_page_bos(&page))
                    return fail(error, "the first page does not begin a stream");
                ogg_stream_init(&streamState, ogg_page_serialno(&page));
                streamReady = true;
            } else if (ogg_page_serialno(&page) != streamState.serialno) {
                return fail(error, "more than one logical stream");
            }
            if (ogg_stream_pagein(&streamState, &page) != 0)
                return fail(error, "a page does not belong to the stream");
            // Overwritten on each page, so only the last page's end-of-stream flag is reported.
            lastPageEnded = ogg_page_eos(&page) != 0;
            if (!takePackets(audio, error))
                return false;
        }
        // Reached with all pages read; fewer than three headers means the set-up never arrived.
        if (headers < 3)
            return fail(error, "the stream ends before its three header packets");
        audio.channels = info.channels;
        audio.sampleRate = info.rate;
        audio.endOfStream = lastPageEnded;
        // The vendor string can be null, and is then left empty.
        if (commentHeader.vendor)
            audio.vendor = commentHeader.vendor;
        // Each comment is copied by its stored length rather than up to a NUL.
        for (int i = 0; i < commentHeader.comments; ++i)
            audio.comments.emplace_back(commentHeader.user_comments[i],
                                        static_cast<size_t>(commentHeader.comment_lengths[i]));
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
            const int result = ogg_stream_packetout(&streamState, &packet);
            if (result == 0)
                return true;
            if (result < 0)
                return fail(error, "a packet is missing from the stream");
            // The first three packets fill `info` and `commentHeader`; `headers` names the failing
            // one, counting from 0.
            if (headers < 3) {
                if (vorbis_synthesis_headerin(&info, &commentHeader, &packet) != 0)
                    return fail(error, "header packet " + std::to_string(headers) + " is not a Vorbis header");
                if (++headers == 3) {
                    if (vorbis_synthesis_init(&dsp, &info) != 0)
                        return fail(error, "libvorbis refuses the stream's set-up");
                    vorbis_block_init(&dsp, &block);
                    synthesisReady = true;
                }
                continue;
            }
            if (vorbis_synthesis(&block, &packet) == 0)
                vorbis_synthesis_blockin(&dsp, &block);
            else
                return fail(error, "an audio packet does not decode");
            float **pcm = nullptr;
            int frames;
            // pcmout gives one float array per channel; they are interleaved frame by frame, so
            // with 2 channels and 3 frames the order is L0 R0 L1 R1 L2 R2. synthesis_read then
            // marks those frames as taken.
            while ((frames = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0) {
                for (int frame = 0; frame < frames; ++frame)
                    for (int channel = 0; channel < info.channels; ++channel)
                        audio.samples.push_back(pcm[channel][frame]);
                vorbis_synthesis_read(&dsp, frames);
            }
        }
    }

    ogg_sync_state syncState;
    ogg_stream_state streamState;
    vorbis_info info;
    vorbis_comment commentHeader;
    vorbis_dsp_state dsp;
    vorbis_block block;
    bool streamReady = false;
    bool synthesisReady = false;
    // Counts header packets taken, from 0 up to 3.
    int headers = 0;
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
    // Reset first, so nothing of an earlier decode remains; on failure `audio` keeps what was
    // decoded before the failure.
    audio = VorbisAudio();
    VorbisStreamDecoder decoder;
    return decoder.decode(ogg, audio, error);
}

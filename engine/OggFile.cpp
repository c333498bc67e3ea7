#include "engine/OggFile.h"

#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>

namespace {

// Full scale of a 16-bit sample: -32768 becomes -1.0, 32767 just under 1.0.
constexpr float kSampleScale = 1.0f / 32768.0f;

float sampleAt(const unsigned char *bytes, size_t index)
{
    const unsigned char *p = bytes + 2 * index;
    const auto value = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    return value * kSampleScale;
}

}  // namespace

OggFile::OggFile()
{
    clearRecords();
}

OggFile::~OggFile()
{
    reset();
}

void OggFile::clearRecords()
{
    std::memset(&streamState, 0, sizeof streamState);
    std::memset(&page, 0, sizeof page);
    std::memset(&packet, 0, sizeof packet);
    std::memset(&info, 0, sizeof info);
    std::memset(&comment, 0, sizeof comment);
    std::memset(&dspState, 0, sizeof dspState);
    std::memset(&block, 0, sizeof block);
}

int OggFile::create(int channels, int sampleRate, float quality)
{
    stereo = channels == 2;
    // Only mono and stereo input can be de-interleaved; anything else would
    // encode channels whose samples were never written.
    if (channels != 1 && channels != 2)
        return kCreateFailed;

    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0)
        return kCreateFailed;

    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, kCommentTag, kCommentValue);

    vorbis_analysis_init(&dspState, &info);
    vorbis_block_init(&dspState, &block);

    // A generator of our own, not srand/rand: those are process-wide state.
    std::minstd_rand serialNumbers(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    ogg_stream_init(&streamState, static_cast<int>(serialNumbers()));

    ogg_packet identification, commentHeader, setup;
    vorbis_analysis_headerout(&dspState, &comment, &identification, &commentHeader, &setup);
    ogg_stream_packetin(&streamState, &identification);
    ogg_stream_packetin(&streamState, &commentHeader);
    ogg_stream_packetin(&streamState, &setup);

    // Flushing puts the headers on pages of their own, so the first audio
    // packet starts a new page as decoders expect.
    while (ogg_stream_flush(&streamState, &page) != 0)
        appendPage();
    return 0;
}

void OggFile::encode(const void *pcm, unsigned size, bool endOfStream)
{
    const auto *position = static_cast<const unsigned char *>(pcm);
    unsigned remaining = size;
    for (;;) {
        const unsigned pieceBytes = remaining < kPieceBytes ? remaining : kPieceBytes;
        if (pieceBytes != 0) {
            // Bytes that don't make a whole frame at the end of a chunk are
            // dropped. A piece too short for one frame must not reach
            // vorbis_analysis_wrote: 0 frames there ends the input.
            const int frames = static_cast<int>(stereo ? pieceBytes >> 2 : pieceBytes >> 1);
            if (frames > 0) {
                float **buffer = vorbis_analysis_buffer(&dspState, frames);
                if (stereo) {
                    for (int i = 0; i < frames; ++i) {
                        buffer[0][i] = sampleAt(position, 2 * i);
                        buffer[1][i] = sampleAt(position, 2 * i + 1);
                    }
                } else {
                    for (int i = 0; i < frames; ++i)
                        buffer[0][i] = sampleAt(position, i);
                }
                vorbis_analysis_wrote(&dspState, frames);
            }
        } else if (endOfStream) {
            vorbis_analysis_wrote(&dspState, 0);
        }

        const bool endOfStreamWritten = drain();
        if (pieceBytes == 0 || endOfStreamWritten)
            return;
        remaining -= pieceBytes;
        position += pieceBytes;
    }
}

// Hands every block libvorbis has ready to the bitrate manager and appends
// the pages that libogg considers full. Returns whether the last page (end of
// stream) was appended.
bool OggFile::drain()
{
    bool endOfStreamWritten = false;
    while (vorbis_analysis_blockout(&dspState, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dspState, &packet) != 0) {
            ogg_stream_packetin(&streamState, &packet);
            while (!endOfStreamWritten && ogg_stream_pageout(&streamState, &page) != 0) {
                appendPage();
                if (ogg_page_eos(&page) != 0)
                    endOfStreamWritten = true;
            }
        }
    }
    return endOfStreamWritten;
}

void OggFile::appendPage()
{
    stream.insert(stream.end(), page.header, page.header + page.header_len);
    stream.insert(stream.end(), page.body, page.body + page.body_len);
}

void OggFile::reset()
{
    ogg_stream_clear(&streamState);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dspState);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    clearRecords();
}

const void *OggFile::streamData() const
{
    return stream.data();
}

size_t OggFile::streamSize() const
{
    return stream.size();
}

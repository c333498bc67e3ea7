// Encodes one movie's 16-bit PCM into a complete Ogg Vorbis stream held in
// memory (variable bit rate). Used on the session worker thread only.
//
//   OggFile ogg;
//   if (ogg.create(2, 48000, 0.5f) != 0) ...;  // header pages written
//   ogg.encode(chunk, chunkSize, false);      // for every chunk
//   ogg.encode(nullptr, 0, true);             // ends the stream
//   use ogg.streamData(), ogg.streamSize();
//   ogg.reset();                              // bytes stay until destruction
#pragma once

#include <cstddef>
#include <ogg/ogg.h>
#include <vector>
#include <vorbis/codec.h>

class OggFile {
public:
    static constexpr int kCreateFailed = -1;
    // The user comment every stream carries.
    static constexpr const char *kCommentTag = "Tolv Encoder";
    static constexpr const char *kCommentValue = "OggFile::create";
    // Input is fed to libvorbis in pieces of at most this many bytes.
    static constexpr unsigned kPieceBytes = 4096;

    OggFile();
    virtual ~OggFile();
    OggFile(const OggFile &) = delete;
    OggFile &operator=(const OggFile &) = delete;

    // 0, or kCreateFailed when the channel count is not 1 or 2 or libvorbis
    // refuses the set-up. Quality is the Vorbis VBR base quality (-0.1 .. 1.0).
    int create(int channels, int sampleRate, float quality);

    // `pcm`: signed 16-bit little-endian samples, stereo interleaved left first.
    // Appends every page that becomes complete; with `endOfStream` set the
    // input ends and the rest of the stream, with its last page, is written.
    void encode(const void *pcm, unsigned size, bool endOfStream);

    // Releases the library state; the stream's bytes stay.
    void reset();

    // The pages written so far, contiguous.
    const void *streamData() const;
    size_t streamSize() const;

private:
    void clearRecords();
    void appendPage();
    bool drain();

    bool stereo = false;
    std::vector<unsigned char> stream;
    ogg_stream_state streamState;
    ogg_page page;
    ogg_packet packet;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dspState;
    vorbis_block block;
};

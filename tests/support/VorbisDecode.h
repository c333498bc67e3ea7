// Decodes a complete Ogg Vorbis stream held in memory (for instance the audio
// track of a Tolv file) with libogg and libvorbis.
//
//   VorbisAudio audio;
//   std::string error;
//   ASSERT_TRUE(decodeVorbis(reader.audioTracks()[0].data, audio, error)) << error;
//   EXPECT_EQ(audio.channels, 2);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VorbisAudio {
    int channels = 0;
    long sampleRate = 0;
    std::string vendor;                 // from the comment header
    std::vector<std::string> comments;  // "TAG=value", as stored
    std::vector<float> samples;         // interleaved, -1 .. 1
    bool endOfStream = false;           // the last page carries the end-of-stream flag
    int pages = 0;

    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
    // The samples as 16-bit PCM, clipped.
    std::vector<int16_t> toInt16() const;
};

// False with a reason when the bytes are not exactly one logical Vorbis
// stream or don't decode; the whole stream must be there.
bool decodeVorbis(const std::vector<uint8_t> &ogg, VorbisAudio &audio, std::string &error);

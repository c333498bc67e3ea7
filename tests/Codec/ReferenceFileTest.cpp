// A movie file written by the program and kept byte for byte (data/README.md).
// Files that users already have look like it: a change to the container or
// to the scrambler that the writer and the test reader would share unnoticed
// makes it unreadable here.
#include "support/I420Picture.h"
#include "support/TolvReader.h"
#include "support/ToneAmplitude.h"
#include "support/VorbisDecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The data directory comes from the TOLV_CODEC_TEST_DATA macro, which has to be defined as a
// string for this line to compile.
const std::string kReferencePath = std::string(TOLV_CODEC_TEST_DATA) + "/reference.tvc";

// FNV-1a over the planes of every picture, in order.
uint32_t checksum(const std::vector<I420Picture> &pictures)
{
    uint32_t hash = 0x811C9DC5u;
    for (const I420Picture &picture : pictures)
        for (const std::vector<uint8_t> *plane : {&picture.y, &picture.u, &picture.v})
            for (uint8_t byte : *plane)
                hash = (hash ^ byte) * 0x01000193u;
    return hash;
}

// A number the reader found in the file, and the one stored there.
struct Field {
    // Shown in the failure message, since the two numbers alone do not say which field differed.
    const char *name;
    int64_t found;
    int64_t stored;
};

void expectFields(const std::vector<Field> &fields)
{
    // EXPECT rather than ASSERT, so a single run reports every wrong field instead of stopping at
    // the first.
    for (const Field &field : fields)
        EXPECT_EQ(field.found, field.stored) << field.name;
}

class ReferenceFile : public testing::Test {
protected:
    // A failed load ends the test in SetUp, with the reader's error text attached, before the test
    // body runs.
    void SetUp() override { ASSERT_TRUE(reader.load(kReferencePath)) << reader.error(); }

    TolvReader reader;
};

TEST_F(ReferenceFile, WalksFromItsHeaderToItsEndRecord)
{
    const TolvFileHeader &h = reader.header();
    // The magic is four characters, including the trailing space.
    EXPECT_EQ(h.magic, "FWS ");
    EXPECT_EQ(h.formatTag, "TOLV");
    // The file's total size is checked to the byte, so any byte that the writer or the reader adds
    // or drops shows up here first.
    expectFields({{"file size", int64_t(reader.bytes().size()), 7333},
                  {"version", h.version, 10},
                  {"frame rate", h.frameRateNum, 10},
                  {"frame rate denominator", h.frameRateDen, 1},
                  {"time base", h.timeBaseNum, 1},
                  {"time base denominator", h.timeBaseDen, 10},
                  {"bit rate", h.bitrate, 100},
                  {"duration", h.duration, 3000000},
                  {"audio tracks", h.audioTrackCount, 1},
                  {"caption tracks", h.captionTrackCount, 0},
                  {"video tracks", h.videoTrackCount, 1},
                  {"largest packet", h.maxPacketSize, 673},
                  {"audio channels", h.audioChannels, 2},
                  {"audio sample rate", h.audioSampleRate, 48000},
                  {"width", h.width, 32},
                  {"height", h.height, 24}});

    // Checked with ASSERT before [0] is read, so a file with no audio track fails the test instead
    // of indexing an empty vector.
    ASSERT_EQ(reader.audioTracks().size(), 1u);
    const TolvAudioTrack &audio = reader.audioTracks()[0];
    EXPECT_EQ(audio.name, "Tolv Audio Track 0");
    expectFields({{"audio track channels", audio.channels, 2},
                  {"audio track sample rate", audio.sampleRate, 48000},
                  {"audio track bits per sample", audio.bitsPerSample, 16},
                  {"audio track data size", audio.dataSize, 6224}});

    ASSERT_EQ(reader.videoTracks().size(), 1u);
    const TolvVideoTrack &video = reader.videoTracks()[0];
    EXPECT_EQ(video.name, "Tolv Video Track 0");
    expectFields({{"video track width", video.width, 32},
                  {"video track height", video.height, 24},
                  {"video track time base", video.timeBaseNum, 1},
                  {"video track time base denominator", video.timeBaseDen, 10},
                  {"video track bit rate", video.bitrate, 100}});

    const std::vector<TolvPacket> &packets = reader.packets();
    ASSERT_EQ(packets.size(), 3u);
    // Packets are 1000000 apart, and three of them span the header's duration of 3000000.
    const int64_t times[] = {0, 1000000, 2000000};
    const uint32_t flags[] = {6, 2, 2};
    // The first packet's 673 bytes equals the header's largest-packet field.
    const size_t sizes[] = {673, 71, 37};
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].pts, times[i]) << "packet " << i;
        EXPECT_EQ(packets[i].flags, flags[i]) << "packet " << i;
        EXPECT_EQ(packets[i].payload.size(), sizes[i]) << "packet " << i;
    }
    EXPECT_TRUE(reader.hasEndRecord());
    // The end record must be present, and no bytes may follow it.
    EXPECT_EQ(reader.trailingBytes(), 0u);
}

// VP8 decoding is exact, so the pictures are known to the last bit.
TEST_F(ReferenceFile, ItsVideoDecodesToItsThreePictures)
{
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    ASSERT_EQ(pictures.size(), 3u);
    for (const I420Picture &picture : pictures) {
        EXPECT_EQ(picture.width, 32);
        EXPECT_EQ(picture.height, 24);
    }
    // The checksum covers every plane byte of all three pictures in order, so any difference in a
    // single sample, or in plane or picture order, changes it.
    EXPECT_EQ(checksum(pictures), 0x30057332u);
}

TEST_F(ReferenceFile, ItsAudioDecodesToItsTone)
{
    VorbisAudio audio;
    std::string error;
    ASSERT_TRUE(decodeVorbis(reader.audioTracks()[0].data, audio, error)) << error;
    expectFields({{"channels", audio.channels, 2},
                  {"sample rate", audio.sampleRate, 48000},
                  {"sample frames", audio.frames(), 14400},
                  {"pages", audio.pages, 3}});
    EXPECT_TRUE(audio.endOfStream);
    EXPECT_EQ(audio.vendor, "Xiph.Org libVorbis I 20200704 (Reducing Environment)");
    // A 440 Hz tone at an eighth of full scale, spread over both channels.
    const std::vector<int16_t> samples = audio.toInt16();
    for (int channel = 0; channel < 2; ++channel) {
        // 0.0884 equals an eighth of full scale (0.125) divided by the square root of two, with
        // 0.005 of tolerance either way.
        EXPECT_NEAR(amplitudeAt(samples, 2, channel, 48000, 440.0), 0.0884, 0.005) << "channel " << channel;
        // The level at 880 Hz, twice the tone's frequency, must stay under 0.005, so distortion in
        // decoding shows up here.
        EXPECT_LT(amplitudeAt(samples, 2, channel, 48000, 880.0), 0.005) << "channel " << channel;
    }
}

}  // namespace

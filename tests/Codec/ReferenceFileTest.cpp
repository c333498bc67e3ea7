// A movie file written by the program and kept byte for byte (data/README.md).
// Files that users already have look like it: a change to the container or
// to the scrambler that the writer and the test reader would share unnoticed
// makes it unreadable here.
#include "support/I420Picture.h"
#include "support/TolvReader.h"
#include "support/VorbisDecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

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

// The amplitude of frequency `hz` in one channel, as a fraction of full scale.
double amplitudeAt(const VorbisAudio &audio, int channel, double hz)
{
    const double pi = 3.14159265358979323846;
    double re = 0.0, im = 0.0;
    const int64_t frames = audio.frames();
    for (int64_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * pi * hz * double(i) / double(audio.sampleRate);
        const double value = audio.samples[size_t(i * audio.channels + channel)];
        re += value * std::cos(phase);
        im += value * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(frames);
}

class ReferenceFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(reader.load(kReferencePath)) << reader.error(); }

    TolvReader reader;
};

TEST_F(ReferenceFile, WalksFromItsHeaderToItsEndRecord)
{
    const TolvFileHeader &header = reader.header();
    EXPECT_EQ(reader.bytes().size(), 7333u);
    EXPECT_EQ(header.magic, "FWS ");
    EXPECT_EQ(header.formatTag, "TOLV");
    EXPECT_EQ(header.version, 10u);
    EXPECT_EQ(header.frameRateNum, 10);
    EXPECT_EQ(header.frameRateDen, 1);
    EXPECT_EQ(header.timeBaseNum, 1);
    EXPECT_EQ(header.timeBaseDen, 10);
    EXPECT_EQ(header.bitrate, 100);
    EXPECT_EQ(header.duration, 3000000);
    EXPECT_EQ(header.audioTrackCount, 1u);
    EXPECT_EQ(header.captionTrackCount, 0u);
    EXPECT_EQ(header.videoTrackCount, 1u);
    EXPECT_EQ(header.maxPacketSize, 673u);
    EXPECT_EQ(header.audioChannels, 2);
    EXPECT_EQ(header.audioSampleRate, 48000);
    EXPECT_EQ(header.width, 32);
    EXPECT_EQ(header.height, 24);

    ASSERT_EQ(reader.audioTracks().size(), 1u);
    const TolvAudioTrack &audio = reader.audioTracks()[0];
    EXPECT_EQ(audio.name, "Tolv Audio Track 0");
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(audio.bitsPerSample, 16);
    EXPECT_EQ(audio.dataSize, 6224u);

    ASSERT_EQ(reader.videoTracks().size(), 1u);
    const TolvVideoTrack &video = reader.videoTracks()[0];
    EXPECT_EQ(video.name, "Tolv Video Track 0");
    EXPECT_EQ(video.width, 32);
    EXPECT_EQ(video.height, 24);
    EXPECT_EQ(video.timeBaseNum, 1);
    EXPECT_EQ(video.timeBaseDen, 10);
    EXPECT_EQ(video.bitrate, 100);

    const std::vector<TolvPacket> &packets = reader.packets();
    ASSERT_EQ(packets.size(), 3u);
    const int64_t times[] = {0, 1000000, 2000000};
    const uint32_t flags[] = {6, 2, 2};
    const size_t sizes[] = {673, 71, 37};
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].pts, times[i]) << "packet " << i;
        EXPECT_EQ(packets[i].flags, flags[i]) << "packet " << i;
        EXPECT_EQ(packets[i].payload.size(), sizes[i]) << "packet " << i;
    }
    EXPECT_TRUE(reader.hasEndRecord());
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
    EXPECT_EQ(checksum(pictures), 0x30057332u);
}

TEST_F(ReferenceFile, ItsAudioDecodesToItsTone)
{
    VorbisAudio audio;
    std::string error;
    ASSERT_TRUE(decodeVorbis(reader.audioTracks()[0].data, audio, error)) << error;
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(audio.frames(), 14400);
    EXPECT_TRUE(audio.endOfStream);
    EXPECT_EQ(audio.pages, 3);
    EXPECT_EQ(audio.vendor, "Xiph.Org libVorbis I 20200704 (Reducing Environment)");
    // A 440 Hz tone at an eighth of full scale, spread over both channels.
    for (int channel = 0; channel < 2; ++channel) {
        EXPECT_NEAR(amplitudeAt(audio, channel, 440.0), 0.0884, 0.005) << "channel " << channel;
        EXPECT_LT(amplitudeAt(audio, channel, 880.0), 0.005) << "channel " << channel;
    }
}

}  // namespace

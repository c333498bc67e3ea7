#include "EncoderTestSupport.h"
#include "support/Psnr.h"
#include "support/TempDir.h"
#include "support/TolvReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace codectest;

class EncoderFrames : public testing::Test {
protected:
    std::string path() const { return dir.file("movie.tvc"); }

    // An encoder with its video track.
    EncoderPtr create(const tolv_encoder_info &info)
    {
        EncoderPtr encoder = createEncoder(path(), info);
        if (encoder) {
            EXPECT_EQ(addVideoTrack(encoder.get(), info), 0);
        }
        return encoder;
    }

    TempDir dir;
};

TEST_F(EncoderFrames, EveryFrameComesBackFromTheFileCloseToItsInputPicture)
{
    const int frames = 15;
    std::vector<I420Picture> input;
    {
        EncoderPtr encoder = create(movieInfo(160, 120, 30, 1000));
        ASSERT_TRUE(encoder);
        for (int frame = 0; frame < frames; ++frame) {
            input.push_back(movingPattern(160, 120, frame));
            ASSERT_EQ(encodePicture(encoder.get(), input.back(), frameTime(frame, 30), false), 0);
        }
    }
    TolvReader reader;
    ASSERT_TRUE(reader.load(path())) << reader.error();
    ASSERT_EQ(reader.packets().size(), size_t(frames));
    EXPECT_EQ(reader.packets()[0].flags, 6u) << "the first frame is a key frame";
    for (const TolvPacket &packet : reader.packets())
        EXPECT_TRUE(packet.flags == 2u || packet.flags == 6u) << packet.flags;

    std::vector<I420Picture> decoded;
    ASSERT_TRUE(reader.decodeVideo(decoded)) << reader.error();
    ASSERT_EQ(decoded.size(), size_t(frames));
    for (int frame = 0; frame < frames; ++frame) {
        EXPECT_GT(lumaPsnr(decoded[frame], input[frame]), 30.0) << "frame " << frame;
        EXPECT_GT(picturePsnr(decoded[frame], input[frame]), 30.0) << "frame " << frame;
    }
    // Each frame is itself, not its neighbour: the pattern moves enough to tell.
    EXPECT_LT(lumaPsnr(decoded[frames - 1], input[0]), 20.0);
}

TEST_F(EncoderFrames, OutputImageChangesOnlyWhenAPreviewIsAsked)
{
    std::vector<I420Picture> previews;
    {
        EncoderPtr encoder = create(movieInfo(96, 64));
        ASSERT_TRUE(encoder);
        vpx_image_t *output = tolv_encoder_get_output_image(encoder.get());
        for (int frame = 0; frame < 6; ++frame) {
            const bool preview = frame % 2 == 1;
            fillImage(output, 0x5A);
            ASSERT_EQ(encodePicture(encoder.get(), movingPattern(96, 64, frame), frameTime(frame, 30), preview), 0);
            if (preview)
                previews.push_back(I420Picture::fromImage(*output));
            else
                EXPECT_EQ(I420Picture::fromImage(*output).y, std::vector<uint8_t>(96 * 64, 0x5A)) << "frame " << frame;
        }
    }
    TolvReader reader;
    ASSERT_TRUE(reader.load(path())) << reader.error();
    std::vector<I420Picture> decoded;
    ASSERT_TRUE(reader.decodeVideo(decoded)) << reader.error();
    ASSERT_EQ(decoded.size(), 6u);
    ASSERT_EQ(previews.size(), 3u);
    for (size_t i = 0; i < previews.size(); ++i) {
        const I420Picture &expected = decoded[2 * i + 1];
        EXPECT_EQ(previews[i].y, expected.y) << "preview of frame " << 2 * i + 1;
        EXPECT_EQ(previews[i].u, expected.u) << "preview of frame " << 2 * i + 1;
        EXPECT_EQ(previews[i].v, expected.v) << "preview of frame " << 2 * i + 1;
    }
}

TEST_F(EncoderFrames, PacketsCarryTheCallersTimeStamps)
{
    // 29.97 frames per second from second 5 on, in a 1/30 time base: the
    // ticks don't map one to one onto time-base units.
    std::vector<int64_t> given;
    for (int frame = 0; frame < 12; ++frame)
        given.push_back(50'000'000 + (int64_t(frame) * 10'010'000 + 15) / 30);
    {
        EncoderPtr encoder = create(movieInfo(64, 48, 30));
        ASSERT_TRUE(encoder);
        for (size_t frame = 0; frame < given.size(); ++frame)
            ASSERT_EQ(encodePicture(encoder.get(), movingPattern(64, 48, int(frame)), given[frame], false), 0);
    }
    TolvReader reader;
    ASSERT_TRUE(reader.load(path())) << reader.error();
    std::vector<int64_t> stored;
    for (const TolvPacket &packet : reader.packets())
        stored.push_back(packet.pts);
    EXPECT_EQ(stored, given);
}

TEST_F(EncoderFrames, BitRateFollowsTheTargetAtTheMoviesFrameRate)
{
    // Rate control takes the frame rate from the time stamps; fed ticks as if
    // they were time-base units it sees one frame in 46 minutes and spends
    // far more than the target. The good-quality deadline keeps libvpx at one
    // speed; in real time it picks its speed from the machine's load.
    const int fps = 60, frames = 150, target = 500;
    {
        tolv_encoder_info info = movieInfo(160, 120, fps, target);
        info.deadline = 1'000'000;  // VPX_DL_GOOD_QUALITY
        EncoderPtr encoder = create(info);
        ASSERT_TRUE(encoder);
        for (int frame = 0; frame < frames; ++frame)
            ASSERT_EQ(encodePicture(encoder.get(), busyPattern(160, 120, frame), frameTime(frame, fps), false), 0);
    }
    TolvReader reader;
    ASSERT_TRUE(reader.load(path())) << reader.error();
    double bytes = 0;
    for (const TolvPacket &packet : reader.packets())
        bytes += double(packet.payload.size());
    const double kbits = bytes * 8 / 1000 / (double(frames) / fps);
    EXPECT_GT(kbits, target / 1.5);
    EXPECT_LT(kbits, target * 1.5);
}

}  // namespace

namespace {

// The packet count tells a caller whether libvpx made anything of its frames:
// at a target bit rate of 0 kbit/s it makes no packet at all.
struct PacketCountCase {
    int bitrate;
    uint64_t packets;  // after 10 frames
};

class EncoderPacketCount : public EncoderFrames, public testing::WithParamInterface<PacketCountCase> {};

TEST_P(EncoderPacketCount, CountsThePacketsWrittenWhole)
{
    EncoderPtr encoder = create(movieInfo(64, 48, 25, GetParam().bitrate));
    ASSERT_TRUE(encoder);
    EXPECT_EQ(tolv_encoder_get_packet_count(encoder.get()), 0u);
    for (int frame = 0; frame < 10; ++frame)
        ASSERT_EQ(encodePicture(encoder.get(), movingPattern(64, 48, frame), frameTime(frame, 25), false), 0);
    EXPECT_EQ(tolv_encoder_get_packet_count(encoder.get()), GetParam().packets);
    encoder.reset();
    TolvReader reader;
    ASSERT_TRUE(reader.load(path())) << reader.error();
    EXPECT_EQ(reader.packets().size(), GetParam().packets);
}

INSTANTIATE_TEST_SUITE_P(, EncoderPacketCount, testing::Values(PacketCountCase{0, 0}, PacketCountCase{800, 10}));

}  // namespace

#include "EncoderTestSupport.h"
#include "FileSizeCap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace codectest;

const std::string packetLine = "Tolv error: tolv_encoder_video_encode_frame() : Couldn't write packet.\n";
const std::string finishLine = "Tolv error: tolv_encoder_finish() : Couldn't complete file.\n";

class EncoderWriteFailure : public testing::Test {
protected:
    std::string path() const { return dir.file("movie.tvc"); }

    TempDir dir;
};

TEST_F(EncoderWriteFailure, AHeaderThatCannotBeWrittenFailsCreation)
{
    if (!fileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const tolv_encoder_info info = movieInfo(64, 48);
    int err = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(tolv_encoder_create("/dev/full", &info, &err), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tolv error: tolv_encoder_create() : Couldn't write header.\n");
    EXPECT_EQ(err, -21007);
}

TEST_F(EncoderWriteFailure, AfterAPacketCannotBeWrittenNoFrameIsWrittenAnyMore)
{
    tolv_encoder_info info = movieInfo(160, 120);
    info.deadline = 1'000'000;  // VPX_DL_GOOD_QUALITY: packet sizes don't depend on the machine's load
    const tolv_track_header video = videoTrackHeader(info);
    std::vector<int> results;
    int finished = 0;
    std::string errorLines;
    {
        FileSizeCap cap(72 + 96 + 30000);
        int err = 1;
        EncoderPtr encoder(tolv_encoder_create(path().c_str(), &info, &err));
        ASSERT_TRUE(encoder);
        ASSERT_EQ(tolv_encoder_add_video_track(encoder.get(), &video), 0);
        int frame = 0;
        for (; frame < 100 && (results.empty() || results.back() == 0); ++frame)
            results.push_back(encodePicture(encoder.get(), busyPattern(160, 120, frame), frameTime(frame, 30), false));
        for (int later = 0; later < 3; ++later, ++frame)
            results.push_back(encodePicture(encoder.get(), busyPattern(160, 120, frame), frameTime(frame, 30), false));
        finished = tolv_encoder_finish(encoder.get());
        errorLines = cap.release();
    }
    ASSERT_GE(results.size(), 5u) << "the first frame already failed";
    const std::vector<int> lastFour(results.end() - 4, results.end());
    EXPECT_EQ(lastFour, std::vector<int>(4, -21014));
    EXPECT_EQ(finished, -21019);

    // The packet writer's own line, then the frame's, then one per later frame.
    const std::string headerLine = "Tolv error: tolv_encoder_write_video_packet() : Couldn't write packet header.\n";
    const std::string dataLine =
        "Tolv error: tolv_encoder_write_video_packet() : Couldn't write encrypted packet data.\n";
    const std::string rest = packetLine + packetLine + packetLine + packetLine + finishLine;
    EXPECT_TRUE(errorLines == headerLine + rest || errorLines == dataLine + rest) << errorLines;
}

TEST_F(EncoderWriteFailure, FinishReportsAnEndRecordThatCannotBeWrittenAndSaysSoAgain)
{
    const tolv_encoder_info info = movieInfo(64, 48);
    int first = 0, second = 0;
    std::string errorLines;
    {
        FileSizeCap cap(72);
        int err = 1;
        EncoderPtr encoder(tolv_encoder_create(path().c_str(), &info, &err));
        ASSERT_TRUE(encoder);
        first = tolv_encoder_finish(encoder.get());
        second = tolv_encoder_finish(encoder.get());
        encoder.reset();
        errorLines = cap.release();
    }
    EXPECT_EQ(first, -21019);
    EXPECT_EQ(second, -21019);
    EXPECT_EQ(errorLines, finishLine);
    EXPECT_EQ(readFile(path()).size(), 72u);
}

TEST_F(EncoderWriteFailure, AnAudioTrackWhoseDataCannotBeWrittenLeavesItsHeaderUncounted)
{
    const tolv_encoder_info info = movieInfo(64, 48);
    const std::vector<uint8_t> data(10'000, 0x33);
    const tolv_track_header audio = audioTrackHeader(uint32_t(data.size()));
    int result = 0;
    std::string errorLines;
    {
        FileSizeCap cap(72 + 96);
        int err = 1;
        EncoderPtr encoder(tolv_encoder_create(path().c_str(), &info, &err));
        ASSERT_TRUE(encoder);
        result = tolv_encoder_add_audio_track(encoder.get(), &audio, data.data());
        encoder.reset();
        errorLines = cap.release();
    }
    EXPECT_EQ(result, -21010);
    EXPECT_EQ(errorLines, "Tolv error: tolv_encoder_add_audio_track() : Couldn't write encrypted track data.\n");
    const std::vector<uint8_t> bytes = readFile(path());
    ASSERT_EQ(bytes.size(), 72u + 96);
    EXPECT_EQ(std::memcmp(bytes.data() + 72, &audio, 96), 0);
    EXPECT_EQ(littleEndian32(bytes, 40), 0u) << "audio_track_count";
}

}  // namespace

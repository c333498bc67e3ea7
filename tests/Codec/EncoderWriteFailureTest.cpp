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

const std::string kPacketLine = "Tolv error: tolv_encoder_video_encode_frame() : Couldn't write packet.\n";
const std::string kFinishLine = "Tolv error: tolv_encoder_finish() : Couldn't complete file.\n";

class EncoderWriteFailure : public testing::Test {
protected:
    std::string path() const { return dir.file("movie.tvc"); }

    TempDir dir;
};

// A disk with room for less than the header. (A device such as /dev/full is
// no file the encoder writes into.)
TEST_F(EncoderWriteFailure, AHeaderThatCannotBeWrittenFailsCreation)
{
    const tolv_encoder_info info = movieInfo(64, 48);
    int err = 0;
    tolv_encoder *encoder = nullptr;
    std::string errorLines;
    {
        FileSizeCap cap(40);
        encoder = tolv_encoder_create(path().c_str(), &info, &err);
        errorLines = cap.release();
    }
    EXPECT_EQ(encoder, nullptr);
    EXPECT_EQ(errorLines, "Tolv error: tolv_encoder_create() : Couldn't write header.\n");
    EXPECT_EQ(err, -21007);
}

TEST_F(EncoderWriteFailure, AfterAPacketCannotBeWrittenNoFrameIsWrittenAnyMore)
{
    tolv_encoder_info info = movieInfo(160, 120);
    info.deadline = 1'000'000;  // VPX_DL_GOOD_QUALITY: packet sizes don't depend on the machine's load
    std::vector<int> results;
    int finished = 0;
    std::string errorLines;
    {
        FileSizeCap cap(72 + 96 + 30000);
        EncoderPtr encoder = createEncoder(path(), info);
        ASSERT_TRUE(encoder);
        ASSERT_EQ(addVideoTrack(encoder.get(), info), 0);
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
    const std::string rest = kPacketLine + kPacketLine + kPacketLine + kPacketLine + kFinishLine;
    EXPECT_TRUE(errorLines == headerLine + rest || errorLines == dataLine + rest) << errorLines;
}

// (A second tolv_encoder_finish is the caller's mistake: AssertionDeathTest.)
TEST_F(EncoderWriteFailure, FinishReportsAnEndRecordThatCannotBeWritten)
{
    const tolv_encoder_info info = movieInfo(64, 48);
    int first = 0;
    std::string errorLines;
    {
        FileSizeCap cap(72);
        EncoderPtr encoder = createEncoder(path(), info);
        ASSERT_TRUE(encoder);
        first = tolv_encoder_finish(encoder.get());
        encoder.reset();
        errorLines = cap.release();
    }
    EXPECT_EQ(first, -21019);
    EXPECT_EQ(errorLines, kFinishLine);
    EXPECT_EQ(readFile(path()).size(), 72u);
}

// One write fails while the disk is full; the disk then has room again and
// every later write succeeds. The file still holds the broken record, so
// finish completes what it can and reports the file as not complete. (Small
// records wait in the stream's buffer, so the writes that fail are the large
// ones: audio data and packets.)
struct LostWriteCase {
    const char *name;
    rlim_t room;                         // bytes the file may still grow by while the write fails
    int (*failingStep)(tolv_encoder *);  // returns the code of the write that failed
    int code;
};

const tolv_encoder_info kLostWriteMovie = movieInfo(160, 120);

int addAudio(tolv_encoder *encoder)
{
    static const std::vector<uint8_t> data(10'000, 0x33);
    const tolv_track_header header = audioTrackHeader(uint32_t(data.size()));
    return tolv_encoder_add_audio_track(encoder, &header, data.data());
}

int addVideo(tolv_encoder *encoder)
{
    return addVideoTrack(encoder, kLostWriteMovie);
}

int encodeUntilAPacketIsLost(tolv_encoder *encoder)
{
    int result = addVideo(encoder);
    for (int frame = 0; frame < 100 && result == 0; ++frame)
        result = encodePicture(encoder, busyPattern(160, 120, frame), frameTime(frame, 30), false);
    return result;
}

class EncoderLostWrite : public EncoderWriteFailure, public testing::WithParamInterface<LostWriteCase> {};

TEST_P(EncoderLostWrite, FinishCompletesWhatItCanAndSaysTheFileIsBroken)
{
    const LostWriteCase &c = GetParam();
    EncoderPtr encoder = createEncoder(path(), kLostWriteMovie);
    ASSERT_TRUE(encoder);
    {
        FileSizeCap cap(readFile(path()).size() + c.room);
        EXPECT_EQ(c.failingStep(encoder.get()), c.code);
        EXPECT_NE(cap.release(), "");
    }

    // Room again: what follows is written.
    std::vector<int> later;
    if (c.failingStep == addAudio) {
        later.push_back(addVideo(encoder.get()));
        for (int frame = 0; frame < 3; ++frame)
            later.push_back(encodePicture(encoder.get(), busyPattern(160, 120, frame), frameTime(frame, 30), false));
        EXPECT_EQ(later, std::vector<int>(4, 0));
    }
    testing::internal::CaptureStderr();
    const int finished = tolv_encoder_finish(encoder.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kFinishLine);
    EXPECT_EQ(finished, -21019);

    const std::vector<uint8_t> bytes = readFile(path());
    ASSERT_GE(bytes.size(), 72u + 16u);
    const std::vector<uint8_t> endRecord = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 16, bytes.end()), endRecord);
    EXPECT_EQ(littleEndian32(bytes, 48), 1u) << "video_track_count in the rewritten header";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, EncoderLostWrite,
                         testing::Values(LostWriteCase{"AudioData", 96 + 100, addAudio, -21010},
                                         LostWriteCase{"Packet", 96 + 30000, encodeUntilAPacketIsLost, -21014}),
                         [](const testing::TestParamInfo<LostWriteCase> &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

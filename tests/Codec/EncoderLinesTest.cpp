// The lines the movie-file encoder writes to standard error, word for word,
// for each failure a test can bring about through the calls the engine makes:
// the file created, the tracks added, each picture encoded and then written
// in two steps. A frame's failure has the same line in the two steps as in
// the one call, the line that names tolv_encoder_video_encode_frame.
//
// A write into the file fails only when stdio hands its buffer to the
// system, so a track header fails to be written only where it does not fit
// into what is left of the buffer: the cases fill the buffer with an audio
// track first, then leave the disk no room.
#include "EncoderTestSupport.h"
#include "FileSizeCap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace codectest;

constexpr size_t kFileHeaderBytes = 72;
constexpr size_t kTrackHeaderBytes = 96;
// Left free in the stream's buffer: less than a track header, more than a
// packet header.
constexpr size_t kRoomLeft = 40;
// Less than a packet header.
constexpr size_t kLittleRoomLeft = 8;

struct Outcome {
    int code = 0;
    std::string lines;  // what went to standard error
};

// The bytes glibc's stdio keeps for a file before it writes them: the file
// system's block size, at most BUFSIZ.
size_t streamBufferBytes(const std::string &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || status.st_blksize <= 0)
        return BUFSIZ;
    return static_cast<size_t>(status.st_blksize) < BUFSIZ ? static_cast<size_t>(status.st_blksize) : BUFSIZ;
}

class EncoderLines : public testing::Test {
protected:
    std::string path() const { return dir.file("movie.tvc"); }

    // Creates the file; creation's lines are no part of the outcome.
    EncoderPtr create(const tolv_encoder_info &info = movieInfo(64, 48)) { return createEncoder(path(), info); }

    // Creates the file at `file` and destroys it at once: its code and lines.
    static Outcome createAndDestroy(const std::string &file, const tolv_encoder_info &info)
    {
        Outcome outcome;
        testing::internal::CaptureStderr();
        tolv_encoder_destroy(tolv_encoder_create(file.c_str(), &info, &outcome.code));
        outcome.lines = testing::internal::GetCapturedStderr();
        return outcome;
    }

    // Runs `step` with no room left on the disk beyond `bytesOnDisk`.
    static Outcome withDiskFull(size_t bytesOnDisk, const std::function<int()> &step)
    {
        FileSizeCap cap(bytesOnDisk);
        Outcome outcome;
        outcome.code = step();
        outcome.lines = cap.release();
        return outcome;
    }

    // An audio track that leaves `roomLeft` bytes of the stream's buffer
    // free, nothing of it written yet.
    testing::AssertionResult fillTheBuffer(tolv_encoder *encoder, size_t roomLeft = kRoomLeft)
    {
        const size_t dataBytes = streamBufferBytes(path()) - kTrackHeaderBytes - roomLeft;
        const tolv_track_header header = audioTrackHeader(static_cast<uint32_t>(dataBytes));
        const std::vector<uint8_t> data(dataBytes, 0x5A);
        if (tolv_encoder_add_audio_track(encoder, &header, data.data()) != 0)
            return testing::AssertionFailure() << "the audio track was not added";
        if (FileSizeLimit::sizeOnDisk(path()) != kFileHeaderBytes)
            return testing::AssertionFailure() << "the stream's buffer is smaller than " << dataBytes + roomLeft;
        return testing::AssertionSuccess();
    }

    TempDir dir;
};

TEST_F(EncoderLines, CreationWritesTheLineOfEachStepThatFails)
{
    struct Case {
        const char *name;
        std::function<Outcome()> create;
        Outcome expected;
    };
    const Case cases[] = {
        {"a side libvpx refuses",
         [&] { return createAndDestroy(path(), movieInfo(16384, 48)); },
         {-21002, "Tolv error: tolv_encoder_create() : Couldn't initialise encoder.\n"}},
        {"a time base that rounds to 0",
         [&] {
             tolv_encoder_info info = movieInfo(64, 48);
             info.time_base_den = 0;
             return createAndDestroy(path(), info);
         },
         {-21002, "Tolv error: tolv_encoder_create() : Couldn't initialise encoder.\n"}},
        {"a missing folder",
         [&] { return createAndDestroy(dir.file("missing/movie.tvc"), movieInfo(64, 48)); },
         {-21006, "Tolv error: tolv_encoder_create() : Couldn't create file.\n"}},
        {"no room for the header",
         [&] {
             const tolv_encoder_info info = movieInfo(64, 48);
             int err = 0;
             Outcome outcome = withDiskFull(kFileHeaderBytes / 2, [&] {
                 tolv_encoder_destroy(tolv_encoder_create(path().c_str(), &info, &err));
                 return 0;
             });
             outcome.code = err;
             return outcome;
         },
         {-21007, "Tolv error: tolv_encoder_create() : Couldn't write header.\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = c.create();
        EXPECT_EQ(outcome.code, c.expected.code);
        EXPECT_EQ(outcome.lines, c.expected.lines);
    }
}

TEST_F(EncoderLines, ATrackThatCannotBeWrittenWritesItsLine)
{
    struct Case {
        const char *name;
        std::function<int(tolv_encoder *)> add;
        Outcome expected;
    };
    const tolv_track_header audioHeader = audioTrackHeader(0);
    const tolv_track_header videoHeader = videoTrackHeader(movieInfo(64, 48));
    tolv_caption_track_header captionHeader;
    std::memset(&captionHeader, 0, sizeof captionHeader);
    const Case cases[] = {
        {"audio header",
         [&](tolv_encoder *encoder) { return tolv_encoder_add_audio_track(encoder, &audioHeader, ""); },
         {-21008, "Tolv error: tolv_encoder_add_audio_track() : Couldn't write track header.\n"}},
        {"caption header",
         [&](tolv_encoder *encoder) { return tolv_encoder_add_caption_track(encoder, &captionHeader); },
         {-21011, "Tolv error: tolv_encoder_add_caption_track() : Couldn't write track header.\n"}},
        {"video header",
         [&](tolv_encoder *encoder) { return tolv_encoder_add_video_track(encoder, &videoHeader); },
         {-21012, "Tolv error: tolv_encoder_add_video_track() : Couldn't write track header.\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EncoderPtr encoder = create();
        ASSERT_TRUE(encoder);
        ASSERT_TRUE(fillTheBuffer(encoder.get()));
        const Outcome outcome = withDiskFull(kFileHeaderBytes, [&] { return c.add(encoder.get()); });
        EXPECT_EQ(outcome.code, c.expected.code);
        EXPECT_EQ(outcome.lines, c.expected.lines);
    }
}

TEST_F(EncoderLines, AudioDataThatCannotBeWrittenWritesItsLine)
{
    EncoderPtr encoder = create();
    ASSERT_TRUE(encoder);
    const size_t dataBytes = 4 * streamBufferBytes(path());
    const tolv_track_header header = audioTrackHeader(static_cast<uint32_t>(dataBytes));
    const std::vector<uint8_t> data(dataBytes, 0x5A);
    const Outcome outcome = withDiskFull(
        kFileHeaderBytes, [&] { return tolv_encoder_add_audio_track(encoder.get(), &header, data.data()); });
    EXPECT_EQ(outcome.code, -21010);
    EXPECT_EQ(outcome.lines, "Tolv error: tolv_encoder_add_audio_track() : Couldn't write encrypted track data.\n");
}

// The picture is encoded on one step and written on the next; what failed in
// either is written with the frame's line when the picture is written.
TEST_F(EncoderLines, AFrameThatFailsInTheTwoStepsWritesTheFramesLine)
{
    struct Case {
        const char *name;
        int64_t pts;
        bool diskFull;
        size_t roomLeft;  // in the stream's buffer
        Outcome expected;
    };
    // At a billion units a second the largest tick count doesn't fit the time base.
    tolv_encoder_info info = movieInfo(160, 120);
    info.time_base_den = 1000000000;
    const Case cases[] = {
        {"encode",
         std::numeric_limits<int64_t>::max(),
         false,
         kRoomLeft,
         {-21013, "Tolv error: tolv_encoder_video_encode_frame() : Couldn't encode frame.\n"}},
        {"packet header",
         0,
         true,
         kLittleRoomLeft,
         {-21014, "Tolv error: tolv_encoder_write_video_packet() : Couldn't write packet header.\n"
                  "Tolv error: tolv_encoder_video_encode_frame() : Couldn't write packet.\n"}},
        {"packet data",
         0,
         true,
         kRoomLeft,
         {-21014, "Tolv error: tolv_encoder_write_video_packet() : Couldn't write encrypted packet data.\n"
                  "Tolv error: tolv_encoder_video_encode_frame() : Couldn't write packet.\n"}},
    };
    const PicturePtr picture(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, 160, 120, 16));
    const EncodedPicturePtr encoded(tolv_encoded_picture_create());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(encoded, nullptr);
    busyPattern(160, 120, 0).copyToImage(*picture);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EncoderPtr encoder = create(info);
        ASSERT_TRUE(encoder);
        ASSERT_TRUE(fillTheBuffer(encoder.get(), c.roomLeft));
        tolv_encoder_encode_picture(encoder.get(), picture.get(), c.pts, encoded.get());
        const size_t room = c.diskFull ? kFileHeaderBytes : std::numeric_limits<size_t>::max();
        const Outcome outcome =
            withDiskFull(room, [&] { return tolv_encoder_write_encoded(encoder.get(), encoded.get(), true); });
        EXPECT_EQ(outcome.code, c.expected.code);
        EXPECT_EQ(outcome.lines, c.expected.lines);
    }
}

}  // namespace

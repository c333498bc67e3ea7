/*
 * Tests of the encoder's output file as bytes on disk. Each test creates an encoder on movie.tvc
 * in a fresh temporary folder, gives it tracks or frames, and lets the EncoderPtr destroy it,
 * which completes the file. The test then reads the file back through TolvReader or compares raw
 * offsets. The layout checked is a 72-byte header, then the track headers in the order they were
 * added with only the audio data scrambled, plus packets and a 16-byte end record. Further tests
 * cover creation over existing files and links, the mode a new file gets, and paths that are not
 * regular files, and which settings creation refuses.
 */
#include "EncoderTestSupport.h"
#include "support/FifoEnd.h"
#include "support/NotAFile.h"
#include "support/TempDir.h"
#include "support/TolvReader.h"
#include "support/VorbisDecode.h"
#include "support/Waiting.h"
#include "tolv_crypt.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace {

using namespace codectest;

class EncoderFile : public testing::Test {
protected:
    // Each test gets its own TempDir, so a file left by one test is never seen by another.
    std::string path() const { return dir.file("movie.tvc"); }

    EncoderPtr create(const tolv_encoder_info &info) { return createEncoder(path(), info); }

    TempDir dir;
};

TEST_F(EncoderFile, WithoutTracksOrFramesIsHeaderAndEndRecord)
{
    tolv_encoder_info info = movieInfo(320, 240);
    // Header fields are copied from info as given: the time base checked below stays 1/30 even
    // though the frame rate is 30000/1001.
    info.duration = 123'456'789;
    info.frame_rate_num = 30000;
    info.frame_rate_den = 1001;
    info.audio_channels = 6;
    info.audio_sample_rate = 44100;
    ASSERT_TRUE(create(info));  // destroyed at once

    TolvReader reader;
    ASSERT_TRUE(reader.load(path())) << reader.error();
    // 88 bytes is the 72-byte header plus the 16-byte end record, with no tracks or packets
    // between them.
    EXPECT_EQ(reader.bytes().size(), 88u);
    const TolvFileHeader &header = reader.header();
    EXPECT_EQ(header.frameRateNum, 30000);
    EXPECT_EQ(header.frameRateDen, 1001);
    EXPECT_EQ(header.timeBaseNum, 1);
    EXPECT_EQ(header.timeBaseDen, 30);
    EXPECT_EQ(header.bitrate, 800);
    EXPECT_EQ(header.duration, 123'456'789);
    EXPECT_EQ(header.audioTrackCount, 0u);
    EXPECT_EQ(header.captionTrackCount, 0u);
    EXPECT_EQ(header.videoTrackCount, 0u);
    EXPECT_EQ(header.maxPacketSize, 0u);
    EXPECT_EQ(header.audioChannels, 6);
    EXPECT_EQ(header.audioSampleRate, 44100);
    EXPECT_EQ(header.width, 320);
    EXPECT_EQ(header.height, 240);
    ASSERT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.endRecord().pts, 0);
    EXPECT_EQ(reader.endRecord().payload.size(), 0u);
    EXPECT_EQ(reader.endRecord().flags, 8u);
    EXPECT_EQ(reader.trailingBytes(), 0u);
}

TEST_F(EncoderFile, OddSizeIsRoundedUpToEvenEverywhereButInTheVideoTrackHeader)
{
    // 639 x 479 rounds up to 640 x 480 for the file header, the frame size, both vpx images and
    // the decoded picture, while the video track header keeps 639 x 479.
    const tolv_encoder_info info = movieInfo(639, 479);
    {
        EncoderPtr encoder = create(info);
        ASSERT_TRUE(encoder);
        int width = 0, height = 0;
        tolv_encoder_get_frame_size(encoder.get(), &width, &height);
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
        for (const vpx_image_t *image :
             {tolv_encoder_get_input_image(encoder.get()), tolv_encoder_get_output_image(encoder.get())}) {
            EXPECT_EQ(image->fmt, VPX_IMG_FMT_I420);
            EXPECT_EQ(image->d_w, 640u);
            EXPECT_EQ(image->d_h, 480u);
        }
        ASSERT_EQ(addVideoTrack(encoder.get(), info), 0);
        // The picture is made at the rounded size, since that is what the encoder's input image
        // holds.
        ASSERT_EQ(encodePicture(encoder.get(), movingPattern(640, 480, 0), 0, false), 0);
    }
    TolvReader reader;
    ASSERT_TRUE(reader.load(path())) << reader.error();
    EXPECT_EQ(reader.header().width, 640);
    EXPECT_EQ(reader.header().height, 480);
    ASSERT_EQ(reader.videoTracks().size(), 1u);
    EXPECT_EQ(reader.videoTracks()[0].width, 639);
    EXPECT_EQ(reader.videoTracks()[0].height, 479);
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].width, 640);
    EXPECT_EQ(pictures[0].height, 480);
}

// A short, complete Ogg Vorbis stream of a sine tone in each channel.
std::vector<uint8_t> encodeVorbisTone(int channels, long rate, int frames)
{
    // Uses quality 0.3 VBR; every libvorbis and libogg object set up here is cleared in reverse
    // order at the end.
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.3f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "Tolv Encoder", "test tone");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::vector<uint8_t> ogg;
    ogg_page page;
    // pageout emits only full pages; flush forces out whatever is buffered, which the headers and
    // the stream's end need.
    auto takePages = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            ogg.insert(ogg.end(), page.header, page.header + page.header_len);
            ogg.insert(ogg.end(), page.body, page.body + page.body_len);
        }
    };

    ogg_packet identification, comments, setup;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &setup);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &setup);
    // The three header packets are flushed onto their own pages before any audio, as Ogg Vorbis
    // requires audio to start on a fresh page.
    takePages(true);

    float **buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
            buffer[channel][i] = 0.5f * float(std::sin(2 * 3.14159265 * 440.0 * (channel + 1) * i / double(rate)));
    vorbis_analysis_wrote(&dsp, frames);
    // Writing zero frames marks the end of input, so the last packet and page carry end-of-stream;
    // the audio test checks this as sound.endOfStream.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            takePages(false);
        }
    }
    takePages(true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ogg;
}

tolv_caption_track_header captionHeader()
{
    tolv_caption_track_header caption;
    for (size_t i = 0; i < sizeof caption.bytes; ++i)
        caption.bytes[i] = uint8_t(200 - i);
    return caption;
}

TEST_F(EncoderFile, TracksFollowTheHeaderInOrderWithOnlyTheAudioDataScrambled)
{
    const tolv_encoder_info info = movieInfo(64, 48);
    const std::vector<uint8_t> ogg = encodeVorbisTone(2, 48000, 24000);
    const std::vector<uint8_t> oggGiven = ogg;
    const tolv_track_header audio = audioTrackHeader(uint32_t(ogg.size()));
    const tolv_caption_track_header caption = captionHeader();
    const tolv_track_header video = videoTrackHeader(info);
    {
        EncoderPtr encoder = create(info);
        ASSERT_TRUE(encoder);
        ASSERT_EQ(tolv_encoder_add_audio_track(encoder.get(), &audio, ogg.data()), 0);
        ASSERT_EQ(tolv_encoder_add_caption_track(encoder.get(), &caption), 0);
        ASSERT_EQ(tolv_encoder_add_video_track(encoder.get(), &video), 0);
    }
    // The encoder scrambles a copy, so the vector passed in must be unchanged after it returns.
    EXPECT_EQ(ogg, oggGiven) << "the caller's data must stay as it was";

    const std::vector<uint8_t> bytes = readFile(path());
    // The audio track header sits at 72, right after the file header, and the scrambled Ogg data
    // follows at 72 + 96 = 168. The caption header (72 bytes), the video header (96) and the
    // 16-byte end record come after the data.
    const size_t dataStart = 72 + 96, captionStart = dataStart + ogg.size();
    ASSERT_EQ(bytes.size(), captionStart + 72 + 96 + 16);
    EXPECT_EQ(std::memcmp(bytes.data() + 72, &audio, 96), 0);
    std::vector<uint8_t> scrambled = ogg;
    // The expected bytes come from scrambling the same data with the whole data length, since the
    // key depends on the length.
    tolv_crypt_encrypt(scrambled.data(), int32_t(scrambled.size()));
    EXPECT_TRUE(std::equal(scrambled.begin(), scrambled.end(), bytes.begin() + dataStart));
    EXPECT_EQ(std::memcmp(bytes.data() + captionStart, &caption, 72), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + captionStart + 72, &video, 96), 0);

    TolvReader reader;
    ASSERT_TRUE(reader.parse(bytes)) << reader.error();
    EXPECT_EQ(reader.header().audioTrackCount, 1u);
    EXPECT_EQ(reader.header().captionTrackCount, 1u);
    EXPECT_EQ(reader.header().videoTrackCount, 1u);
    ASSERT_EQ(reader.audioTracks().size(), 1u);
    EXPECT_EQ(reader.audioTracks()[0].name, "Tolv Audio Track 0");
    EXPECT_EQ(reader.audioTracks()[0].bitsPerSample, 16);
    EXPECT_EQ(reader.audioTracks()[0].data, ogg);
    ASSERT_EQ(reader.videoTracks().size(), 1u);
    EXPECT_EQ(reader.videoTracks()[0].name, "Tolv Video Track 0");
    EXPECT_EQ(reader.videoTracks()[0].timeBaseDen, 30);
    EXPECT_TRUE(reader.hasEndRecord());

    VorbisAudio sound;
    std::string error;
    ASSERT_TRUE(decodeVorbis(reader.audioTracks()[0].data, sound, error)) << error;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 48000);
    EXPECT_EQ(sound.frames(), 24000);
    EXPECT_TRUE(sound.endOfStream);
    EXPECT_EQ(sound.comments, std::vector<std::string>{"Tolv Encoder=test tone"});
    // Half a second of a 440 Hz tone at half scale comes back as such.
    double energy = 0;
    for (int64_t i = 0; i < sound.frames(); ++i)
        energy += double(sound.samples[size_t(i) * 2]) * sound.samples[size_t(i) * 2];
    // A sine of amplitude 0.5 has an RMS of 0.5/√2, about 0.354. Only channel 0's samples (even
    // indices, as channels are interleaved) are summed, and the 0.03 tolerance allows for lossy
    // coding.
    EXPECT_NEAR(std::sqrt(energy / double(sound.frames())), 0.5 / std::sqrt(2.0), 0.03);
}

TEST_F(EncoderFile, RewritingTheHeaderChangesOnlyTheCountingFields)
{
    const tolv_encoder_info info = movieInfo(64, 48);
    const std::vector<uint8_t> ogg = encodeVorbisTone(1, 22050, 5000);
    const tolv_track_header audio = audioTrackHeader(uint32_t(ogg.size()));
    const tolv_caption_track_header caption = captionHeader();
    const tolv_track_header video = videoTrackHeader(info);
    std::vector<uint8_t> created;
    {
        EncoderPtr encoder = create(info);
        ASSERT_TRUE(encoder);
        created = readFile(path());  // the header reaches the file at creation
        ASSERT_EQ(tolv_encoder_add_audio_track(encoder.get(), &audio, ogg.data()), 0);
        ASSERT_EQ(tolv_encoder_add_caption_track(encoder.get(), &caption), 0);
        ASSERT_EQ(tolv_encoder_add_video_track(encoder.get(), &video), 0);
        for (int frame = 0; frame < 4; ++frame)
            ASSERT_EQ(encodePicture(encoder.get(), movingPattern(64, 48, frame), frameTime(frame, 30), false), 0);
    }
    const std::vector<uint8_t> finished = readFile(path());
    // At creation only the 72-byte header is on disk, with no end record yet.
    ASSERT_EQ(created.size(), 72u);
    ASSERT_GE(finished.size(), 72u);
    for (size_t offset = 0; offset < 72; ++offset) {
        // Bytes 40 to 55 are zero at creation and are the only header bytes allowed to change when
        // the encoder finishes. The track counts and the largest packet size parsed from them are
        // checked below.
        if (offset < 40 || offset >= 56)
            EXPECT_EQ(finished[offset], created[offset]) << "header byte " << offset;
        else
            EXPECT_EQ(created[offset], 0) << "header byte " << offset;
    }

    TolvReader reader;
    ASSERT_TRUE(reader.parse(finished)) << reader.error();
    EXPECT_EQ(reader.header().audioTrackCount, 1u);
    EXPECT_EQ(reader.header().captionTrackCount, 1u);
    EXPECT_EQ(reader.header().videoTrackCount, 1u);
    ASSERT_EQ(reader.packets().size(), 4u);
    size_t largest = 0;
    for (const TolvPacket &packet : reader.packets())
        largest = std::max(largest, packet.payload.size());
    // The stored maximum must equal the largest payload actually written, not an estimate.
    EXPECT_EQ(reader.header().maxPacketSize, largest);
}

// (A second tolv_encoder_finish is the caller's mistake: AssertionDeathTest.)
TEST_F(EncoderFile, FinishCompletesTheFileAndDestroyAddsNothing)
{
    EncoderPtr encoder = create(movieInfo(64, 48));
    ASSERT_TRUE(encoder);
    EXPECT_EQ(tolv_encoder_finish(encoder.get()), 0);
    // finish alone writes the end record, giving 88 bytes, and the destroy that follows must not
    // add to them.
    EXPECT_EQ(readFile(path()).size(), 88u);
    encoder.reset();
    TolvReader reader;
    ASSERT_TRUE(reader.load(path())) << reader.error();
    EXPECT_EQ(reader.bytes().size(), 88u);
    EXPECT_TRUE(reader.hasEndRecord());
}

TEST_F(EncoderFile, CreatingOverAnExistingFileReplacesIt)
{
    // A 5000-byte file already on the path must be truncated, not written over in place, to end up
    // as 88 bytes.
    std::ofstream(path()) << std::string(5000, 'x');
    ASSERT_TRUE(create(movieInfo(64, 48)));
    EXPECT_EQ(readFile(path()).size(), 88u);
}

TEST_F(EncoderFile, APathInAMissingFolderFailsAndLeavesNoFile)
{
    // The parent folder does not exist, so creation fails before anything is written.
    const std::string missing = dir.file("no such folder/movie.tvc");
    const tolv_encoder_info info = movieInfo(64, 48);
    int err = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(tolv_encoder_create(missing.c_str(), &info, &err), nullptr);
    // The failure is also reported as one line on stderr, which is captured to check its exact
    // text.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tolv error: tolv_encoder_create() : Couldn't create file.\n");
    EXPECT_EQ(err, -21006);
    EXPECT_FALSE(fileExists(missing));
}

// As fopen's "wb" makes it: 0666 less the umask.
TEST_F(EncoderFile, ANewFileGetsTheModeTheUmaskLeaves)
{
    // The expected modes are 0644, 0600 and 0664 in turn.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(mask);
        // Each round removes the file first, because opening an existing file keeps that file's
        // old mode.
        std::remove(path().c_str());
        // The umask is process-wide, so it is restored before any assertion can end the test.
        const mode_t previous = umask(mask);
        const bool created = bool(create(movieInfo(64, 48)));
        umask(previous);
        ASSERT_TRUE(created);
        struct stat status;
        ASSERT_EQ(stat(path().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
    }
}

TEST_F(EncoderFile, AFileNamedThroughALinkIsReplacedWhereItLies)
{
    const std::string target = dir.file("target.tvc");
    std::ofstream(target) << std::string(5000, 'x');
    // movie.tvc becomes a link to target.tvc, so creation has to open through it.
    ASSERT_EQ(symlink(target.c_str(), path().c_str()), 0);
    ASSERT_TRUE(create(movieInfo(64, 48)));
    EXPECT_EQ(readFile(target).size(), 88u);
    struct stat status;
    ASSERT_EQ(lstat(path().c_str(), &status), 0);
    // The link itself stays a link; only the file it points at was replaced.
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

class EncoderRefusesNotAFile : public EncoderFile, public testing::WithParamInterface<NotAFileCase> {};

// Refused at once with the line of a file that can't be created, and nothing
// is written into it. An open for writing of a FIFO without a reader waits
// until one comes: when creation doesn't return, the test opens the reading
// end to let it go on, and fails.
TEST_P(EncoderRefusesNotAFile, AtOnceAndNothingIsWrittenIntoIt)
{
    const NotAFileCase &c = GetParam();
    std::string target = path();
    std::optional<FifoEnd> fifo;
    // Places a FIFO, socket, folder or similar at the target path, or a link to one; fifo is set
    // only when there is a FIFO end to manage.
    ASSERT_TRUE(placeNotAFile(c.kind, target, fifo));

    const tolv_encoder_info info = movieInfo(64, 48);
    tolv_encoder *encoder = nullptr;
    int err = 0;
    Latch returned;
    testing::internal::CaptureStderr();
    // Creation runs on its own thread because opening a FIFO that has no reader would block the
    // test forever.
    std::thread creating([&] {
        encoder = tolv_encoder_create(target.c_str(), &info, &err);
        returned.open();
    });
    const testing::AssertionResult inTime = returned.wait("tolv_encoder_create to return");
    // Only a FIFO can be unblocked from here; after a timeout on any other kind, the join below
    // still waits for the thread.
    if (!inTime && fifo)
        fifo->openForReading();
    creating.join();
    const bool created = encoder != nullptr;
    tolv_encoder_destroy(encoder);  // while a FIFO has its reader, should it have been opened
    const std::string lines = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(inTime);
    EXPECT_FALSE(created);
    EXPECT_EQ(err, -21006);
    EXPECT_EQ(lines, "Tolv error: tolv_encoder_create() : Couldn't create file.\n");
    if (fifo) {
        // Opening the reading end must not let any bytes through, even when creation does go
        // ahead.
        EXPECT_EQ(fifo->drain(), 0u) << "bytes written into the FIFO";
    }
    if (c.kind == NotAFile::kFolder) {
        // A folder at the path must be left empty, with nothing created inside it.
        EXPECT_TRUE(std::filesystem::is_empty(target));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, EncoderRefusesNotAFile,
    testing::Values(NotAFileCase{"Fifo", NotAFile::kFifo}, NotAFileCase{"FifoWithAReader", NotAFile::kFifoWithReader},
                    NotAFileCase{"LinkToAFifo", NotAFile::kLinkToFifo}, NotAFileCase{"Folder", NotAFile::kFolder},
                    NotAFileCase{"Socket", NotAFile::kSocket}, NotAFileCase{"DevNull", NotAFile::kDevNull}),
    [](const testing::TestParamInfo<NotAFileCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST(EncoderDestroy, NullDoesNothing)
{
    // Destroying a null encoder must return without effect, the same way a failed create leaves it
    // to be destroyed.
    tolv_encoder_destroy(nullptr);
}

// One setting that creation must refuse: a width, height or time base that is out of range while
// the other settings stay valid.
struct RefusedSettings {
    const char *name;
    int width;
    int height;
    int timeBaseNum;
    int timeBaseDen;
};

// Lets gtest print a case by its name instead of as raw bytes in failure messages.
void PrintTo(const RefusedSettings &c, std::ostream *os)
{
    *os << c.name;
}

class EncoderRefusesSettings : public EncoderFile, public testing::WithParamInterface<RefusedSettings> {};

TEST_P(EncoderRefusesSettings, AsAnEncoderThatCannotBeInitialised)
{
    const RefusedSettings &c = GetParam();
    tolv_encoder_info info = movieInfo(c.width, c.height);
    info.time_base_num = c.timeBaseNum;
    info.time_base_den = c.timeBaseDen;
    int err = 0;
    testing::internal::CaptureStderr();
    // Refused settings fail with their own message and with err -21002, which is different from
    // the -21006 of a file that cannot be created.
    EXPECT_EQ(tolv_encoder_create(path().c_str(), &info, &err), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Tolv error: tolv_encoder_create() : Couldn't initialise encoder.\n");
    EXPECT_EQ(err, -21002);
    // Settings are checked before the file is made, so a refusal leaves no file behind.
    EXPECT_FALSE(fileExists(path()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, EncoderRefusesSettings,
    testing::Values(RefusedSettings{"WidthZero", 0, 48, 1, 30}, RefusedSettings{"WidthNegative", -1, 48, 1, 30},
                    RefusedSettings{"Width16384", 16384, 48, 1, 30},
                    RefusedSettings{"WidthIntMax", INT32_MAX, 48, 1, 30},
                    RefusedSettings{"WidthIntMin", INT32_MIN, 48, 1, 30},
                    RefusedSettings{"HeightZero", 64, 0, 1, 30}, RefusedSettings{"HeightNegative", 64, -1, 1, 30},
                    RefusedSettings{"Height16384", 64, 16384, 1, 30},
                    RefusedSettings{"HeightIntMax", 64, INT32_MAX, 1, 30},
                    RefusedSettings{"TimeBaseDenominatorZero", 64, 48, 1, 0},
                    RefusedSettings{"TimeBaseDenominatorTooLarge", 64, 48, 1, 1'000'000'001},
                    RefusedSettings{"TimeBaseNumeratorZero", 64, 48, 0, 30}),
    [](const testing::TestParamInfo<RefusedSettings> &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

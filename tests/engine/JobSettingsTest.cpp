#include "engine/JobSettings.h"

#include "engine/EngineTestSupport.h"
#include "support/TempDir.h"
#include "support/WindowProgramFileNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <utility>

namespace {

ffmpegMovieInfo movieWithRate(int num, int den)
{
    ffmpegMovieInfo info;
    info.duration = 10.0;
    info.videoTracks.push_back({320, 240, num, den, "", ""});
    return info;
}

encodeOptions stereoOptions()
{
    encodeOptions options;
    options.channels = 2;
    options.sampleRate = 48000;
    options.bitrate = 5000;
    options.rescaleAlg = 1;
    return options;
}

struct TimeBaseCase {
    int num, den;
    int32_t timeBaseDen;
};

class TranscoderTimeBase : public testing::TestWithParam<TimeBaseCase> {};

TEST_P(TranscoderTimeBase, IsOneOverTheFrameRateRoundedHalvesAwayFromZero)
{
    const TimeBaseCase &c = GetParam();
    const VideoStreamParams params = makeStreamParams(movieWithRate(c.num, c.den), stereoOptions());
    EXPECT_EQ(params.timeBaseNum, 1);
    EXPECT_EQ(params.timeBaseDen, c.timeBaseDen);
    EXPECT_EQ(params.frameRateNum, c.num);
    EXPECT_EQ(params.frameRateDen, c.den);
}

// A rate the codec refuses (0 after rounding, negative, beyond 10^9) is
// handed on for it to refuse; one beyond int32 is held at its limits. A
// job without a rate leaves the time base to be chosen.
// clang-format off
INSTANTIATE_TEST_SUITE_P(, TranscoderTimeBase,
                         testing::Values(TimeBaseCase{30000, 1001, 30}, TimeBaseCase{24000, 1001, 24},
                                         TimeBaseCase{25, 2, 13}, TimeBaseCase{25, 1, 25},
                                         TimeBaseCase{1000000000, 1, 1000000000}, TimeBaseCase{3, 2, 2},
                                         TimeBaseCase{2, 5, 0}, TimeBaseCase{1, 3, 0}, TimeBaseCase{-25, 1, -25},
                                         TimeBaseCase{2147483647, 1, 2147483647},
                                         TimeBaseCase{-2147483647 - 1, -1, 2147483647},
                                         TimeBaseCase{25, 0, 0}, TimeBaseCase{0, 0, 0}));
// clang-format on

struct DurationCase {
    double seconds;
    int64_t ticks;
};

class TranscoderDuration : public testing::TestWithParam<DurationCase> {};

// Truncated toward zero; what int64 can't hold is held at its limits.
TEST_P(TranscoderDuration, SecondsBecomeTicks)
{
    EXPECT_EQ(durationToTicks(GetParam().seconds), GetParam().ticks);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderDuration,
    testing::Values(DurationCase{10.5, 105000000}, DurationCase{0.00000015, 1}, DurationCase{0.0, 0},
                    DurationCase{-0.00000015, -1},
                    // FFmpeg's unknown duration, as the probe may store it (INT64_MIN microseconds).
                    DurationCase{-9223372036854.775808, std::numeric_limits<int64_t>::min()},
                    DurationCase{1e300, std::numeric_limits<int64_t>::max()},
                    DurationCase{std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()},
                    DurationCase{std::nan(""), 0}));
// clang-format on

TEST(TranscoderStreamParams, TakeTheFirstVideoTrackAndTheOptions)
{
    ffmpegMovieInfo info = movieWithRate(25, 1);
    info.duration = 10.5;
    info.videoTracks.push_back(info.videoTracks.front());
    info.videoTracks[1].width = 1;
    encodeOptions options = stereoOptions();
    options.bitrate = 1234;
    options.quality = 2;
    options.channels = 1;
    options.sampleRate = 44100;
    options.rescaleAlg = 4;
    options.rescaleWidth = 640;
    options.rescaleHeight = 360;

    VideoStreamParams params = makeStreamParams(info, options);
    EXPECT_EQ(params.duration, 105000000);
    EXPECT_EQ(params.bitrate, 1234);
    EXPECT_EQ(params.quality, 2);
    EXPECT_EQ(params.channels, 1);
    EXPECT_EQ(params.sampleRate, 44100);
    EXPECT_EQ(params.sourceWidth, 320);
    EXPECT_EQ(params.sourceHeight, 240);
    EXPECT_EQ(params.outputWidth, 320);  // no rescaling: the source size
    EXPECT_EQ(params.outputHeight, 240);
    EXPECT_FALSE(params.rescale);
    EXPECT_EQ(params.rescaleAlg, 4);

    options.rescale = true;
    params = makeStreamParams(info, options);
    EXPECT_TRUE(params.rescale);
    EXPECT_EQ(params.outputWidth, 640);
    EXPECT_EQ(params.outputHeight, 360);
}

struct JobCase {
    const char *name;
    bool hasVideo;
    int bitrate;
    bool encodable;
};

class TranscoderJobCheck : public testing::TestWithParam<JobCase> {};

// Only what would crash the encode or lose the movie's every frame without a
// word is refused before the encoder and the audio stream see the job: no
// video track to take the size and rate from, and a bit rate of 0, at which
// libvpx writes no packet of any frame. A frame rate or an audio setting the
// codec or the audio stream refuses fails there, with their lines.
TEST_P(TranscoderJobCheck, RefusesOnlyWhatNoEncoderCouldReport)
{
    const JobCase &c = GetParam();
    ffmpegMovieInfo info = movieWithRate(25, 1);
    if (!c.hasVideo)
        info.videoTracks.clear();
    encodeOptions options = stereoOptions();
    options.bitrate = c.bitrate;
    EXPECT_EQ(isEncodableJob(info, options), c.encodable);

    // A rate or an audio setting is no reason to refuse the job here.
    for (const auto &[num, den] : {std::pair{0, 0}, {25, 0}, {1, 3}, {-25, 1}, {2147483647, 2}}) {
        info = movieWithRate(num, den);
        if (!c.hasVideo)
            info.videoTracks.clear();
        for (int channels : {0, 1, 2, 6, -1}) {
            options.channels = channels;
            EXPECT_EQ(isEncodableJob(info, options), c.encodable) << num << "/" << den << ", " << channels;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderJobCheck,
    testing::Values(JobCase{"AnyBitrate", true, 5000, true}, JobCase{"LowestBitrate", true, 1, true},
                    // libvpx reads the bit rate unsigned: a target of terabits.
                    JobCase{"NegativeBitrate", true, -5000, true},
                    JobCase{"NoVideoTrack", false, 5000, false},
                    JobCase{"ZeroBitrate", true, 0, false}),
    [](const testing::TestParamInfo<JobCase> &info) { return std::string(info.param.name); });
// clang-format on

class TranscoderOutputCheck : public testing::Test {
protected:
    void SetUp() override { std::ofstream(movie) << "movie"; }

    TempDir dir;
    std::string movie = dir.file("clip.tvc");
};

TEST_F(TranscoderOutputCheck, SamePathIsTheMovie)
{
    EXPECT_TRUE(outputWouldReplaceMovie(wxString::FromUTF8(movie), wxString::FromUTF8(movie)));
    EXPECT_TRUE(outputWouldReplaceMovie(wxString::FromUTF8(movie), wxString::FromUTF8(dir.path() + "/./clip.tvc")));
}

TEST_F(TranscoderOutputCheck, LinksToTheMovieAreTheMovie)
{
    const std::string hard = dir.file("hard.tvc");
    const std::string soft = dir.file("soft.tvc");
    ASSERT_EQ(::link(movie.c_str(), hard.c_str()), 0);
    ASSERT_EQ(::symlink(movie.c_str(), soft.c_str()), 0);
    EXPECT_TRUE(outputWouldReplaceMovie(wxString::FromUTF8(movie), wxString::FromUTF8(hard)));
    EXPECT_TRUE(outputWouldReplaceMovie(wxString::FromUTF8(movie), wxString::FromUTF8(soft)));
}

TEST_F(TranscoderOutputCheck, AnotherFileOrANewOneIsNotTheMovie)
{
    const std::string other = dir.file("other.tvc");
    std::ofstream(other) << "other";
    EXPECT_FALSE(outputWouldReplaceMovie(wxString::FromUTF8(movie), wxString::FromUTF8(other)));
    EXPECT_FALSE(outputWouldReplaceMovie(wxString::FromUTF8(movie), wxString::FromUTF8(dir.file("new.tvc"))));
    EXPECT_FALSE(outputWouldReplaceMovie(wxString::FromUTF8(dir.file("gone.mov")), wxString::FromUTF8(other)));
}

TEST_F(TranscoderOutputCheck, OnlySomethingThatExistsAndIsNoRegularFileIsNotAFile)
{
    const std::string fifo = dir.file("fifo.tvc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.file("folder.tvc");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string linkToFifo = dir.file("fifo-link.tvc");
    ASSERT_EQ(::symlink(fifo.c_str(), linkToFifo.c_str()), 0);
    const std::string linkToMovie = dir.file("movie-link.tvc");
    ASSERT_EQ(::symlink(movie.c_str(), linkToMovie.c_str()), 0);
    const std::string dangling = dir.file("dangling.tvc");
    ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dangling.c_str()), 0);

    for (const std::string &path : {fifo, folder, linkToFifo, std::string("/dev/null")})
        EXPECT_TRUE(outputIsNotAFile(wxString::FromUTF8(path))) << path;
    for (const std::string &path : {movie, linkToMovie, dangling, dir.file("new.tvc")})
        EXPECT_FALSE(outputIsNotAFile(wxString::FromUTF8(path))) << path;
}

// A name that is not UTF-8 is the file system's own: the checks look at the
// file that those bytes name.
TEST_F(TranscoderOutputCheck, ANameThatIsNotUtf8IsTheFileOfItsBytes)
{
    const WindowProgramFileNames fileNames;
    const std::string latin1 = dir.file("lat\xE9in1.mp4");
    std::ofstream(latin1) << "movie";
    const std::string folder = dir.file("\xFF\xFE.tvc");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_TRUE(outputWouldReplaceMovie(fileNames.name(latin1), fileNames.name(latin1)));
    EXPECT_TRUE(outputIsNotAFile(fileNames.name(folder)));
    EXPECT_FALSE(outputIsNotAFile(fileNames.name(latin1)));
}

}  // namespace

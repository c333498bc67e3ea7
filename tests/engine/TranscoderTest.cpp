#include "engine/Transcoder.h"

#include "engine/EncoderTolv.h"
#include "engine/EngineTestSupport.h"
#include "engine/TranscoderRig.h"
#include "support/ChosenThreads.h"
#include "support/FaultArming.h"
#include "support/FifoEnd.h"
#include "support/FileSizeLimit.h"
#include "support/NotAFile.h"
#include "support/RecordingEventHandler.h"
#include "support/RowBuilder.h"
#include "support/ScriptedDecoder.h"
#include "support/StandardErrorPipe.h"
#include "support/TempDir.h"
#include "support/TolvReader.h"
#include "support/VorbisDecode.h"
#include "tolv_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

extern "C" {
#include <libavutil/log.h>
}

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class TranscoderTest : public testing::Test, protected TranscoderRig {
protected:
    void SetUp() override
    {
        av_log_set_level(AV_LOG_QUIET);

        options->rescaleWidth = 64;
        options->rescaleHeight = 48;

        decoder->chunks = scriptedSine(2, 48000, 1.0, 4800);
        decoder->frames = scriptedPatternFrames(64, 48, 25, 1, 5);
    }
    void TearDown() override { faults::disarmAll(); }
};

TEST_F(TranscoderTest, KnownMovieComesOutWholeWithEveryFrameAndItsAudio)
{
    info->videoTracks[0].width = 160;
    info->videoTracks[0].height = 120;
    decoder->frames = scriptedPatternFrames(160, 120, 25, 1, 25);
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_TRUE(errorLines().empty());
    EXPECT_EQ(decoder->openedPath, info->path);
    EXPECT_EQ(decoder->openedChannels, 2);
    EXPECT_EQ(decoder->openedSampleRate, 48000);
    EXPECT_EQ(decoder->audioTrackIndex, 0);

    // Complete on disk before the Transcoder goes.
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
    const TolvFileHeader &header = reader.header();
    EXPECT_EQ(header.frameRateNum, 25);
    EXPECT_EQ(header.frameRateDen, 1);
    EXPECT_EQ(header.timeBaseNum, 1);
    EXPECT_EQ(header.timeBaseDen, 25);
    EXPECT_EQ(header.bitrate, 5000);
    EXPECT_EQ(header.duration, kSecond);
    EXPECT_EQ(header.audioTrackCount, 1u);
    EXPECT_EQ(header.captionTrackCount, 0u);
    EXPECT_EQ(header.videoTrackCount, 1u);
    EXPECT_EQ(header.audioChannels, 2);
    EXPECT_EQ(header.audioSampleRate, 48000);
    EXPECT_EQ(header.width, 160);
    EXPECT_EQ(header.height, 120);

    ASSERT_EQ(reader.audioTracks().size(), 1u);
    const TolvAudioTrack &audioTrack = reader.audioTracks()[0];
    EXPECT_EQ(audioTrack.index, 0);
    EXPECT_EQ(audioTrack.name, "Tolv Audio Track 0");
    EXPECT_EQ(audioTrack.channels, 2);
    EXPECT_EQ(audioTrack.sampleRate, 48000);
    EXPECT_EQ(audioTrack.bitsPerSample, 16);
    VorbisAudio audio;
    std::string error;
    ASSERT_TRUE(decodeVorbis(audioTrack.data, audio, error)) << error;
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(audio.frames(), 48000);

    ASSERT_EQ(reader.videoTracks().size(), 1u);
    const TolvVideoTrack &videoTrack = reader.videoTracks()[0];
    EXPECT_EQ(videoTrack.name, "Tolv Video Track 0");
    EXPECT_EQ(videoTrack.width, 160);
    EXPECT_EQ(videoTrack.height, 120);
    EXPECT_EQ(videoTrack.timeBaseNum, 1);
    EXPECT_EQ(videoTrack.timeBaseDen, 25);
    EXPECT_EQ(videoTrack.bitrate, 5000);

    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    ASSERT_EQ(pictures.size(), 25u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(reader.packets()[i].pts, decoder->frames[i].time);
        const std::vector<uint8_t> pattern = patternRgb(160, 120, static_cast<int64_t>(i));
        EXPECT_GT(rgbPsnr(pictures[i].toRgb24().data(), 160 * 3, pattern.data(), 160 * 3, 160, 120), 30.0)
            << "frame " << i;
    }

    transcoder.reset();
    EXPECT_EQ(decoder->listener, nullptr);
    TolvReader after;
    ASSERT_TRUE(loadOutput(after));
    EXPECT_EQ(after.bytes(), reader.bytes());
}

TEST_F(TranscoderTest, ConstructorMakesItselfTheImportersListener)
{
    auto transcoder = makeTranscoder();
    EXPECT_EQ(decoder->listener, static_cast<DecoderListener *>(transcoder.get()));
    EXPECT_FALSE(fileExists(output));  // nothing is opened yet
}

TEST_F(TranscoderTest, FileHeaderCarriesTheRoundedTimeBaseAndTheTruncatedDuration)
{
    info->videoTracks[0].frameRateNum = 30000;
    info->videoTracks[0].frameRateDen = 1001;
    info->duration = 10.5;
    decoder->frames = scriptedPatternFrames(64, 48, 30000, 1001, 3);
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_EQ(reader.header().frameRateNum, 30000);
    EXPECT_EQ(reader.header().frameRateDen, 1001);
    EXPECT_EQ(reader.header().timeBaseNum, 1);
    EXPECT_EQ(reader.header().timeBaseDen, 30);
    EXPECT_EQ(reader.header().duration, 105000000);
    ASSERT_EQ(reader.videoTracks().size(), 1u);
    EXPECT_EQ(reader.videoTracks()[0].timeBaseDen, 30);
}

TEST_F(TranscoderTest, OddSizeIsEncodedEvenWhileTheTrackKeepsTheSettings)
{
    info->videoTracks[0].width = 321;
    info->videoTracks[0].height = 241;
    decoder->frames = scriptedPatternFrames(321, 241, 25, 1, 2);
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_EQ(reader.header().width, 322);
    EXPECT_EQ(reader.header().height, 242);
    ASSERT_EQ(reader.videoTracks().size(), 1u);
    EXPECT_EQ(reader.videoTracks()[0].width, 321);
    EXPECT_EQ(reader.videoTracks()[0].height, 241);
}

struct RescaleCase {
    int sourceWidth, sourceHeight, outputWidth, outputHeight;
    const char *line;
};

class TranscoderRescale : public TranscoderTest, public testing::WithParamInterface<RescaleCase> {};

TEST_P(TranscoderRescale, PostsTheRescalingLineAndEncodesAtTheOutputSize)
{
    const RescaleCase &c = GetParam();
    info->videoTracks[0].width = c.sourceWidth;
    info->videoTracks[0].height = c.sourceHeight;
    options->rescale = true;
    options->rescaleWidth = c.outputWidth;
    options->rescaleHeight = c.outputHeight;
    decoder->frames = scriptedPatternFrames(c.sourceWidth, c.sourceHeight, 25, 1, 2);
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(events->texts(EVT_LOG_INFO), std::vector<std::string>{c.line});
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_EQ(reader.header().width, c.outputWidth);
    EXPECT_EQ(reader.header().height, c.outputHeight);
    ASSERT_EQ(reader.videoTracks().size(), 1u);
    EXPECT_EQ(reader.videoTracks()[0].width, c.outputWidth);
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].width, c.outputWidth);
    EXPECT_EQ(pictures[0].height, c.outputHeight);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, TranscoderRescale,
                         testing::Values(RescaleCase{320, 240, 640, 360, "Rescaling from 320x240 to 640x360.\n"},
                                         RescaleCase{64, 48, 64, 48, "Rescaling from 64x48 to 64x48.\n"}));
// clang-format on

TEST_F(TranscoderTest, WithoutRescalingNoLineIsPosted)
{
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_TRUE(events->texts(EVT_LOG_INFO).empty());
}

// One movie of ten seconds: both passes post their base, then each chunk or
// frame its percentages when they change; the first of each pass posts both.
TEST_F(TranscoderTest, ProgressAndStatusFollowEachPass)
{
    info->duration = 10.0;
    auto makeChunk = [](int64_t time) {
        AudioChunk chunk = scriptedSine(2, 48000, 0.1, 4800).front();
        chunk.time = time;
        return chunk;
    };
    decoder->chunks = {makeChunk(0), makeChunk(kSecond / 100), makeChunk(kSecond * 5 / 2)};
    decoder->frames = {scriptedFrame(64, 48, 0, 0), scriptedFrame(64, 48, 1, kSecond * 5 / 2),
                       scriptedFrame(64, 48, 2, kSecond * 5 / 2 + kSecond / 25)};
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);

    struct Expected {
        wxEventType type;
        std::string text;
        int value;
    };
    const std::vector<Expected> expected = {
        {EVT_SESSION_PROGRESS, "", 0},
        {EVT_TRACK_STATUS, "Encoding audio track...", 0},
        {EVT_TRACK_PROGRESS, "", 0},
        {EVT_TRACK_STATUS, "Encoding audio track - 0%...", 0},
        {EVT_SESSION_PROGRESS, "", 0},
        // the chunk at 0.01 s changes nothing
        {EVT_TRACK_PROGRESS, "", 25},
        {EVT_TRACK_STATUS, "Encoding audio track - 25%...", 0},
        {EVT_SESSION_PROGRESS, "", 12},
        {EVT_SESSION_PROGRESS, "", 50},
        {EVT_PREVIEW_READY, "", 0},
        {EVT_TRACK_PROGRESS, "", 0},
        {EVT_TRACK_STATUS, "Encoding video track - 0%...", 0},
        {EVT_SESSION_PROGRESS, "", 50},
        {EVT_PREVIEW_READY, "", 0},
        {EVT_TRACK_PROGRESS, "", 25},
        {EVT_TRACK_STATUS, "Encoding video track - 25%...", 0},
        {EVT_SESSION_PROGRESS, "", 62},
        {EVT_PREVIEW_READY, "", 0},  // 25.4 %: nothing else
    };
    ASSERT_EQ(events->posted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events->posted[i].type, expected[i].type) << "event " << i;
        EXPECT_EQ(events->posted[i].text, expected[i].text) << "event " << i;
        EXPECT_EQ(events->posted[i].value, expected[i].value) << "event " << i;
    }
}

TEST_F(TranscoderTest, FirstFrameOfTheVideoPassPostsZeroAgainAfterAnAudioPassThatEndedAtZero)
{
    info->duration = 10.0;
    decoder->chunks = scriptedSine(2, 48000, 0.1, 4800);
    decoder->frames = {scriptedFrame(64, 48, 0, 0)};
    span = ProgressSpan{0.0, 0.0, 0.5};  // both bases 0 as well
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(events->values(EVT_TRACK_PROGRESS), (std::vector<int>{0, 0}));
    EXPECT_EQ(events->texts(EVT_TRACK_STATUS),
              (std::vector<std::string>{"Encoding audio track...", "Encoding audio track - 0%...",
                                        "Encoding video track - 0%..."}));
}

TEST_F(TranscoderTest, TimesBeyondTheDurationArePostedAsComputed)
{
    info->duration = 1.0;
    decoder->audio = false;
    decoder->frames = {scriptedFrame(64, 48, 0, 3 * kSecond / 2)};
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(events->values(EVT_TRACK_PROGRESS), std::vector<int>{150});
    EXPECT_EQ(events->texts(EVT_TRACK_STATUS), std::vector<std::string>{"Encoding video track - 150%..."});
    EXPECT_EQ(events->values(EVT_SESSION_PROGRESS), (std::vector<int>{50, 125}));
}

struct OddDurationCase {
    const char *name;
    double seconds;
    int64_t headerDuration;
    std::vector<int> trackPercentages;  // of the frames at 0 and 1 s
};

class TranscoderOddDuration : public TranscoderTest, public testing::WithParamInterface<OddDurationCase> {};

// A duration of 0 or one that can't be represented: the movie is encoded and
// the percentages are held within int.
TEST_P(TranscoderOddDuration, MovieIsEncodedAndPercentagesStayWithinInt)
{
    const OddDurationCase &c = GetParam();
    info->duration = c.seconds;
    decoder->audio = false;
    decoder->frames = {scriptedFrame(64, 48, 0, 0), scriptedFrame(64, 48, 1, kSecond)};
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(events->values(EVT_TRACK_PROGRESS), c.trackPercentages);
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_EQ(reader.header().duration, c.headerDuration);
    EXPECT_EQ(reader.packets().size(), 2u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderOddDuration,
    testing::Values(OddDurationCase{"Zero", 0.0, 0, {0, std::numeric_limits<int>::max()}},
                    OddDurationCase{"TooLong", 1e300, std::numeric_limits<int64_t>::max(), {0}},
                    OddDurationCase{"FFmpegsUnknown", -9223372036854.775808, std::numeric_limits<int64_t>::min(), {0}}),
    [](const testing::TestParamInfo<OddDurationCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(TranscoderTest, MovieWithoutAudioGetsNoAudioPassAndNoAudioTrack)
{
    decoder->audio = false;
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(decoder->decodeAudioCalls, 0);
    EXPECT_EQ(events->values(EVT_SESSION_PROGRESS).front(), 50);
    for (const std::string &status : events->texts(EVT_TRACK_STATUS))
        EXPECT_EQ(status.find("audio"), std::string::npos) << status;
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_EQ(reader.header().audioTrackCount, 0u);
    EXPECT_EQ(reader.header().audioChannels, 2);  // the job's settings all the same
    EXPECT_EQ(reader.header().audioSampleRate, 48000);
    EXPECT_EQ(reader.header().videoTrackCount, 1u);
    EXPECT_EQ(reader.packets().size(), 5u);
}

TEST_F(TranscoderTest, BothPreviewSwitchesOffStillPostsPreviewReadyForEveryFrame)
{
    window.setSwitches(false, false);
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(events->count(EVT_PREVIEW_READY), 5u);
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(TranscoderTest, StopDuringTheAudioPassLeavesACompleteFileWithoutTracks)
{
    decoder->beforeChunk = [this](size_t index) {
        if (index == 3)
            stop = true;
    };
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), Transcoder::kStopped);
    EXPECT_EQ(decoder->decodeVideoCalls, 0);
    EXPECT_TRUE(errorLines().empty());
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.header().audioTrackCount, 0u);
    EXPECT_EQ(reader.header().videoTrackCount, 0u);
    EXPECT_TRUE(reader.packets().empty());
}

TEST_F(TranscoderTest, StopDuringTheVideoPassKeepsTheFramesSoFarInACompleteFile)
{
    decoder->frames = scriptedPatternFrames(64, 48, 25, 1, 6);
    decoder->beforeFrame = [this](size_t index) {
        if (index == 3)
            stop = true;
    };
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), Transcoder::kStopped);
    EXPECT_TRUE(errorLines().empty());
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.header().audioTrackCount, 1u);
    EXPECT_EQ(reader.header().videoTrackCount, 1u);
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    EXPECT_EQ(pictures.size(), 3u);
}

TEST_F(TranscoderTest, WithoutAnImporterNothingIsOpenedAndNoFileIsMade)
{
    auto transcoder = makeTranscoder(nullptr);
    EXPECT_EQ(transcoder->open(info, options), Transcoder::kNoImporterLine.code);
    EXPECT_EQ(transcoder->run(), Transcoder::kNoImporterToRunLine.code);
    transcoder.reset();
    EXPECT_EQ(errorLines(),
              (std::vector<std::string>{"Importer is invalid (-10000).\n", "Importer is invalid (-10003).\n"}));
    EXPECT_FALSE(fileExists(output));
}

// Failures whose cause is scripted in the importer or the options. Each posts
// the lines of its layers, then the Transcoder's own, and returns its code;
// the codec writes its own line to standard error.
struct ScriptedFailure : RowBuilder<ScriptedFailure> {
    const char *name = "";
    int openResult = 0, audioResult = 0, videoResult = 0;  // of the importer's calls
    int rateNum = 25, rateDen = 1;                         // the job's
    double movieRate = 0.0;                                // what the importer tells
    int channels = 2;
    int sampleRate = 48000;
    float audioQuality = 0.5f;
    bool expectFile = true;
    int code = 0;
    std::vector<std::string> lines;
    std::string codecLines;

    ScriptedFailure importerOpenFails(int result) const { return with(&ScriptedFailure::openResult, result); }
    ScriptedFailure importerAudioFails(int result) const { return with(&ScriptedFailure::audioResult, result); }
    ScriptedFailure importerVideoFails(int result) const { return with(&ScriptedFailure::videoResult, result); }
    ScriptedFailure atFrameRate(int num, int den) const
    {
        return with(&ScriptedFailure::rateNum, num).with(&ScriptedFailure::rateDen, den);
    }
    ScriptedFailure whoseMovieTellsTheRate(double rate) const
    {
        return atFrameRate(0, 0).with(&ScriptedFailure::movieRate, rate);
    }
    ScriptedFailure withChannels(int count) const { return with(&ScriptedFailure::channels, count); }
    ScriptedFailure atSampleRate(int rate) const { return with(&ScriptedFailure::sampleRate, rate); }
    ScriptedFailure atAudioQuality(float quality) const { return with(&ScriptedFailure::audioQuality, quality); }
    ScriptedFailure leavesNoFile() const { return with(&ScriptedFailure::expectFile, false); }
    ScriptedFailure failsWith(int result, std::vector<std::string> posted) const
    {
        return with(&ScriptedFailure::code, result).with(&ScriptedFailure::lines, std::move(posted));
    }
    // The codec can't be made for the job: its line tells why.
    ScriptedFailure failsToMakeTheCodec(std::string line) const
    {
        return failsWith(Transcoder::kOpenEncoderFailedLine.code,
                         {"Couldn't create tolv compressor (-21002).\n", "Couldn't open Tolv encoder (-10002).\n"})
            .leavesNoFile()
            .with(&ScriptedFailure::codecLines, std::move(line));
    }
};

const std::string kCodecNotInitialisedLine = "Tolv error: tolv_encoder_create() : Couldn't initialise encoder.\n";

class TranscoderFailure : public TranscoderTest, public testing::WithParamInterface<ScriptedFailure> {};

TEST_P(TranscoderFailure, PostsTheLinesAndReturnsTheCode)
{
    const ScriptedFailure &c = GetParam();
    decoder->openResult = c.openResult;
    decoder->audioResult = c.audioResult;
    decoder->videoResult = c.videoResult;
    decoder->frameRate = c.movieRate;
    info->videoTracks[0].frameRateNum = c.rateNum;
    info->videoTracks[0].frameRateDen = c.rateDen;
    options->channels = c.channels;
    options->sampleRate = c.sampleRate;
    options->audioQuality = c.audioQuality;
    auto transcoder = makeTranscoder();
    StandardErrorPipe standardError;
    EXPECT_EQ(openAndRun(*transcoder), c.code);
    EXPECT_EQ(standardError.release(), c.codecLines);
    EXPECT_EQ(errorLines(), c.lines);
    ASSERT_EQ(fileExists(output), c.expectFile);
    if (c.expectFile) {  // completed before run() returned
        TolvReader reader;
        ASSERT_TRUE(loadOutput(reader));
        EXPECT_TRUE(reader.hasEndRecord());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderFailure,
    testing::Values(
        ScriptedFailure::named("ImporterCannotOpen")
            .importerOpenFails(-13001)
            .leavesNoFile()
            .failsWith(-10001, {"Scripted importer failure (-13001).\n", "Couldn't open importer (-10001).\n"}),
        // The codec refuses a time base (1 over the rounded rate) outside
        // 1 to 10^9, once the importer has opened the movie.
        ScriptedFailure::named("RateRoundsToZero").atFrameRate(2, 5).failsToMakeTheCodec(kCodecNotInitialisedLine),
        ScriptedFailure::named("RateTooHigh").atFrameRate(2147483647, 1).failsToMakeTheCodec(kCodecNotInitialisedLine),
        ScriptedFailure::named("NegativeRate").atFrameRate(-25, 1).failsToMakeTheCodec(kCodecNotInitialisedLine),
        ScriptedFailure::named("MovieTellsARateThatRoundsToZero")
            .whoseMovieTellsTheRate(0.4)
            .failsToMakeTheCodec(kCodecNotInitialisedLine),
        // The audio stream takes one or two channels.
        ScriptedFailure::named("VorbisRefusesNoChannels")
            .withChannels(0)
            .failsWith(-10004, {"Couldn't create audio track (-10004).\n"}),
        ScriptedFailure::named("VorbisRefusesSixChannels")
            .withChannels(6)
            .failsWith(-10004, {"Couldn't create audio track (-10004).\n"}),
        ScriptedFailure::named("VorbisRefusesANegativeChannelCount")
            .withChannels(-1)
            .failsWith(-10004, {"Couldn't create audio track (-10004).\n"}),
        ScriptedFailure::named("VorbisRefusesTheSampleRate")
            .atSampleRate(0)
            .failsWith(-10004, {"Couldn't create audio track (-10004).\n"}),
        ScriptedFailure::named("VorbisRefusesTheQuality")
            .atAudioQuality(-0.5f)
            .failsWith(-10004, {"Couldn't create audio track (-10004).\n"}),
        ScriptedFailure::named("AudioFails")
            .importerAudioFails(-11003)
            .failsWith(-10005, {"Scripted importer failure (-11003).\n", "Couldn't decompress audio (-10005).\n"}),
        ScriptedFailure::named("VideoFails")
            .importerVideoFails(-13015)
            .failsWith(-10008, {"Scripted importer failure (-13015).\n", "Couldn't decode video (-10008).\n"})),
    [](const testing::TestParamInfo<ScriptedFailure> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(TranscoderTest, MovieFileInAMissingFolderFailsToOpenTheEncoder)
{
    output = dir.file("missing/movie.tvc");
    options->path = wxString::FromUTF8(output);
    auto transcoder = makeTranscoder();
    EXPECT_EQ(transcoder->open(info, options), Transcoder::kOpenEncoderFailedLine.code);
    EXPECT_EQ(errorLines(), (std::vector<std::string>{"Couldn't create tolv compressor (-21006).\n",
                                                      "Couldn't open Tolv encoder (-10002).\n"}));
    EXPECT_EQ(decoder->openCalls, 1);  // the importer is open by then
    EXPECT_FALSE(fileExists(output));
}

// Jobs refused before anything is written: no video track, a bit rate at
// which libvpx writes no packet, and a frame rate that neither the job nor
// the movie tells.
struct InvalidJobCase : RowBuilder<InvalidJobCase> {
    const char *name = "";
    bool hasVideo = true;
    int num = 25, den = 1;
    int bitrate = 5000;
    int importerOpens = 0;  // 1: refused once the importer told what it knows of the movie

    InvalidJobCase withoutVideo() const { return with(&InvalidJobCase::hasVideo, false); }
    InvalidJobCase atFrameRate(int rateNum, int rateDen) const
    {
        return with(&InvalidJobCase::num, rateNum).with(&InvalidJobCase::den, rateDen);
    }
    InvalidJobCase atBitrate(int kbits) const { return with(&InvalidJobCase::bitrate, kbits); }
    InvalidJobCase refusedOnceTheImporterOpened() const { return with(&InvalidJobCase::importerOpens, 1); }
};

class TranscoderInvalidJob : public TranscoderTest, public testing::WithParamInterface<InvalidJobCase> {};

TEST_P(TranscoderInvalidJob, IsRefusedBeforeAnyFileIsTouched)
{
    const InvalidJobCase &c = GetParam();
    if (!c.hasVideo)
        info->videoTracks.clear();
    else {
        info->videoTracks[0].frameRateNum = c.num;
        info->videoTracks[0].frameRateDen = c.den;
    }
    options->bitrate = c.bitrate;
    auto transcoder = makeTranscoder();
    EXPECT_EQ(transcoder->open(info, options), Transcoder::kInvalidJobLine.code);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Invalid movie or output settings (-10009).\n"});
    EXPECT_EQ(decoder->openCalls, c.importerOpens);
    transcoder.reset();
    EXPECT_FALSE(fileExists(output));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, TranscoderInvalidJob,
                         testing::Values(InvalidJobCase::named("NoVideoTrack").withoutVideo(),
                                         // libvpx would write no packet at all
                                         InvalidJobCase::named("ZeroBitrate").atBitrate(0),
                                         // The scripted importer tells no rate either.
                                         InvalidJobCase::named("ZeroDenominator").atFrameRate(25, 0).refusedOnceTheImporterOpened(),
                                         InvalidJobCase::named("UnknownRate").atFrameRate(0, 0).refusedOnceTheImporterOpened()),
                         [](const testing::TestParamInfo<InvalidJobCase> &info) {
                             return std::string(info.param.name);
                         });
// clang-format on

// A job that tells no frame rate (FFmpeg could tell no average) takes its
// time base from the rate the importer tells once it has the movie open; the
// importer is asked only then. The file keeps the job's frame rate.
TEST_F(TranscoderTest, JobWithoutAFrameRateTakesTheTimeBaseOfTheMoviesOwnRate)
{
    const struct {
        int num, den;
        double movieRate;
        int32_t timeBaseDen;
        int rateAsked;
    } cases[] = {
        {0, 0, 1000.0, 1000, 1},
        {25, 0, 30000.0 / 1001.0, 30, 1},
        {0, 0, 12.5, 13, 1},
        {25, 1, 1000.0, 25, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den << " and " << c.movieRate);
        events->posted.clear();
        decoder = std::make_shared<ScriptedDecoder>(&workerHandler);
        decoder->audio = false;
        decoder->frames = scriptedPatternFrames(64, 48, 25, 1, 5);
        decoder->frameRate = c.movieRate;
        info->videoTracks[0].frameRateNum = c.num;
        info->videoTracks[0].frameRateDen = c.den;
        auto transcoder = makeTranscoder();
        ASSERT_EQ(openAndRun(*transcoder), 0);
        transcoder.reset();
        EXPECT_TRUE(errorLines().empty());
        EXPECT_EQ(decoder->frameRateCalls, c.rateAsked);

        TolvReader reader;
        ASSERT_TRUE(loadOutput(reader));
        EXPECT_EQ(reader.header().timeBaseNum, 1);
        EXPECT_EQ(reader.header().timeBaseDen, c.timeBaseDen);
        EXPECT_EQ(reader.header().frameRateNum, c.num);
        EXPECT_EQ(reader.header().frameRateDen, c.den);
        ASSERT_EQ(reader.videoTracks().size(), 1u);
        EXPECT_EQ(reader.videoTracks()[0].timeBaseDen, c.timeBaseDen);
        EXPECT_EQ(reader.packets().size(), 5u);
    }
}

// libvpx reads the bit rate unsigned: a negative one from a batch-list file is
// a target of terabits, and the movie is encoded.
TEST_F(TranscoderTest, NegativeBitRateIsHandedToTheCodecAsItIs)
{
    options->bitrate = -5000;
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_TRUE(errorLines().empty());
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_EQ(reader.header().bitrate, -5000);
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    EXPECT_EQ(pictures.size(), 5u);
}

class TranscoderChannelsWithoutAudio : public TranscoderTest, public testing::WithParamInterface<int> {};

// A batch-list file without output audio settings gives a channel count of
// 0; for a movie without audio that count is never used, and the movie is
// encoded.
TEST_P(TranscoderChannelsWithoutAudio, AreNoReasonToRefuseTheMovie)
{
    options->channels = GetParam();
    decoder->audio = false;
    auto transcoder = makeTranscoder();
    ASSERT_EQ(openAndRun(*transcoder), 0);
    EXPECT_TRUE(errorLines().empty());
    EXPECT_EQ(decoder->openedChannels, GetParam());
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_EQ(reader.header().audioTrackCount, 0u);
    EXPECT_EQ(reader.header().audioChannels, GetParam());  // the job's settings, as for any movie without audio
    EXPECT_EQ(reader.packets().size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Counts, TranscoderChannelsWithoutAudio, testing::Values(0, 6, -1));

class TranscoderOutputNotAFile : public TranscoderTest, public testing::WithParamInterface<NotAFileCase> {};

// Refused before the movie is opened, with the lines of an output that can't
// be created, and nothing is written into it. The FIFO has its reader, so
// that an open waiting for one can't hang the test (the session's tests take
// a FIFO without one).
TEST_P(TranscoderOutputNotAFile, IsRefusedBeforeTheMovieIsOpened)
{
    const NotAFileCase &c = GetParam();
    std::optional<FifoEnd> fifo;
    ASSERT_TRUE(placeNotAFile(c.kind, output, fifo));
    options->path = wxString::FromUTF8(output);

    testing::internal::CaptureStderr();
    auto transcoder = makeTranscoder();
    const int result = transcoder->open(info, options);
    transcoder.reset();
    const std::string codecLines = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, Transcoder::kOpenEncoderFailedLine.code);
    EXPECT_EQ(errorLines(), (std::vector<std::string>{"Couldn't create tolv compressor (-21006).\n",
                                                      "Couldn't open Tolv encoder (-10002).\n"}));
    EXPECT_EQ(codecLines, "Tolv error: tolv_encoder_create() : Couldn't create file.\n");
    EXPECT_EQ(decoder->openCalls, 0);
    if (fifo) {
        EXPECT_EQ(fifo->drain(), 0u) << "bytes written into the FIFO";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, TranscoderOutputNotAFile,
                         testing::Values(NotAFileCase{"Fifo", NotAFile::kFifoWithReader},
                                         NotAFileCase{"Folder", NotAFile::kFolder},
                                         NotAFileCase{"Device", NotAFile::kDevNull}),
                         [](const testing::TestParamInfo<NotAFileCase> &info) {
                             return std::string(info.param.name);
                         });
// clang-format on

// A job that tells no frame rate needs the movie open to choose its time
// base: the movie is opened first, and the output is refused after it.
TEST_F(TranscoderTest, OutputThatIsNotAFileOfAJobWithoutARateIsRefusedOnceTheMovieIsOpen)
{
    ASSERT_EQ(::mkdir(output.c_str(), 0700), 0);
    info->videoTracks[0].frameRateNum = 0;
    info->videoTracks[0].frameRateDen = 0;
    decoder->frameRate = 25.0;
    auto transcoder = makeTranscoder();
    StandardErrorPipe standardError;
    EXPECT_EQ(transcoder->open(info, options), Transcoder::kOpenEncoderFailedLine.code);
    EXPECT_EQ(standardError.release(), "Tolv error: tolv_encoder_create() : Couldn't create file.\n");
    EXPECT_EQ(errorLines(), (std::vector<std::string>{"Couldn't create tolv compressor (-21006).\n",
                                                      "Couldn't open Tolv encoder (-10002).\n"}));
    EXPECT_EQ(decoder->openCalls, 1);
}

TEST_F(TranscoderTest, OutputThatIsTheMovieItselfIsRefusedAndTheMovieStaysAsItWas)
{
    // A movie whose extension already is "tvc" gets itself as the output.
    const std::string movie = output;
    std::ofstream(movie) << "the movie";
    info->path = wxString::FromUTF8(movie);
    options->path = wxString::FromUTF8(movie);
    auto transcoder = makeTranscoder();
    EXPECT_EQ(transcoder->open(info, options), Transcoder::kOutputIsMovieLine.code);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Output file would replace the movie (-10010).\n"});
    EXPECT_EQ(decoder->openCalls, 0);
    transcoder.reset();
    std::ifstream in(movie);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "the movie");
}

// A disk that fills up while the movie is written: the first write that fails
// loses the movie, so the pass at hand ends there with one line from each
// layer instead of one per frame left, and the movie fails instead of being
// reported as encoded. The disk fills during the video pass, once every frame
// is written (only the file's completion fails), or after the audio pass (its
// track can't be added); the video is encoded frame by frame, or on a thread of
// its own with the frames written while the importer delivers the next ones.
enum class DiskFills { kDuringTheVideo, kAfterTheVideo, kAfterTheAudio };

struct DiskFullCase : RowBuilder<DiskFullCase> {
    const char *name = "";
    DiskFills fills = DiskFills::kDuringTheVideo;
    bool encodeAside = false;
    int result = 0;
    std::vector<std::string> errorLines;
    testing::Matcher<const std::string &> codecLines = "";  // of what the codec writes on standard error
    int videoPasses = 1;                                    // the importer's decodeVideo() calls
    size_t framesLost = 0;  // offered by the importer (the last one when it stops) but never encoded

    DiskFullCase filling(DiskFills when) const { return with(&DiskFullCase::fills, when); }
    DiskFullCase encodedAside() const { return with(&DiskFullCase::encodeAside, true); }
    DiskFullCase failsWith(int code, std::vector<std::string> lines) const
    {
        return with(&DiskFullCase::result, code).with(&DiskFullCase::errorLines, std::move(lines));
    }
    DiskFullCase writingCodecLines(testing::Matcher<const std::string &> lines) const
    {
        return with(&DiskFullCase::codecLines, std::move(lines));
    }
    DiskFullCase withoutVideoPass() const { return with(&DiskFullCase::videoPasses, 0); }
    DiskFullCase losingFrames(size_t count) const { return with(&DiskFullCase::framesLost, count); }
};

void PrintTo(const DiskFullCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranscoderDiskFull : public TranscoderTest, public testing::WithParamInterface<DiskFullCase> {
protected:
    void SetUp() override
    {
        TranscoderTest::SetUp();
        chooseVideoPass(GetParam().encodeAside, 1);
    }
    void TearDown() override
    {
        ffmpeg::forgetThreadBudget();
        TranscoderTest::TearDown();
    }
};

TEST_P(TranscoderDiskFull, FailsTheMovie)
{
    const DiskFullCase &c = GetParam();
    if (c.fills == DiskFills::kDuringTheVideo) {
        // Frames enough, and large enough, for the disk to be full long before the end.
        info->videoTracks[0].width = 320;
        info->videoTracks[0].height = 240;
        decoder->audio = false;
        decoder->frames = scriptedPatternFrames(320, 240, 25, 1, 60);
    }
    std::optional<FileSizeLimit> diskFull;
    const auto fillTheDisk = [&] { diskFull.emplace(FileSizeLimit::sizeOnDisk(output)); };
    size_t framesOffered = 0;
    decoder->beforeFrame = [&](size_t index) {
        framesOffered = index + 1;
        if (c.fills == DiskFills::kDuringTheVideo && index == 2)
            fillTheDisk();
    };
    if (c.fills == DiskFills::kAfterTheVideo)
        decoder->afterVideo = fillTheDisk;
    if (c.fills == DiskFills::kAfterTheAudio)
        decoder->afterAudio = fillTheDisk;
    auto transcoder = makeTranscoder();
    StandardErrorPipe standardError;
    const int result = openAndRun(*transcoder);
    const std::string codecLines = standardError.release();
    diskFull.reset();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(errorLines(), c.errorLines);
    EXPECT_THAT(codecLines, c.codecLines);
    EXPECT_EQ(decoder->decodeVideoCalls, c.videoPasses);

    const size_t framesEncoded = events->count(EVT_PREVIEW_READY);
    if (c.fills == DiskFills::kDuringTheVideo) {
        EXPECT_LT(framesEncoded, 50u) << "the disk was full long before the end";
    }
    EXPECT_EQ(framesOffered, framesEncoded + c.framesLost) << "the frame that was lost, then the importer stops";
}

const std::vector<std::string> kLostFrameLines = {"Couldn't encode video frame (-16008).\n",
                                                  "Couldn't complete tolv file (-21019).\n",
                                                  "Couldn't write the movie file (-10011).\n"};
const std::vector<std::string> kIncompleteFileLines = {"Couldn't complete tolv file (-21019).\n",
                                                       "Couldn't write the movie file (-10011).\n"};
// The codec's lines of a packet that could not be written, the packet
// writer's (the header or the data) and then the frame's, and the file's.
const testing::Matcher<const std::string &> kLostPacketCodecLines =
    testing::MatchesRegex("Tolv error: tolv_encoder_write_video_packet\\(\\) : Couldn't write [^\r\n]+\\.\n"
                          "Tolv error: tolv_encoder_video_encode_frame\\(\\) : Couldn't write packet\\.\n"
                          "Tolv error: tolv_encoder_finish\\(\\) : Couldn't complete file\\.\n");
const std::string kIncompleteFileCodecLines = "Tolv error: tolv_encoder_finish() : Couldn't complete file.\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderDiskFull,
    testing::Values(
        // The frame whose write failed is lost, and the importer stops at the next.
        DiskFullCase::named("DuringTheVideoFrameByFrame")
            .filling(DiskFills::kDuringTheVideo)
            .failsWith(Transcoder::kWriteFileFailedLine.code, kLostFrameLines)
            .writingCodecLines(kLostPacketCodecLines)
            .losingFrames(2),
        // With the encode aside, the frames delivered after the lost one were
        // taken before its write failed; they are dropped.
        DiskFullCase::named("DuringTheVideoEncodeAside")
            .filling(DiskFills::kDuringTheVideo)
            .encodedAside()
            .failsWith(Transcoder::kWriteFileFailedLine.code, kLostFrameLines)
            .writingCodecLines(kLostPacketCodecLines)
            .losingFrames(2 + EncoderTolv::kFramesInFlight - 1),
        DiskFullCase::named("AfterTheVideoFrameByFrame")
            .filling(DiskFills::kAfterTheVideo)
            .failsWith(Transcoder::kWriteFileFailedLine.code, kIncompleteFileLines)
            .writingCodecLines(kIncompleteFileCodecLines),
        DiskFullCase::named("AfterTheVideoEncodeAside")
            .filling(DiskFills::kAfterTheVideo)
            .encodedAside()
            .failsWith(Transcoder::kWriteFileFailedLine.code, kIncompleteFileLines)
            .writingCodecLines(kIncompleteFileCodecLines),
        // The failed completion is reported, but the movie keeps its first
        // failure. The video pass never runs.
        DiskFullCase::named("AfterTheAudio")
            .filling(DiskFills::kAfterTheAudio)
            .encodedAside()
            .failsWith(Transcoder::kAddAudioFailedLine.code,
                       {"Couldn't add audio track (-21010).\n", "Couldn't add audio track (-10006).\n",
                        "Couldn't complete tolv file (-21019).\n"})
            .writingCodecLines("Tolv error: tolv_encoder_add_audio_track() : Couldn't write encrypted track data.\n"
                               "Tolv error: tolv_encoder_finish() : Couldn't complete file.\n")
            .withoutVideoPass()),
    [](const testing::TestParamInfo<DiskFullCase> &info) { return std::string(info.param.name); });
// clang-format on

// Times that 100-ns ticks can't hold (a start offset of millennia) reach the
// Transcoder held at the limits of int64. The movie is refused at the first
// one instead of being written with broken time stamps.
struct TimeBeyondTicksCase : RowBuilder<TimeBeyondTicksCase> {
    const char *name = "";
    bool inAudio = false;  // else in the video
    size_t index = 0;      // of the chunk or frame with the time
    int64_t time = 0;
    size_t packets = 0;  // written before it

    TimeBeyondTicksCase inFrame(size_t frame, int64_t at) const
    {
        return with(&TimeBeyondTicksCase::index, frame).with(&TimeBeyondTicksCase::time, at);
    }
    TimeBeyondTicksCase inAudioChunk(size_t chunk, int64_t at) const
    {
        return inFrame(chunk, at).with(&TimeBeyondTicksCase::inAudio, true);
    }
    TimeBeyondTicksCase writingPackets(size_t count) const { return with(&TimeBeyondTicksCase::packets, count); }
};

class TranscoderTimeBeyondTicks : public TranscoderTest, public testing::WithParamInterface<TimeBeyondTicksCase> {};

TEST_P(TranscoderTimeBeyondTicks, RefusesTheMovieAndEndsThePass)
{
    const TimeBeyondTicksCase &c = GetParam();
    decoder->frames = scriptedPatternFrames(64, 48, 25, 1, 6);
    if (c.inAudio) {
        decoder->chunks[c.index].time = c.time;
        decoder->chunks[c.index + 1].time = c.time;
    } else {
        for (size_t i = c.index; i < decoder->frames.size(); ++i)
            decoder->frames[i].time = c.time;
    }
    size_t offered = 0;
    decoder->beforeChunk = [&](size_t) { ++offered; };
    decoder->beforeFrame = [&](size_t) { ++offered; };
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), Transcoder::kInvalidJobLine.code);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Invalid movie or output settings (-10009).\n"});
    EXPECT_EQ(offered, decoder->chunks.size() * !c.inAudio + c.index + 2) << "the pass ends after that one";
    EXPECT_EQ(decoder->decodeVideoCalls, c.inAudio ? 0 : 1);

    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.header().audioTrackCount, c.inAudio ? 0u : 1u);
    ASSERT_EQ(reader.packets().size(), c.packets);
    for (const TolvPacket &packet : reader.packets())
        EXPECT_LT(packet.pts, kSecond);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderTimeBeyondTicks,
    testing::Values(
        TimeBeyondTicksCase::named("FirstFrameLate").inFrame(0, std::numeric_limits<int64_t>::max()),
        TimeBeyondTicksCase::named("ThirdFrameLate").inFrame(2, std::numeric_limits<int64_t>::max()).writingPackets(2),
        TimeBeyondTicksCase::named("FirstFrameEarly").inFrame(0, std::numeric_limits<int64_t>::min()),
        TimeBeyondTicksCase::named("AudioChunkLate").inAudioChunk(3, std::numeric_limits<int64_t>::max())),
    [](const testing::TestParamInfo<TimeBeyondTicksCase> &info) { return std::string(info.param.name); });
// clang-format on

// A frame the codec can't take (here a time beyond its time base) is left
// out with its lines, the codec's and the encoder's; the movie goes on and
// succeeds.
TEST_F(TranscoderTest, FrameThatCannotBeEncodedIsLeftOutAndTheOthersAreWritten)
{
    info->videoTracks[0].frameRateNum = 1000000000;
    decoder->audio = false;
    decoder->frames = {scriptedFrame(64, 48, 0, 0), scriptedFrame(64, 48, 1, std::numeric_limits<int64_t>::max() / 2),
                       scriptedFrame(64, 48, 2, 400)};
    auto transcoder = makeTranscoder();
    StandardErrorPipe standardError;
    EXPECT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(standardError.release(), "Tolv error: tolv_encoder_video_encode_frame() : Couldn't encode frame.\n");
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Couldn't encode video frame (-16008).\n"});
    EXPECT_EQ(events->count(EVT_PREVIEW_READY), 2u);
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.packets().size(), 2u);
}

// Frames that fail on their own (one can't be scaled, or its packet is
// written but can't be decoded again for the preview) post their lines and
// the movie goes on to succeed, even when not one packet reached the file:
// its result is the importer's.
struct FrameFailureCase : RowBuilder<FrameFailureCase> {
    const char *name = "";
    const char *point = nullptr;
    int failCalls = 0;  // from the second frame on; negative: every frame from there
    std::vector<std::string> lines;
    size_t packets = 5;  // of the five frames

    FrameFailureCase failing(const char *at, int calls) const
    {
        return with(&FrameFailureCase::point, at).with(&FrameFailureCase::failCalls, calls);
    }
    FrameFailureCase failingEveryFrame(const char *at) const { return failing(at, -1); }
    FrameFailureCase posting(std::vector<std::string> posted) const
    {
        return with(&FrameFailureCase::lines, std::move(posted));
    }
    FrameFailureCase writingPackets(size_t count) const { return with(&FrameFailureCase::packets, count); }
};

void PrintTo(const FrameFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranscoderFrameFailure : public TranscoderTest, public testing::WithParamInterface<FrameFailureCase> {};

TEST_P(TranscoderFrameFailure, FailsOnlyThatFrame)
{
    const FrameFailureCase &c = GetParam();
    decoder->audio = false;
    decoder->beforeFrame = [&c](size_t index) {
        if (index == 1 || (index == 0 && c.failCalls < 0))
            faults::arm(c.point, 0, c.failCalls);
    };
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(errorLines(), c.lines);
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.packets().size(), c.packets);
}

const std::string kScaleLine = "Couldn't scale (-16007).\n";
const std::string kFrameLine = "Couldn't encode video frame (-16008).\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderFrameFailure,
    testing::Values(
        FrameFailureCase::named("OneFrameNotScaled")
            .failing(encoderfault::kScale, 1)
            .posting({kScaleLine})
            .writingPackets(4),
        FrameFailureCase::named("TwoPreviewsNotDecoded")
            .failing(encoderfault::kDecodeWritten, 2)
            .posting({kFrameLine, kFrameLine}),
        FrameFailureCase::named("NoPreviewDecoded")
            .failingEveryFrame(encoderfault::kDecodeWritten)
            .posting(std::vector<std::string>(5, kFrameLine)),
        FrameFailureCase::named("NoFrameScaled")
            .failingEveryFrame(encoderfault::kScale)
            .posting({kScaleLine, kScaleLine, kScaleLine, kScaleLine, kScaleLine})
            .writingPackets(0)),
    [](const testing::TestParamInfo<FrameFailureCase> &info) { return std::string(info.param.name); });
// clang-format on

// A movie whose video gives no frame, every write of its file good, is
// encoded: the file holds its headers, its audio and the end record.
TEST_F(TranscoderTest, MovieWhoseVideoGivesNoFrameIsEncoded)
{
    decoder->frames.clear();
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), 0);
    EXPECT_TRUE(errorLines().empty());
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.trailingBytes(), 0u);
    EXPECT_EQ(reader.header().audioTrackCount, 1u);
    EXPECT_EQ(reader.header().videoTrackCount, 1u);
    EXPECT_EQ(reader.header().maxPacketSize, 0u);
    EXPECT_TRUE(reader.packets().empty());
}

// A frame the encoder fails to convert back for a preview is in the file all
// the same; the movie succeeds.
TEST_F(TranscoderTest, FrameWhosePreviewFailsToConvertLeavesTheMovieEncoded)
{
    decoder->audio = false;
    decoder->beforeFrame = [](size_t index) {
        if (index == 1)
            faults::arm(encoderfault::kConvertBack);
    };
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Couldn't convert input frame from yuv to rgb (-16009).\n"});
    EXPECT_EQ(events->count(EVT_PREVIEW_READY), 4u);
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_EQ(reader.packets().size(), 5u);
}

// A frame of another size than the probe found is scaled, not lost, and the
// movie succeeds.
TEST_F(TranscoderTest, FramesOfAnotherSizeThanProbedAreEncodedWhole)
{
    decoder->audio = false;
    decoder->frames = {scriptedFrame(64, 48, 0, 0), scriptedFrame(40, 30, 1, 400000), scriptedFrame(64, 48, 2, 800000)};
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), 0);
    EXPECT_TRUE(errorLines().empty());
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[1].width, 64);
    EXPECT_EQ(pictures[1].height, 48);
}

}  // namespace

#include "engine/Transcoder.h"

#include "app/AppController.h"
#include "engine/EncoderTolv.h"
#include "engine/EngineTestSupport.h"
#include "engine/FileSizeLimit.h"
#include "engine/PipelineSizing.h"
#include "support/FaultArming.h"
#include "support/FifoEnd.h"
#include "support/RecordingEventHandler.h"
#include "support/ScriptedDecoder.h"
#include "support/TempDir.h"
#include "support/TolvReader.h"
#include "support/VorbisDecode.h"
#include "tolv_format.h"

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

class TranscoderTest : public testing::Test {
protected:
    void SetUp() override
    {
        av_log_set_level(AV_LOG_QUIET);
        getAppController().showOriginalFrame = true;
        getAppController().showCompressedFrame = true;

        describeSmallJob(*info, *options, dir.file("movie.mov"), output);
        options->rescaleWidth = 64;
        options->rescaleHeight = 48;

        decoder->chunks = scriptedSine(2, 48000, 1.0, 4800);
        decoder->frames = scriptedPatternFrames(64, 48, 25, 1, 5);
    }
    void TearDown() override
    {
        faults::disarmAll();
        getAppController().showOriginalFrame = true;
        getAppController().showCompressedFrame = true;
    }

    std::unique_ptr<Transcoder> makeTranscoder(std::shared_ptr<Decoder> importer)
    {
        return std::make_unique<Transcoder>(std::move(importer), events, &span, stop);
    }
    std::unique_ptr<Transcoder> makeTranscoder() { return makeTranscoder(decoder); }

    // open() and, when that worked, run(); the result of the one that failed or of run().
    int openAndRun(Transcoder &transcoder)
    {
        const int opened = transcoder.open(info, options);
        return opened != 0 ? opened : transcoder.run();
    }

    std::vector<std::string> errorLines() const { return events->texts(EVT_LOG_ERROR); }

    testing::AssertionResult loadOutput(TolvReader &reader)
    {
        if (!reader.load(output))
            return testing::AssertionFailure() << reader.error();
        return testing::AssertionSuccess();
    }

    TempDir dir;
    std::string output = dir.file("movie.tvc");
    std::shared_ptr<RecordingEventHandler> events = std::make_shared<RecordingEventHandler>();
    std::shared_ptr<EventHandler> workerHandler = events;
    std::shared_ptr<ScriptedDecoder> decoder = std::make_shared<ScriptedDecoder>(&workerHandler);
    std::shared_ptr<ffmpegMovieInfo> info = std::make_shared<ffmpegMovieInfo>();
    std::shared_ptr<encodeOptions> options = std::make_shared<encodeOptions>();
    ProgressSpan span{0.0, 50.0, 0.5};
    std::atomic<bool> stop{false};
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
    getAppController().showOriginalFrame = false;
    getAppController().showCompressedFrame = false;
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
    EXPECT_EQ(transcoder->open(info, options), Transcoder::kNoImporter);
    EXPECT_EQ(transcoder->run(), Transcoder::kNoImporterToRun);
    transcoder.reset();
    EXPECT_EQ(errorLines(),
              (std::vector<std::string>{"Importer is invalid (-10000).\n", "Importer is invalid (-10003).\n"}));
    EXPECT_FALSE(fileExists(output));
}

// Failures whose cause is scripted in the importer or the options. Each posts
// the lines of its layers, then the Transcoder's own, and returns its code.
struct ScriptedFailure {
    const char *name;
    int openResult, audioResult, videoResult;
    int sampleRate;
    float audioQuality;
    bool expectFile;
    int code;
    std::vector<std::string> lines;
};

class TranscoderFailure : public TranscoderTest, public testing::WithParamInterface<ScriptedFailure> {};

TEST_P(TranscoderFailure, PostsTheLinesAndReturnsTheCode)
{
    const ScriptedFailure &c = GetParam();
    decoder->openResult = c.openResult;
    decoder->audioResult = c.audioResult;
    decoder->videoResult = c.videoResult;
    options->sampleRate = c.sampleRate;
    options->audioQuality = c.audioQuality;
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), c.code);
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
        ScriptedFailure{"ImporterCannotOpen", -13001, 0, 0, 48000, 0.5f, false, -10001,
                        {"Scripted importer failure (-13001).\n", "Couldn't open importer (-10001).\n"}},
        ScriptedFailure{"VorbisRefusesTheSampleRate", 0, 0, 0, 0, 0.5f, true, -10004,
                        {"Couldn't create audio track (-10004).\n"}},
        ScriptedFailure{"VorbisRefusesTheQuality", 0, 0, 0, 48000, -0.5f, true, -10004,
                        {"Couldn't create audio track (-10004).\n"}},
        ScriptedFailure{"AudioFails", 0, -11003, 0, 48000, 0.5f, true, -10005,
                        {"Scripted importer failure (-11003).\n", "Couldn't decompress audio (-10005).\n"}},
        ScriptedFailure{"VideoFails", 0, 0, -13015, 48000, 0.5f, true, -10008,
                        {"Scripted importer failure (-13015).\n", "Couldn't decode video (-10008).\n"}}),
    [](const testing::TestParamInfo<ScriptedFailure> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(TranscoderTest, MovieFileInAMissingFolderFailsToOpenTheEncoder)
{
    output = dir.file("missing/movie.tvc");
    options->path = wxString::FromUTF8(output);
    auto transcoder = makeTranscoder();
    EXPECT_EQ(transcoder->open(info, options), Transcoder::kOpenEncoderFailed);
    EXPECT_EQ(errorLines(), (std::vector<std::string>{"Couldn't create tolv compressor (-21006).\n",
                                                      "Couldn't open Tolv encoder (-10002).\n"}));
    EXPECT_EQ(decoder->openCalls, 1);  // the importer is open by then
    EXPECT_FALSE(fileExists(output));
}

struct InvalidJobCase {
    const char *name;
    bool hasVideo;
    int num, den;
    int channels;
    int bitrate = 5000;
    int importerOpens = 0;  // 1: refused once the importer found audio to encode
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
    options->channels = c.channels;
    options->bitrate = c.bitrate;
    auto transcoder = makeTranscoder();
    EXPECT_EQ(transcoder->open(info, options), Transcoder::kInvalidJob);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Invalid movie or output settings (-10009).\n"});
    EXPECT_EQ(decoder->openCalls, c.importerOpens);
    transcoder.reset();
    EXPECT_FALSE(fileExists(output));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, TranscoderInvalidJob,
                         testing::Values(InvalidJobCase{"NoVideoTrack", false, 25, 1, 2},
                                         InvalidJobCase{"ZeroDenominator", true, 25, 0, 2},
                                         InvalidJobCase{"RateRoundsToZero", true, 1, 3, 2},
                                         InvalidJobCase{"RateTooHigh", true, 2147483647, 1, 2},
                                         InvalidJobCase{"NegativeRate", true, -25, 1, 2},
                                         // The scripted movie has audio.
                                         InvalidJobCase{"NoChannels", true, 25, 1, 0, 5000, 1},
                                         InvalidJobCase{"SixChannels", true, 25, 1, 6, 5000, 1},
                                         // libvpx would write no packet at all
                                         InvalidJobCase{"ZeroBitrate", true, 25, 1, 2, 0},
                                         InvalidJobCase{"NegativeBitrate", true, 25, 1, 2, -5000}),
                         [](const testing::TestParamInfo<InvalidJobCase> &info) {
                             return std::string(info.param.name);
                         });
// clang-format on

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

// What stands at the output path instead of a regular file.
enum class OutputKind { kFifoWithReader, kFolder, kDevice };

struct OutputNotAFileCase {
    const char *name;
    OutputKind kind;
};

void PrintTo(const OutputNotAFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranscoderOutputNotAFile : public TranscoderTest, public testing::WithParamInterface<OutputNotAFileCase> {};

// Refused before the movie is opened, with the lines of an output that can't
// be created, and nothing is written into it. The FIFO has its reader, so
// that an open waiting for one can't hang the test (the session's tests take
// a FIFO without one).
TEST_P(TranscoderOutputNotAFile, IsRefusedBeforeTheMovieIsOpened)
{
    const OutputNotAFileCase &c = GetParam();
    std::optional<FifoEnd> fifo;
    if (c.kind == OutputKind::kFifoWithReader) {
        fifo.emplace(output);
        ASSERT_TRUE(fifo->made());
        ASSERT_TRUE(fifo->openForReading());
    } else if (c.kind == OutputKind::kFolder) {
        ASSERT_EQ(::mkdir(output.c_str(), 0700), 0);
    } else {
        output = "/dev/null";
    }
    options->path = wxString::FromUTF8(output);

    testing::internal::CaptureStderr();
    auto transcoder = makeTranscoder();
    const int result = transcoder->open(info, options);
    transcoder.reset();
    const std::string codecLines = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, Transcoder::kOpenEncoderFailed);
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
                         testing::Values(OutputNotAFileCase{"Fifo", OutputKind::kFifoWithReader},
                                         OutputNotAFileCase{"Folder", OutputKind::kFolder},
                                         OutputNotAFileCase{"Device", OutputKind::kDevice}),
                         [](const testing::TestParamInfo<OutputNotAFileCase> &info) {
                             return std::string(info.param.name);
                         });
// clang-format on

TEST_F(TranscoderTest, OutputThatIsTheMovieItselfIsRefusedAndTheMovieStaysAsItWas)
{
    // A movie whose extension already is "tvc" gets itself as the output.
    const std::string movie = output;
    std::ofstream(movie) << "the movie";
    info->path = wxString::FromUTF8(movie);
    options->path = wxString::FromUTF8(movie);
    auto transcoder = makeTranscoder();
    EXPECT_EQ(transcoder->open(info, options), Transcoder::kOutputIsMovie);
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

struct DiskFullCase {
    const char *name;
    DiskFills fills;
    bool encodeAside;
    int result;
    std::vector<std::string> errorLines;
    int videoPasses;    // the importer's decodeVideo() calls
    size_t framesLost;  // offered by the importer (the last one when it stops) but never encoded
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
        choosePipelineSizing(PipelineSizing{GetParam().encodeAside, 1});
    }
    void TearDown() override
    {
        forgetPipelineSizing();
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
    const int result = openAndRun(*transcoder);
    diskFull.reset();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(errorLines(), c.errorLines);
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

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderDiskFull,
    testing::Values(
        // The frame whose write failed is lost, and the importer stops at the next.
        DiskFullCase{"DuringTheVideoFrameByFrame", DiskFills::kDuringTheVideo, false, Transcoder::kWriteFileFailed,
                     kLostFrameLines, 1, 2},
        // With the encode aside, the frames delivered after the lost one were
        // taken before its write failed; they are dropped.
        DiskFullCase{"DuringTheVideoEncodeAside", DiskFills::kDuringTheVideo, true, Transcoder::kWriteFileFailed,
                     kLostFrameLines, 1, 2 + EncoderTolv::kFramesInFlight - 1},
        DiskFullCase{"AfterTheVideoFrameByFrame", DiskFills::kAfterTheVideo, false, Transcoder::kWriteFileFailed,
                     kIncompleteFileLines, 1, 0},
        DiskFullCase{"AfterTheVideoEncodeAside", DiskFills::kAfterTheVideo, true, Transcoder::kWriteFileFailed,
                     kIncompleteFileLines, 1, 0},
        // The failed completion is reported, but the movie keeps its first
        // failure. The video pass never runs.
        DiskFullCase{"AfterTheAudio", DiskFills::kAfterTheAudio, true, Transcoder::kAddAudioFailed,
                     {"Couldn't add audio track (-21010).\n", "Couldn't add audio track (-10006).\n",
                      "Couldn't complete tolv file (-21019).\n"},
                     0, 0}),
    [](const testing::TestParamInfo<DiskFullCase> &info) { return std::string(info.param.name); });
// clang-format on

// Times that 100-ns ticks can't hold (a start offset of millennia) reach the
// Transcoder held at the limits of int64. The movie is refused at the first
// one instead of being written with broken time stamps.
struct TimeBeyondTicksCase {
    const char *name;
    bool inAudio;  // else in the video
    size_t index;  // of the chunk or frame with the time
    int64_t time;
    size_t packets;  // written before it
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
    EXPECT_EQ(openAndRun(*transcoder), Transcoder::kInvalidJob);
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
    testing::Values(TimeBeyondTicksCase{"FirstFrameLate", false, 0, std::numeric_limits<int64_t>::max(), 0},
                    TimeBeyondTicksCase{"ThirdFrameLate", false, 2, std::numeric_limits<int64_t>::max(), 2},
                    TimeBeyondTicksCase{"FirstFrameEarly", false, 0, std::numeric_limits<int64_t>::min(), 0},
                    TimeBeyondTicksCase{"AudioChunkLate", true, 3, std::numeric_limits<int64_t>::max(), 0}),
    [](const testing::TestParamInfo<TimeBeyondTicksCase> &info) { return std::string(info.param.name); });
// clang-format on

// A frame the codec can't take (here a time beyond its time base) is left
// out with its line; the movie goes on and succeeds.
TEST_F(TranscoderTest, FrameThatCannotBeEncodedIsLeftOutAndTheOthersAreWritten)
{
    info->videoTracks[0].frameRateNum = 1000000000;
    decoder->audio = false;
    decoder->frames = {scriptedFrame(64, 48, 0, 0), scriptedFrame(64, 48, 1, std::numeric_limits<int64_t>::max() / 2),
                       scriptedFrame(64, 48, 2, 400)};
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), 0);
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Couldn't encode video frame (-16008).\n"});
    EXPECT_EQ(events->count(EVT_PREVIEW_READY), 2u);
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.packets().size(), 2u);
}

// Frames that fail on their own (one can't be scaled, or its packet is
// written but can't be decoded again for the preview) post their lines and
// the movie goes on to succeed. Only a movie of which not one packet reached
// the file fails.
struct FrameFailureCase {
    const char *name;
    const char *point;
    int failCalls;  // from the second frame on; negative: every frame from there
    int result;
    std::vector<std::string> lines;
    size_t packets;  // of the five frames
};

void PrintTo(const FrameFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class TranscoderFrameFailure : public TranscoderTest, public testing::WithParamInterface<FrameFailureCase> {};

TEST_P(TranscoderFrameFailure, FailsTheMovieOnlyWhenNoPacketIsWritten)
{
    const FrameFailureCase &c = GetParam();
    decoder->audio = false;
    decoder->beforeFrame = [&c](size_t index) {
        if (index == 1 || (index == 0 && c.failCalls < 0))
            faults::arm(c.point, 0, c.failCalls);
    };
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), c.result);
    EXPECT_EQ(errorLines(), c.lines);
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.packets().size(), c.packets);
}

const std::string kScaleLine = "Couldn't scale (-16007).\n";
const std::string kFrameLine = "Couldn't encode video frame (-16008).\n";
const std::string kNotWrittenLine = "Couldn't write the movie file (-10011).\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , TranscoderFrameFailure,
    testing::Values(
        FrameFailureCase{"OneFrameNotScaled", encoderfault::kScale, 1, 0, {kScaleLine}, 4},
        FrameFailureCase{"TwoPreviewsNotDecoded", encoderfault::kDecodeWritten, 2, 0, {kFrameLine, kFrameLine}, 5},
        FrameFailureCase{"NoPreviewDecoded", encoderfault::kDecodeWritten, -1, 0,
                         std::vector<std::string>(5, kFrameLine), 5},
        FrameFailureCase{"NoFrameScaled", encoderfault::kScale, -1, Transcoder::kWriteFileFailed,
                         {kScaleLine, kScaleLine, kScaleLine, kScaleLine, kScaleLine, kNotWrittenLine}, 0}),
    [](const testing::TestParamInfo<FrameFailureCase> &info) { return std::string(info.param.name); });
// clang-format on

// A movie whose importer gives no picture at all (every packet of its video
// undecodable, say) is no success: its file holds no video.
TEST_F(TranscoderTest, MovieWithoutAnyFrameFailsAsAFileWithoutVideo)
{
    decoder->frames.clear();
    auto transcoder = makeTranscoder();
    EXPECT_EQ(openAndRun(*transcoder), Transcoder::kWriteFileFailed);
    EXPECT_EQ(errorLines(), std::vector<std::string>{kNotWrittenLine});
    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    EXPECT_TRUE(reader.hasEndRecord());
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

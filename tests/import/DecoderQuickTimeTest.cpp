#include "import/DecoderQuickTime.h"

#include "ImportTestMedia.h"
#include "ImportTestSupport.h"
#include "import/FrameworkTime.h"
#include "platform/common/FaultPoints.h"
#include "support/RecordingEventHandler.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

namespace {

using testmedia::AudioRecipe;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

class DecoderQuickTimeTest : public testing::Test {
protected:
    void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
    void TearDown() override { faults::disarmAll(); }

    std::string movie(const std::string &name, const MovieRecipe &recipe)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(testmedia::writeMovie(path, recipe));
        return path;
    }

    std::unique_ptr<DecoderQuickTime> importer()
    {
        auto decoder = std::make_unique<DecoderQuickTime>(&handler);
        decoder->listener = &listener;
        return decoder;
    }

    TempDir dir;
    std::shared_ptr<RecordingEventHandler> events = std::make_shared<RecordingEventHandler>();
    std::shared_ptr<EventHandler> handler = events;
    CollectingListener listener;
    std::atomic<bool> stop{false};
};

const AudioRecipe kStereoPcm{"pcm_s16le", 2, 48000, 0.5, 0.5, {}};

// Each chunk is stamped with the extraction time read after its fill: the
// end of the chunk.
void expectChunkEndTimes(const std::vector<ReceivedChunk> &chunks, size_t bytesPerFrame, int sampleRate)
{
    int64_t frames = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        frames += static_cast<int64_t>(chunks[i].bytes.size() / bytesPerFrame);
        EXPECT_EQ(chunks[i].time, frameworkTimeToTicks(frames, sampleRate)) << "chunk " << i;
    }
}

struct MovieCase {
    const char *file;
    VideoRecipe video;
    int videoTrackTimescale;
    std::vector<int64_t> frameTimes;  // ticks
    std::vector<int64_t> patterns;    // the pattern frame each shows; -1: black
};

void PrintTo(const MovieCase &c, std::ostream *os) { *os << c.file; }

class QtMovie : public DecoderQuickTimeTest, public testing::WithParamInterface<MovieCase> {};

TEST_P(QtMovie, DeliversTheAudioThenAFramePerSample)
{
    const MovieCase &c = GetParam();
    MovieRecipe recipe;
    recipe.video = c.video;
    recipe.audio.push_back(kStereoPcm);
    recipe.videoTrackTimescale = c.videoTrackTimescale;
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie(c.file, recipe)), 2, 48000), 0);
    ASSERT_TRUE(decoder->hasAudio());
    EXPECT_EQ(decoder->naturalWidth(), c.video.width);
    EXPECT_EQ(decoder->naturalHeight(), c.video.height);

    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    ASSERT_GT(listener.chunks.size(), 2u);
    for (size_t i = 0; i + 1 < listener.chunks.size(); ++i)
        EXPECT_EQ(listener.chunks[i].bytes.size(), 4096u) << "chunk " << i;
    EXPECT_EQ(listener.chunks[0].time, 213333);
    expectChunkEndTimes(listener.chunks, 4, 48000);
    const std::vector<int16_t> samples = listener.samples();
    EXPECT_EQ(samples.size(), 2u * 24000u);
    EXPECT_EQ(pcmMismatch(samples, kStereoPcm), "");

    ASSERT_EQ(decoder->decodeVideo(stop), 0);
    ASSERT_EQ(listener.frames.size(), c.frameTimes.size());
    for (size_t i = 0; i < listener.frames.size(); ++i) {
        const ReceivedFrame &frame = listener.frames[i];
        EXPECT_EQ(frame.width, c.video.width);
        EXPECT_EQ(frame.height, c.video.height);
        EXPECT_EQ(frame.stride, c.video.width * 3);
        EXPECT_EQ(frame.time, c.frameTimes[i]) << "frame " << i;
        if (c.patterns[i] < 0)
            EXPECT_EQ(frameMismatch(frame, 0, 0, 0), "") << "frame " << i;
        else
            EXPECT_EQ(frameMismatch(frame, c.patterns[i]), "") << "frame " << i;
    }
    EXPECT_TRUE(events->posted.empty());
}

// Time scale 600: 30 frames per second are 20 units apart. A first sample
// after time 0 is the first frame, at its own time: nothing comes before it.
INSTANTIATE_TEST_SUITE_P(
    Codecs, QtMovie,
    testing::Values(MovieCase{"png.mov", VideoRecipe{"png", 33, 17, 30, 1, 4, 0}, 600, {0, 333333, 666666, 1000000},
                              {0, 1, 2, 3}},
                    MovieCase{"late.mov", VideoRecipe{"qtrle", 20, 10, 30, 1, 3, 2}, 600, {666666, 1000000, 1333333},
                              {0, 1, 2}},
                    MovieCase{"ffv1.mkv", VideoRecipe{"ffv1", 31, 23, 25, 1, 3, 0}, 0, {0, 400000, 800000}, {0, 1, 2}}),
    [](const testing::TestParamInfo<MovieCase> &info) {
        const std::string file = info.param.file;
        return file.substr(0, file.find('.'));
    });

TEST_F(DecoderQuickTimeTest, OneChannelIsExtractedInBuffersOf2048Bytes)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 1, 0};
    recipe.audio.push_back(kStereoPcm);
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("a.mov", recipe)), 1, 22050), 0);
    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    ASSERT_GT(listener.chunks.size(), 2u);
    EXPECT_EQ(listener.chunks[0].bytes.size(), 2048u);
    expectChunkEndTimes(listener.chunks, 2, 22050);
    EXPECT_NEAR(double(listener.audioBytes()), 2.0 * 11025, 4.0);
}

// The movie's audio is every track it plays: those the file marks as
// default, or all of them when it marks none, summed.
struct MixCase {
    const char *file;
    bool firstMarked;
    bool secondMarked;
    bool keepDispositions;
    bool secondHeard;
};

void PrintTo(const MixCase &c, std::ostream *os) { *os << c.file; }

class QtMix : public DecoderQuickTimeTest, public testing::WithParamInterface<MixCase> {};

TEST_P(QtMix, HearsEveryTrackTheMoviePlays)
{
    const MixCase &c = GetParam();
    // The second track is higher and starts later: it is placed on the movie's time line first.
    AudioRecipe first{"pcm_s16le", 2, 48000, 0.5, 0.25, {440}};
    AudioRecipe second{"pcm_s16le", 2, 48000, 0.5, 0.25, {1000, 1500}, 0.25};
    first.markedDefault = c.firstMarked;
    second.markedDefault = c.secondMarked;
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 2, 0};
    recipe.audio = {first, second};
    recipe.keepDispositions = c.keepDispositions;
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie(c.file, recipe)), 2, 48000), 0);
    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    EXPECT_TRUE(events->posted.empty());

    const std::vector<int16_t> samples = listener.samples();
    const int64_t secondStart = 12000;
    const size_t frames = c.secondHeard ? size_t(secondStart + 24000) : 24000u;
    ASSERT_EQ(samples.size(), 2 * frames);
    for (size_t i = 0; i < 2 * frames; ++i) {
        const int channel = int(i % 2);
        const int64_t n = int64_t(i / 2);
        long want = n < 24000 ? std::lround(testmedia::expectedSample(first, channel, n) * 32767) : 0;
        if (c.secondHeard && n >= secondStart)
            want += std::lround(testmedia::expectedSample(second, channel, n - secondStart) * 32767);
        ASSERT_NEAR(samples[i], want, 2) << "sample " << n << " of channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, QtMix,
                         testing::Values(MixCase{"both.mov", true, true, false, true},
                                         MixCase{"first.mov", true, false, false, false},
                                         MixCase{"none.mkv", false, false, true, true}),
                         [](const testing::TestParamInfo<MixCase> &info) {
                             const std::string file = info.param.file;
                             return file.substr(0, file.find('.'));
                         });

TEST_F(DecoderQuickTimeTest, AMovieWithoutAudioOpensWithoutAudio)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 2, 0};
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("silent.mov", recipe)), 2, 48000), 0);
    EXPECT_FALSE(decoder->hasAudio());
    ASSERT_EQ(decoder->decodeVideo(stop), 0);
    EXPECT_EQ(listener.frames.size(), 2u);
}

TEST_F(DecoderQuickTimeTest, WithoutListenerReadsThroughAndDeliversNothing)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 3, 0};
    recipe.audio.push_back(kStereoPcm);
    DecoderQuickTime decoder(&handler);
    ASSERT_EQ(decoder.open(wxString::FromUTF8(movie("a.mov", recipe)), 2, 48000), 0);
    EXPECT_EQ(decoder.decodeAudio(0, stop), 0);
    EXPECT_EQ(decoder.decodeVideo(stop), 0);
    EXPECT_TRUE(events->posted.empty());
}

TEST_F(DecoderQuickTimeTest, EntersTheMovieToolboxForItsThreadWhileItLives)
{
    const int before = qt::moviesEnteredOnThisThread();
    {
        DecoderQuickTime decoder(&handler);
        EXPECT_EQ(qt::moviesEnteredOnThisThread(), before + 1);
    }
    EXPECT_EQ(qt::moviesEnteredOnThisThread(), before);
}

// With the stop flag set the preparation still runs, but no fill is made:
// an armed fill failure stays unseen.
TEST_F(DecoderQuickTimeTest, StopFlagSetBeforeTheAudioPassMakesNoFill)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 2, 0};
    recipe.audio.push_back(kStereoPcm);
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("a.mov", recipe)), 2, 48000), 0);
    stop = true;
    faults::arm(qt::faultpoint::kFillBuffer);
    EXPECT_EQ(decoder->decodeAudio(0, stop), 0);
    EXPECT_EQ(decoder->decodeVideo(stop), 0);
    EXPECT_TRUE(listener.chunks.empty());
    EXPECT_TRUE(listener.frames.empty());
    EXPECT_TRUE(events->posted.empty());

    // A failure of the preparation is still reported.
    faults::arm(qt::faultpoint::kSetDiscrete);
    EXPECT_EQ(decoder->decodeAudio(0, stop), DecoderQuickTime::kMixdownNotSet);
}

TEST_F(DecoderQuickTimeTest, StopFlagEndsEachPassAfterTheChunkOrFrameAtHand)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 5, 0};
    recipe.audio.push_back(kStereoPcm);
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("a.mov", recipe)), 2, 48000), 0);
    listener.afterChunk = [&](size_t count) { stop = count == 2; };
    listener.afterFrame = [&](size_t count) { stop = count == 3; };
    EXPECT_EQ(decoder->decodeAudio(0, stop), 0);
    EXPECT_EQ(listener.chunks.size(), 2u);
    stop = false;
    EXPECT_EQ(decoder->decodeVideo(stop), 0);
    EXPECT_EQ(listener.frames.size(), 3u);
}

// The fill that reports completion may hold the track's last frames: they
// are delivered too.
TEST_F(DecoderQuickTimeTest, TheLastFramesOfACompletingFillAreDelivered)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 1, 0};
    recipe.audio.push_back(kStereoPcm);
    faults::arm(qt::faultpoint::kFillCompletesWithFrames);
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("a.mov", recipe)), 2, 48000), 0);
    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    EXPECT_EQ(listener.audioBytes(), 4u * 24000u);
    ASSERT_FALSE(listener.chunks.empty());
    EXPECT_EQ(listener.chunks.back().bytes.size(), 4u * (24000u % 1024u));
    EXPECT_EQ(listener.chunks.back().time, 5000000);
}

// A fill that writes nothing leaves a byte size of 0 behind; the next fill
// must still ask for a whole buffer.
TEST_F(DecoderQuickTimeTest, AnEmptyFillShrinksNoLaterFill)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 1, 0};
    recipe.audio.push_back(kStereoPcm);
    faults::arm(qt::faultpoint::kFillEmpty, 3);
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("a.mov", recipe)), 2, 48000), 0);
    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    EXPECT_EQ(listener.audioBytes(), 4u * 24000u);
    ASSERT_EQ(listener.chunks.size(), (24000u + 1023u) / 1024u);
    for (size_t i = 0; i + 1 < listener.chunks.size(); ++i)
        EXPECT_EQ(listener.chunks[i].bytes.size(), 4096u) << "chunk " << i;
    EXPECT_EQ(pcmMismatch(listener.samples(), kStereoPcm), "");
}

// A next sample time that is not after the current one would repeat the
// same picture for ever.
TEST_F(DecoderQuickTimeTest, VideoEndsWhenTheNextTimeIsNotLater)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 6, 0};
    faults::arm(qt::faultpoint::kNextInterestingTimeRepeats, 2);
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("a.mov", recipe)), 2, 48000), 0);
    ASSERT_EQ(decoder->decodeVideo(stop), 0);
    EXPECT_EQ(listener.frames.size(), 3u);
}

// Times beyond 2^31 units of 1/600 s (about 41 days) keep their value.
TEST_F(DecoderQuickTimeTest, FrameTimesBeyond32BitsOfMovieTimeKeepTheirValue)
{
    const std::string path = dir.file("long.mkv");
    const int64_t late = int64_t{4000000} * 1000;  // 4,000,000 s in milliseconds
    ASSERT_TRUE(importmedia::writePngFrames(path, {{16, 8, 0, 0}, {16, 8, late, 1}}, 1, 1000));
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(path), 2, 48000), 0);
    ASSERT_EQ(decoder->decodeVideo(stop), 0);
    ASSERT_EQ(listener.frames.size(), 2u);
    EXPECT_EQ(listener.frames[0].time, 0);
    EXPECT_EQ(listener.frames[1].time, int64_t{4000000} * kTicksPerSecond);
    EXPECT_EQ(frameMismatch(listener.frames[1], 1), "");
}

// An offscreen world smaller than the picture is never read beyond its end;
// the part of the frame it doesn't cover is black.
TEST_F(DecoderQuickTimeTest, AMovieBoxSmallerThanThePictureIsNotReadBeyond)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 40, 30, 25, 1, 2, 0};
    faults::arm(qt::faultpoint::kGetMovieBoxSmaller);
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("a.mov", recipe)), 2, 48000), 0);
    ASSERT_EQ(decoder->decodeVideo(stop), 0);
    ASSERT_EQ(listener.frames.size(), 2u);
    const ReceivedFrame &frame = listener.frames[0];
    ASSERT_EQ(frame.width, 40);
    ASSERT_EQ(frame.height, 30);
    bool drawnInTheBox = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t *pixel = frame.pixels.data() + y * frame.stride + 3 * x;
            const bool black = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
            if (x >= 20 || y >= 15)
                ASSERT_TRUE(black) << x << ", " << y;
            else
                drawnInTheBox = drawnInTheBox || !black;
        }
    EXPECT_TRUE(drawnInTheBox);
}

// The movies behind the codes.
struct Movies {
    std::string path;
    testing::AssertionResult made = testing::AssertionSuccess();
};

Movies writeRecipe(const TempDir &dir, const char *name, const MovieRecipe &recipe)
{
    Movies m{dir.file(name)};
    m.made = testmedia::writeMovie(m.path, recipe);
    return m;
}

Movies withAudioAndVideo(const TempDir &dir)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 3, 0};
    recipe.audio.push_back(kStereoPcm);
    return writeRecipe(dir, "a.mov", recipe);
}

Movies videoOnly(const TempDir &dir)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 3, 0};
    return writeRecipe(dir, "silent.mov", recipe);
}

Movies audioOnly(const TempDir &dir)
{
    MovieRecipe recipe;
    recipe.audio.push_back(kStereoPcm);
    return writeRecipe(dir, "sound.mov", recipe);
}

Movies tooWide(const TempDir &dir)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", DecoderQuickTime::kMaxPictureSize + 1, 2, 25, 1, 1, 0};
    return writeRecipe(dir, "wide.mov", recipe);
}

Movies garbage(const TempDir &dir)
{
    Movies m{dir.file("garbage.mov")};
    m.made = testmedia::writeGarbageFile(m.path, 4096);
    return m;
}

Movies undecodableAudio(const TempDir &dir)
{
    Movies m = withAudioAndVideo(dir);
    if (m.made && testmedia::patchSampleDescriptionFourcc(m.path, "sowt", "zzzz") != 1)
        m.made = testing::AssertionFailure() << "no 'sowt' sample description to patch";
    return m;
}

enum class Pass { Open, Audio, Video };

struct CodeCase {
    const char *name;
    std::function<Movies(const TempDir &)> movie;
    const char *faultPoint;  // null: the file or the arguments alone cause the code
    int skipCalls;
    Pass pass;
    int code;
    const char *line;
    int channels = 2;
    int sampleRate = 48000;
    int trackIndex = 0;
    bool invalidPath = false;  // a path that has no UTF-8 form
};

void PrintTo(const CodeCase &c, std::ostream *os) { *os << c.name; }

class QtCode : public DecoderQuickTimeTest, public testing::WithParamInterface<CodeCase> {};

TEST_P(QtCode, IsReturnedWithItsOneLine)
{
    const CodeCase &c = GetParam();
    const Movies m = c.movie(dir);
    ASSERT_TRUE(m.made);
    wxString path = wxString::FromUTF8(m.path);
    if (c.invalidPath)
        path += wxUniChar(0xD800);  // a lone surrogate
    if (c.faultPoint)
        faults::arm(c.faultPoint, c.skipCalls);
    auto decoder = importer();
    int result = decoder->open(path, c.channels, c.sampleRate);
    if (c.pass != Pass::Open) {
        ASSERT_EQ(result, 0);
        result = c.pass == Pass::Audio ? decoder->decodeAudio(c.trackIndex, stop) : decoder->decodeVideo(stop);
    }
    EXPECT_EQ(result, c.code);
    ASSERT_EQ(events->posted.size(), 1u);
    EXPECT_EQ(events->posted[0].type, EVT_LOG_ERROR);
    EXPECT_EQ(events->posted[0].text, c.line);
}

namespace fp = qt::faultpoint;

CodeCase audioCase(const char *name, const char *faultPoint, int skipCalls, int code, const char *line)
{
    return CodeCase{name, withAudioAndVideo, faultPoint, skipCalls, Pass::Audio, code, line};
}

CodeCase withArguments(CodeCase c, int channels, int sampleRate, int trackIndex)
{
    c.channels = channels;
    c.sampleRate = sampleRate;
    c.trackIndex = trackIndex;
    return c;
}

CodeCase withInvalidPath(CodeCase c)
{
    c.invalidPath = true;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, QtCode,
    testing::Values(
        withInvalidPath(CodeCase{"PathWithoutUtf8", withAudioAndVideo, nullptr, 0, Pass::Open, -13000,
                                 "Couldn't get utf-8 path (-13000).\n"}),
        CodeCase{"MovieDoesNotOpen", garbage, nullptr, 0, Pass::Open, -13001, "Couldn't open movie (-13001).\n"},
        CodeCase{"NoPictureToDraw", audioOnly, nullptr, 0, Pass::Open, -13002,
                 "Unsupported picture size (-13002).\n"},
        CodeCase{"PictureTooWide", tooWide, nullptr, 0, Pass::Open, -13002, "Unsupported picture size (-13002).\n"},
        CodeCase{"GWorldNotMade", withAudioAndVideo, fp::kQTNewGWorld, 0, Pass::Open, -13002,
                 "Couldn't create custom GWorld (-13002).\n"},
        CodeCase{"NoAudioToExtract", videoOnly, nullptr, 0, Pass::Audio, -13005,
                 "Couldn't open audio extraction session (-13005).\n"},
        audioCase("MixdownNotSet", fp::kSetDiscrete, 0, -13006, "Couldn't enable mixdown (-13006).\n"),
        withArguments(CodeCase{"TrackIndexBeyondTheAudio", withAudioAndVideo, nullptr, 0, Pass::Audio, -13007,
                               "Couldn't get the audio track (-13007).\n"},
                      2, 48000, 1),
        audioCase("NoTrackMedia", fp::kGetTrackMedia, 0, -13008, "Couldn't get the audio track media (-13008).\n"),
        audioCase("NoLayoutSize", fp::kSoundDescriptionGetPropertyInfo, 0, -13009,
                  "Couldn't get channel layout size (-13009).\n"),
        audioCase("LayoutNotAllocated", fp::kNewPtrClear, 0, -13010,
                  "Couldn't allocate the channel layout (-13010).\n"),
        audioCase("NoLayout", fp::kSoundDescriptionGetLayout, 0, -13011, "Couldn't get channel layout (-13011).\n"),
        audioCase("NoStreamDescription", fp::kSoundDescriptionGetFormat, 0, -13012,
                  "Couldn't get stream basic description (-13012).\n"),
        withArguments(CodeCase{"SampleRateZero", withAudioAndVideo, nullptr, 0, Pass::Audio, -13013,
                               "Couldn't set revised stream basic description (-13013).\n"},
                      2, 0, 0),
        withArguments(CodeCase{"ThreeChannels", withAudioAndVideo, nullptr, 0, Pass::Audio, -13014,
                               "Couldn't set revised channel layout (-13014).\n"},
                      3, 48000, 0),
        audioCase("BufferListNotAllocated", fp::kNewPtrClear, 1, -13015,
                  "Couldn't allocate audio buffer list (-13015).\n"),
        audioCase("BufferNotAllocated", fp::kNewPtrClear, 2, -13016, "Couldn't allocate audio buffer (-13016).\n"),
        CodeCase{"UndecodableAudio", undecodableAudio, nullptr, 0, Pass::Audio, -13017,
                 "Couldn't fill audio buffer (-13017).\n"},
        audioCase("NoCurrentTime", fp::kGetCurrentTime, 0, -13018, "Couldn't get the current time (-13018).\n"),
        CodeCase{"PixelsNotLocked", withAudioAndVideo, fp::kLockPixels, 0, Pass::Video, -13019,
                 "Couldn't lock pixels (-13019).\n"}),
    [](const testing::TestParamInfo<CodeCase> &info) { return std::string(info.param.name); });

}  // namespace

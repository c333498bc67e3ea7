// What both importers must do alike with real movies: place the audio on the
// movie's time line, give every frame of the source at its time and the
// whole picture, fail a movie that FFmpeg finds cut off or damaged, take
// only pictures the encoder can take, open nothing but regular files, and
// read the file they opened to the end.
#include "EitherImporterFixture.h"
#include "ImportTestMedia.h"
#include "ImportTestSupport.h"
#include "support/ImporterKinds.h"
#include "support/LineMatcher.h"
#include "support/OddTimeMovies.h"
#include "support/TestMedia.h"
#include "support/WindowProgramFileNames.h"
#include "support/WithoutWaiting.h"
#include "tolv_encoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testmedia::AudioRecipe;
using testmedia::movieOf;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

constexpr int kRate = 48000;

template <typename Importer>
class ImporterTest : public EitherImporterFixture<Importer> {};

TYPED_TEST_SUITE(ImporterTest, ImporterTypes, ImporterNames);

// Audio that starts a second after the video is heard a second after it:
// the track begins with a second of silence and lasts the movie's 3 s.
TYPED_TEST(ImporterTest, LateAudioIsPrecededBySilenceAsLongAsItsDelay)
{
    const AudioRecipe sound{"pcm_s16le", 2, kRate, 2.0, 0.5, {}, 1.0};
    for (const char *file : {"late.mov", "late.mkv"}) {
        SCOPED_TRACE(file);
        auto decoder = this->opened(movieOf(VideoRecipe{"png", 32, 24, 30, 1, 90, 0}, sound), 2, kRate, file);
        ASSERT_TRUE(decoder);
        ASSERT_EQ(decoder->decodeAudio(0, this->stop), 0);
        const std::vector<int16_t> samples = this->listener.samples();
        ASSERT_EQ(samples.size(), 2u * 3 * kRate);
        const size_t silence = 2u * kRate;
        for (size_t i = 0; i < silence; ++i)
            ASSERT_EQ(samples[i], 0) << "sample " << i / 2;
        EXPECT_EQ(testmedia::pcmMismatch(std::vector<int16_t>(samples.begin() + silence, samples.end()), sound), "");
        EXPECT_TRUE(this->events->posted.empty());
    }
}

struct SourceCase {
    const char *file;
    MovieRecipe recipe;
    size_t frames;
    double audioSeconds;      // the source's audio time line, from the movie's start
    int64_t firstSampleTime;  // ticks
    double minPsnr;           // of each frame against its pattern
};

const std::vector<SourceCase> &sources()
{
    static const std::vector<SourceCase> kCases = {
        // The movie starts with the first sound, after the Opus pre-skip; the
        // muxer put the first picture 7 ms later.
        {"vp9.mkv", movieOf({"libvpx-vp9", 64, 48, 30000, 1001, 90, 0}, {"libopus", 2, kRate, 3.0, 0.5, {}}), 90, 3.0,
         70000, 25.0},
        {"late.mov", movieOf({"png", 32, 24, 30, 1, 90, 0}, {"pcm_s16le", 2, kRate, 2.0, 0.5, {}, 1.0}), 90, 3.0, 0,
         std::numeric_limits<double>::infinity()},
        {"240.mov", movieOf({"png", 16, 8, 240, 1, 480, 0}, {"pcm_s16le", 2, kRate, 2.0, 0.5, {}}), 480, 2.0, 0,
         std::numeric_limits<double>::infinity()},
        // Frames closer together than 1/600 s.
        {"1200.mov", movieOf({"png", 16, 8, 1200, 1, 120, 0}, {"pcm_s16le", 1, kRate, 0.1, 0.5, {}}), 120, 0.1, 0,
         std::numeric_limits<double>::infinity()},
        {"h264.mp4", movieOf({"libx264", 64, 48, 25, 1, 50, 0}, {"aac", 2, kRate, 2.0, 0.5, {}}), 50, 2.0, 0, 25.0},
        // A transport stream's clock starts at 1.4 s: the movie starts there,
        // with the sound. The AAC encoder's priming, which the file's times
        // count as sound, puts the video 1920 units of 1/90000 s later.
        {"clock.ts", movieOf({"mpeg4", 64, 48, 25, 1, 50, 0}, {"aac", 2, kRate, 2.0, 0.5, {}}), 50, 2.0, 213333, 25.0},
    };
    return kCases;
}

// PSNR of an RGB24 frame against a pattern frame of its size.
double patternPsnr(const ReceivedFrame &frame, int64_t pattern)
{
    std::vector<uint8_t> argb(size_t(frame.width) * frame.height * 4);
    for (size_t p = 0; p * 3 < frame.pixels.size(); ++p)
        std::copy_n(&frame.pixels[3 * p], 3, &argb[4 * p + 1]);
    return testmedia::argbPsnr(argb.data(), 4 * frame.width, frame.width, frame.height, pattern);
}

// Every frame of the source once, in order, from its first sample on, and
// audio as long as the source's audio time line. No first sample here comes
// a frame after the movie's start: the QuickTime importer gives it at 0.
TYPED_TEST(ImporterTest, EachSourceGivesItsFramesAndItsAudioTimeLine)
{
    for (const SourceCase &c : sources()) {
        SCOPED_TRACE(c.file);
        auto decoder = this->opened(c.recipe, 2, kRate, c.file);
        ASSERT_TRUE(decoder);
        ASSERT_EQ(decoder->decodeAudio(0, this->stop), 0);
        const double seconds = double(this->listener.audioBytes()) / 4.0 / kRate;
        EXPECT_NEAR(seconds, c.audioSeconds, 0.1);

        ASSERT_EQ(decoder->decodeVideo(this->stop), 0);
        const std::vector<ReceivedFrame> &frames = this->listener.frames;
        const FirstSample first = firstSample(frames, c.firstSampleTime,
                                              aFrameOrMore(c.firstSampleTime, TOLV_TICKS_PER_SECOND, *c.recipe.video),
                                              TypeParam::kFirstFrameAtZero);
        const size_t before = first.index;
        ASSERT_EQ(frames.size(), before + c.frames);
        EXPECT_EQ(frames[before].time, first.time);
        for (size_t i = before; i < frames.size(); ++i) {
            if (i > 0) {
                ASSERT_GT(frames[i].time, frames[i - 1].time) << "frame " << i;
            }
            ASSERT_GE(patternPsnr(frames[i], int64_t(i - before)), c.minPsnr) << "frame " << i;
        }
        EXPECT_TRUE(this->events->posted.empty());
    }
}

struct FirstFrameCase {
    const char *file;
    MovieRecipe recipe;
    int64_t firstSampleTime;  // ticks from the movie's start
    bool aFrameOrMoreLate;    // the first sample starts one frame period or more after the movie's start
    double minPsnr;           // of each sample's frame against its pattern
};

// Opus packets begin with a lead-in that the decoder drops, the pre-skip:
// 312 samples at 48 kHz. An mp4 file may keep the padding of the last
// packet, less than a packet of 960.
constexpr double kOpusPreSkip = 312.0 / kRate;
constexpr size_t kOpusFrame = 960;

// The first sample frame in which a sample reaches 1% of full scale.
size_t firstHeard(const std::vector<int16_t> &samples, size_t channels)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) >= 328)
            return i / channels;
    return samples.size() / channels;
}

const std::vector<FirstFrameCase> &firstFrames()
{
    static const std::vector<FirstFrameCase> kCases = [] {
        const VideoRecipe vp9{"libvpx-vp9", 64, 48, 30000, 1001, 90, 0};
        const AudioRecipe opus{"libopus", 2, kRate, 3.0, 0.5, {}};
        AudioRecipe opusAfterItsPreSkip = opus;
        opusAfterItsPreSkip.startSeconds = kOpusPreSkip;
        const VideoRecipe halfASecondLate{"png", 32, 24, 30, 1, 45, 15};
        const AudioRecipe pcm{"pcm_s16le", 2, kRate, 2.0, 0.5, {}};
        const double exact = std::numeric_limits<double>::infinity();
        // 25 frames a second, counted in 1/1000 s: the first sample at 40 ms,
        // one frame period after time 0.
        const VideoRecipe aFrameLate{"png", 32, 24, 25, 1, 45, 1};
        MovieRecipe withSoundFromTimeZero = movieOf(aFrameLate, pcm);
        withSoundFromTimeZero.videoTrackTimescale = 1000;
        MovieRecipe withSoundFromOneMillisecond = withSoundFromTimeZero;
        withSoundFromOneMillisecond.audio[0].startSeconds = 0.001;
        return std::vector<FirstFrameCase>{
            // The muxer moves every track later by the time the Opus packets
            // start before 0, and the file's codec delay takes that back for
            // the sound alone: the first picture comes 7 ms after the first
            // sound.
            {"vp9.mkv", movieOf(vp9, opus), 70000, false, 25.0},
            // Nothing before 0 to move: the first picture and the first sound
            // both come at 0.
            {"together.mkv", movieOf(vp9, opusAfterItsPreSkip), 0, false, 25.0},
            {"late.mov", movieOf(halfASecondLate, pcm), 5000000, true, exact},
            {"late.mkv", movieOf(halfASecondLate, pcm), 5000000, true, exact},
            // An mp4 file's own times already start the sound after the
            // pre-skip: it counts once.
            {"late.mp4", movieOf({"mpeg4", 64, 48, 30, 1, 45, 15}, {"libopus", 2, kRate, 2.0, 0.5, {}}), 5000000, true,
             25.0},
            // The sound starts the movie 1 ms after time 0: the first sample
            // comes 1 ms less than a frame period after it.
            {"soon.mov", withSoundFromOneMillisecond, 390000, false, exact},
            // The first sample comes one frame period after the sound.
            {"aframe.mov", withSoundFromTimeZero, 400000, true, exact},
        };
    }();
    return kCases;
}

// The movie starts where a track is first shown or heard: not with the
// lead-in that a sound's decoder drops. The sound comes whole from there.
// The pictures come at their times from there. The QuickTime importer's
// first frame is the picture at time 0: the first sample where that starts
// less than a frame period late, else black, and the first sample after it.
TYPED_TEST(ImporterTest, TheFirstFrameAndTheSoundCountFromTheMoviesStart)
{
    for (const FirstFrameCase &c : firstFrames()) {
        SCOPED_TRACE(c.file);
        auto decoder = this->opened(c.recipe, 2, kRate, c.file);
        ASSERT_TRUE(decoder);
        ASSERT_EQ(decoder->decodeAudio(0, this->stop), 0);
        const AudioRecipe &sound = c.recipe.audio[0];
        const std::vector<int16_t> samples = this->listener.samples();
        const size_t soundFrames = size_t(std::lround(sound.seconds * kRate));
        EXPECT_GE(samples.size() / 2, soundFrames);
        EXPECT_LT(samples.size() / 2, soundFrames + kOpusFrame);
        EXPECT_LT(firstHeard(samples, 2), size_t(kRate / 1000)) << "sample frames before the sound";
        if (sound.codec == "pcm_s16le") {
            EXPECT_EQ(samples.size() / 2, soundFrames);
            EXPECT_EQ(testmedia::pcmMismatch(samples, sound), "");
        }

        ASSERT_EQ(decoder->decodeVideo(this->stop), 0);
        const std::vector<ReceivedFrame> &frames = this->listener.frames;
        const VideoRecipe &video = *c.recipe.video;
        const FirstSample first =
            firstSample(frames, c.firstSampleTime, c.aFrameOrMoreLate, TypeParam::kFirstFrameAtZero);
        ASSERT_EQ(frames.size(), first.index + size_t(video.frames));
        EXPECT_EQ(frames[first.index].time, first.time);
        for (size_t i = 0; i < size_t(video.frames); ++i) {
            const ReceivedFrame &frame = frames[first.index + i];
            const double ownTime = double(c.firstSampleTime) + 1e7 * double(i) * video.rateDen / video.rateNum;
            if (i > 0) {
                ASSERT_NEAR(double(frame.time), ownTime, 10000.0) << "sample " << i;
            }
            ASSERT_GE(patternPsnr(frame, int64_t(i)), c.minPsnr) << "sample " << i;
        }
        EXPECT_TRUE(this->events->posted.empty());
    }
}

// Times that jump back, repeat, or start before 0. The movie begins where its
// earliest track does, its sound whole from there; every frame comes once,
// in the order decoded, at its own time from the movie's start, unless that
// is not later than the time of the frame before: then it comes just after
// that one, by the smallest step of the importer's time scale. The
// transport stream's first frame comes less than a frame after its sound:
// the QuickTime importer gives it at time 0.
TYPED_TEST(ImporterTest, OddTimesGiveEveryFrameOnceAtIncreasingTimes)
{
    for (const oddtimes::OddTimeMovie &m : oddtimes::movies()) {
        SCOPED_TRACE(m.file);
        const std::string path = this->dir.file(m.file);
        ASSERT_TRUE(oddtimes::write(m, path));
        auto decoder = this->opened(path);
        ASSERT_TRUE(decoder);

        ASSERT_EQ(decoder->decodeAudio(0, this->stop), 0);
        const AudioRecipe &sound = m.recipe.audio[0];
        const std::vector<int16_t> samples = this->listener.samples();
        if (sound.codec == "pcm_s16le") {
            EXPECT_EQ(samples.size(), 2u * 2 * kRate);
            EXPECT_EQ(testmedia::pcmMismatch(samples, sound), "");
        } else {
            EXPECT_NEAR(double(samples.size()) / 2 / kRate, sound.seconds, 0.05);
        }

        ASSERT_EQ(decoder->decodeVideo(this->stop), 0);
        const std::vector<ReceivedFrame> &received = this->listener.frames;
        const FirstSample first =
            firstSample(received, frameworkTimeToTicks(m.frameTimes[0], m.timeScale),
                        aFrameOrMore(m.frameTimes[0], m.timeScale, *m.recipe.video), TypeParam::kFirstFrameAtZero);
        const std::vector<ReceivedFrame> frames(received.begin() + ptrdiff_t(std::min(first.index, received.size())),
                                                received.end());
        ASSERT_EQ(frames.size(), m.frameTimes.size());
        const int64_t step = TypeParam::smallestStep(m.timeScale);
        int64_t before = -1;
        for (size_t i = 0; i < frames.size(); ++i) {
            const int64_t own = i == 0 ? first.time : frameworkTimeToTicks(m.frameTimes[i], m.timeScale);
            if (own > before) {
                EXPECT_EQ(frames[i].time, own) << "frame " << i;
            } else {
                EXPECT_GT(frames[i].time, before) << "frame " << i;
                EXPECT_LE(frames[i].time, before + step) << "frame " << i;
            }
            before = frames[i].time;
            EXPECT_GE(patternPsnr(frames[i], int64_t(i)), m.minPsnr) << "frame " << i;
        }
        EXPECT_TRUE(this->events->posted.empty());
    }
}

// Times finer than a tick: frames 50 ns apart come one tick apart, and a
// frame that follows at its own time comes at that time.
TYPED_TEST(ImporterTest, FramesWithinATickComeATickApart)
{
    const std::string path = this->dir.file("fine.mov");
    ASSERT_TRUE(
        importmedia::writePngFrames(path, {{16, 8, 0, 0}, {16, 8, 1, 1}, {16, 8, 2, 2}, {16, 8, 20, 3}}, 1, 20000000));
    ASSERT_EQ(this->videoPass(path), 0);
    const std::vector<ReceivedFrame> &frames = this->listener.frames;
    ASSERT_EQ(frames.size(), 4u);
    const std::vector<int64_t> times = {0, 1, 2, 10};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].time, times[i]) << "frame " << i;
        EXPECT_EQ(frameMismatch(frames[i], int64_t(i)), "") << "frame " << i;
    }
    EXPECT_TRUE(this->events->posted.empty());
}

struct CutCase {
    const char *file;
    MovieRecipe recipe;
    int percentKept;
};

// Cut-off copies that FFmpeg can tell from a shorter movie: an mp4-style
// index that lists samples beyond the end, a Matroska file that ends inside
// an element, an AVI packet that FFmpeg flags as corrupt.
const std::vector<CutCase> &cutOffMovies()
{
    static const std::vector<CutCase> kCases = [] {
        MovieRecipe indexFirst = movieOf({"png", 64, 48, 25, 1, 100, 0}, {"pcm_s16le", 2, kRate, 4.0, 0.5, {}});
        indexFirst.indexFirst = true;
        const MovieRecipe plain = movieOf({"png", 64, 48, 25, 1, 100, 0}, {"pcm_s16le", 2, kRate, 4.0, 0.5, {}});
        return std::vector<CutCase>{{"cut.mov", indexFirst, 60}, {"cut.mkv", plain, 50}, {"cut.avi", plain, 50}};
    }();
    return kCases;
}

// Each pass delivers what it read and then fails with its line.
TYPED_TEST(ImporterTest, ACutOffMovieFailsBothPasses)
{
    for (const CutCase &c : cutOffMovies()) {
        SCOPED_TRACE(c.file);
        const std::string cut = this->cutOff(c.file, c.recipe, c.percentKept);
        EXPECT_TRUE(this->audioPassFails(cut));
        EXPECT_FALSE(this->listener.chunks.empty());

        EXPECT_TRUE(this->videoPassFails(cut));
        EXPECT_GT(this->listener.frames.size(), 0u);
        EXPECT_LT(this->listener.frames.size(), 100u);
    }
}

struct LastSampleCase {
    const char *file;
    MovieRecipe recipe;
    int lastStream;  // the stream the sample stored last is of: 0 video, 1 audio
};

// Movies whose last sample is audio, and movies whose video outlasts their
// audio or that have none, in containers with an index up front (mov, mp4),
// at the end (avi) and without one (mkv).
const std::vector<LastSampleCase> &lastSampleCuts()
{
    static const std::vector<LastSampleCase> kCases = [] {
        const VideoRecipe twoSeconds{"png", 64, 48, 25, 1, 50, 0};
        const AudioRecipe pcm{"pcm_s16le", 2, kRate, 2.0, 0.5, {}};
        const AudioRecipe shortPcm{"pcm_s16le", 2, kRate, 1.0, 0.5, {}};
        const auto indexFirst = [](MovieRecipe recipe) {
            recipe.indexFirst = true;
            return recipe;
        };
        return std::vector<LastSampleCase>{
            {"last.mov", indexFirst(movieOf(twoSeconds, pcm)), 1},
            {"last.mp4",
             indexFirst(movieOf({"mpeg4", 64, 48, 25, 1, 50, 0}, AudioRecipe{"aac", 2, kRate, 2.0, 0.5, {}})), 1},
            {"last.mkv", movieOf(twoSeconds, pcm), 1},
            {"last.avi", movieOf(twoSeconds, pcm), 1},
            {"video-last.mov", indexFirst(movieOf(twoSeconds, shortPcm)), 0},
            {"video-last.avi", movieOf(twoSeconds, shortPcm), 0},
            {"silent.mov", indexFirst(movieOf(twoSeconds)), 0},
            {"silent.avi", movieOf(twoSeconds), 0},
        };
    }();
    return kCases;
}

// A movie cut inside the payload of the sample stored last fails each pass:
// the pass of that sample's stream, and the pass of the other stream, which
// reads past it on its way to the end. Nothing but that sample is missing,
// so only the damaged sample itself can tell.
TYPED_TEST(ImporterTest, AMovieCutInsideItsLastSampleFailsBothPasses)
{
    for (const LastSampleCase &c : lastSampleCuts()) {
        SCOPED_TRACE(c.file);
        const std::string whole = this->movie(std::string("whole-") + c.file, c.recipe);
        const std::string cut = this->dir.file(c.file);
        int lastStream = -1;
        ASSERT_TRUE(importmedia::writeCutInsideLastSample(whole, cut, &lastStream));
        ASSERT_EQ(lastStream, c.lastStream);

        if (!c.recipe.audio.empty()) {
            EXPECT_TRUE(this->audioPassFails(cut));
            EXPECT_FALSE(this->listener.chunks.empty());
        }
        EXPECT_TRUE(this->videoPassFails(cut));
        EXPECT_GT(this->listener.frames.size(), 0u);
    }
}

// PSNR of an RGB24 frame against the pattern picture of another size,
// sampled where each of its pixels lands.
double scaledPatternPsnr(const ReceivedFrame &frame, int sourceWidth, int sourceHeight, int64_t pattern)
{
    double squaredError = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const int sx = (2 * x + 1) * sourceWidth / (2 * frame.width);
            const int sy = (2 * y + 1) * sourceHeight / (2 * frame.height);
            const testmedia::Rgb want = testmedia::expectedPixel(sx, sy, pattern);
            const uint8_t *got = frame.pixels.data() + size_t(y) * frame.stride + 3 * size_t(x);
            for (int k = 0; k < 3; ++k) {
                const double d = double(got[k]) - double(k == 0 ? want.r : k == 1 ? want.g : want.b);
                squaredError += d * d;
            }
        }
    const double meanSquaredError = squaredError / (3.0 * frame.width * frame.height);
    return meanSquaredError == 0 ? std::numeric_limits<double>::infinity()
                                 : 10.0 * std::log10(255.0 * 255.0 / meanSquaredError);
}

// A picture that changes size in the middle of the movie comes whole, scaled
// to the movie's size, not cropped to it.
TYPED_TEST(ImporterTest, APictureThatChangesSizeComesWholeAtTheMoviesSize)
{
    const std::string path = this->dir.file("resized.mkv");
    ASSERT_TRUE(
        importmedia::writePngFrames(path, {{40, 30, 0, 0}, {80, 60, 1, 1}, {80, 60, 2, 2}, {40, 30, 3, 3}}, 1, 25));
    ASSERT_EQ(this->videoPass(path), 0);
    const std::vector<ReceivedFrame> &frames = this->listener.frames;
    ASSERT_EQ(frames.size(), 4u);
    for (const ReceivedFrame &frame : frames) {
        EXPECT_EQ(frame.width, 40);
        EXPECT_EQ(frame.height, 30);
    }
    EXPECT_EQ(frameMismatch(frames[0], 0), "");
    EXPECT_GE(scaledPatternPsnr(frames[1], 80, 60, 1), 30.0);
    EXPECT_GE(scaledPatternPsnr(frames[2], 80, 60, 2), 30.0);
    EXPECT_EQ(frameMismatch(frames[3], 3), "");
    EXPECT_TRUE(this->events->posted.empty());
}

// A picture is taken at any side, those the encoder takes and those beyond
// (it may rescale them): each frame comes at the movie's size.
TYPED_TEST(ImporterTest, APictureIsTakenAtAnySide)
{
    constexpr int kLargest = TOLV_MAX_FRAME_SIDE;
    // clang-format off
    const std::pair<int, int> sizes[] = {
        {1, 1},
        {kLargest - 1, 2}, {2, kLargest - 1},
        {kLargest, 2}, {2, kLargest},
        {kLargest + 1, 2}, {2, kLargest + 1},
        {20000, 3},
    };
    // clang-format on
    for (const auto &[width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        this->listener.frames.clear();
        const std::string path = this->movie("size.mov", movieOf(VideoRecipe{"png", width, height, 25, 1, 1, 0}));
        ASSERT_EQ(this->videoPass(path), 0);
        ASSERT_EQ(this->listener.frames.size(), 1u);
        EXPECT_EQ(this->listener.frames[0].width, width);
        EXPECT_EQ(this->listener.frames[0].height, height);
        EXPECT_TRUE(this->events->posted.empty());
    }
}

// A movie may claim a picture that no memory holds: it is refused at open,
// before any picture is made for it, with the importer's own line. A side
// the encoder can't take is no reason to refuse it.
TYPED_TEST(ImporterTest, APictureTooLargeToHoldIsRefusedAtOpen)
{
    const struct {
        int width, height;
        bool held;
    } cases[] = {
        {40000, 40000, false},
        {2147483647, 2147483647, false},
        {20000, 20, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        this->events->posted.clear();
        const importmedia::Movie claiming = importmedia::claimingPictureSize(this->dir, c.width, c.height);
        ASSERT_TRUE(claiming.made);
        auto decoder = this->importer();
        const int opened = decoder->open(wxString::FromUTF8(claiming.path), 2, kRate);
        if (c.held) {
            EXPECT_EQ(opened, 0);
            EXPECT_TRUE(this->events->posted.empty());
        } else {
            EXPECT_EQ(opened, TypeParam::kPictureTooLarge);
            EXPECT_TRUE(this->onlyLine(TypeParam::kPictureTooLargeLine));
        }
    }
}

// A FIFO, a folder, a device: refused at once with the importer's open
// failure. Opening a FIFO without a writer would wait for ever; so would a
// concatenation script that names one, or a subtitle index (VobSub) whose
// subtitles, the file of its name with the extension .sub, are one: neither
// is a movie, and their demuxers open those files on their own.
TYPED_TEST(ImporterTest, OnlyARegularFileIsOpened)
{
    const std::string fifo = this->dir.file("fifo.mov");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = this->dir.file("folder.mov");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string script = this->dir.file("script.mov");
    {
        std::ofstream out(script);
        out << "ffconcat version 1.0\nfile fifo.mov\n";
    }
    const std::string subtitles = this->dir.file("subtitles.sub");
    ASSERT_EQ(::mkfifo(subtitles.c_str(), 0600), 0);
    const std::string subtitleIndex = this->dir.file("subtitles.idx");
    {
        std::ofstream out(subtitleIndex);
        out << "# VobSub index file, v7 (do not modify this line!)\nsize: 720x480\n"
               "id: en, index: 0\ntimestamp: 00:00:01:000, filepos: 000000000\n";
    }
    struct Case {
        std::string path;
        LineMatcher line;
        std::string fifoItCouldWaitOn;
    };
    const std::vector<Case> cases = {{fifo, TypeParam::kNotRegularLine, fifo},
                                     {folder, TypeParam::kNotRegularLine, fifo},
                                     {"/dev/null", TypeParam::kNotRegularLine, fifo},
                                     {script, TypeParam::kOpenLine, fifo},
                                     {subtitleIndex, TypeParam::kOpenLine, subtitles}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        auto decoder = this->importer();
        const std::optional<int> opened = resultWithoutWaiting(
            [&] { return decoder->open(wxString::FromUTF8(c.path), 2, kRate); }, c.fifoItCouldWaitOn);
        if (!opened) {
            ADD_FAILURE() << "open waited on " << c.fifoItCouldWaitOn;
            continue;
        }
        EXPECT_EQ(*opened, TypeParam::kOpenFailed);
        EXPECT_TRUE(this->onlyLine(c.line));
    }
}

// A name that is not UTF-8 (an old archive's Latin-1, bytes that no text
// starts with) is the file system's own, as the window program lists it: the
// movie opens by those bytes and gives its pictures and its sound.
TYPED_TEST(ImporterTest, AMovieOpensByTheBytesOfItsName)
{
    const WindowProgramFileNames fileNames;
    const MovieRecipe recipe = movieOf({"png", 32, 24, 25, 1, 5, 0}, {"pcm_s16le", 2, kRate, 0.2, 0.5, {}});
    for (const char *name : {"lat\xE9in1.mov", "\xFF\xFE.mov"}) {
        SCOPED_TRACE(name);
        const std::string path = this->movie(name, recipe);
        auto decoder = this->importer();
        ASSERT_EQ(decoder->open(fileNames.name(path), 2, kRate), 0);
        ASSERT_EQ(decoder->decodeAudio(0, this->stop), 0);
        ASSERT_EQ(decoder->decodeVideo(this->stop), 0);
        EXPECT_EQ(this->listener.frames.size(), 5u);
        EXPECT_EQ(this->listener.audioBytes(), 2u * 2 * kRate / 5);
        EXPECT_TRUE(this->events->posted.empty());
    }
}

// A movie whose demuxer opens further files beside it (a Magic Lantern
// recording's later chunks, .m00 on) opens each of them only when it is a
// regular file: a FIFO there is passed over without waiting on it, and the
// movie is what its own file holds.
TYPED_TEST(ImporterTest, AFileTheDemuxerOpensBesideTheMovieIsOpenedOnlyWhenRegular)
{
    const std::string path = this->dir.file("raw.mlv");
    ASSERT_TRUE(importmedia::writeMagicLanternVideo(path, 3));
    const std::string nextChunk = this->dir.file("raw.m00");
    ASSERT_EQ(::mkfifo(nextChunk.c_str(), 0600), 0);

    const std::optional<int> read = resultWithoutWaiting([&] { return this->videoPass(path); }, nextChunk);
    ASSERT_TRUE(read.has_value()) << "the importer waited on " << nextChunk;
    EXPECT_EQ(*read, 0);
    EXPECT_EQ(this->listener.frames.size(), 3u);
    EXPECT_TRUE(this->events->posted.empty());
}

// A hostile file whose times lie further apart than int64_t reaches: it
// starts at +2^62 ms, and its last frame lies at about -2^62 ms, more than the
// whole range of the type before the start. That frame comes just after the
// one before it, as a frame whose time goes back does, not at a time wrapped
// round to the far end; nothing overflows on the way (the sanitizer build
// checks).
TYPED_TEST(ImporterTest, AFrameFurtherBeforeTheStartThanTimesReachComesJustAfterTheOneBefore)
{
    constexpr int64_t kStart = int64_t{1} << 62;
    constexpr int64_t kLast = kStart + 40000;  // ms: in a cluster of its own, moved back below -2^62
    VideoRecipe picture{"png", 16, 8, 1000, 1, 3, 0};
    picture.frameTimes = {kStart, kStart + 40, kLast};
    const std::string path = this->dir.file("range.mkv");
    ASSERT_TRUE(testmedia::writeMovie(path, movieOf(picture)));
    ASSERT_EQ(testmedia::setMatroskaClusterTimes(path, uint64_t(kLast), 0xBFFFFFFFFFF00000u), 1);

    ASSERT_EQ(this->videoPass(path), 0);
    const std::vector<ReceivedFrame> &frames = this->listener.frames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].time, 0);
    EXPECT_EQ(frames[1].time, 400000);
    EXPECT_GT(frames[2].time, frames[1].time);
    EXPECT_LE(frames[2].time, frames[1].time + TypeParam::smallestStep(1000));
    EXPECT_TRUE(this->events->posted.empty());
}

// What becomes of the movie's path while it is encoded changes nothing: the
// importer opened the movie once, and each pass reads that file, not
// whatever the path names by then.
struct PathChange {
    const char *name;
    std::optional<MovieRecipe> replacement;  // renamed over the path; none: the path is deleted
};

const std::vector<PathChange> &pathChanges()
{
    static const std::vector<PathChange> kCases = [] {
        // Another movie: other pictures, other tones, more of both.
        MovieRecipe other = movieOf({"png", 32, 24, 25, 1, 8, 0}, {"pcm_s16le", 2, kRate, 1.0, 0.5, {1000, 1500}});
        other.video->grain = 40;
        MovieRecipe reordered = other;
        reordered.audioFirst = true;
        return std::vector<PathChange>{
            {"replaced", other}, {"replacedByStreamsInAnotherOrder", reordered}, {"deleted", std::nullopt}};
    }();
    return kCases;
}

TYPED_TEST(ImporterTest, EachPassReadsTheMovieItOpenedWhateverBecomesOfItsPath)
{
    const AudioRecipe sound{"pcm_s16le", 2, kRate, 0.5, 0.5, {}};
    const MovieRecipe original = movieOf({"png", 32, 24, 25, 1, 5, 0}, sound);
    for (const PathChange &change : pathChanges()) {
        for (const bool afterAudio : {false, true}) {
            const std::string name = std::string(change.name) + (afterAudio ? "-after-audio" : "-after-open");
            SCOPED_TRACE(name);
            const std::string path = this->movie(name + ".mov", original);
            const std::string replacement =
                change.replacement ? this->movie(name + "-other.mov", *change.replacement) : std::string();
            const auto changePath = [&] {
                if (replacement.empty())
                    std::filesystem::remove(path);
                else
                    std::filesystem::rename(replacement, path);
            };

            auto decoder = this->opened(path);
            ASSERT_TRUE(decoder);
            if (!afterAudio)
                changePath();
            ASSERT_EQ(decoder->decodeAudio(0, this->stop), 0);
            if (afterAudio)
                changePath();
            ASSERT_EQ(decoder->decodeVideo(this->stop), 0);

            const std::vector<int16_t> samples = this->listener.samples();
            EXPECT_EQ(samples.size(), 2u * kRate / 2);
            EXPECT_EQ(testmedia::pcmMismatch(samples, sound), "");
            const std::vector<ReceivedFrame> &frames = this->listener.frames;
            ASSERT_EQ(frames.size(), 5u);
            for (size_t i = 0; i < frames.size(); ++i)
                EXPECT_EQ(frameMismatch(frames[i], int64_t(i)), "") << "frame " << i;
            EXPECT_TRUE(this->events->posted.empty());
        }
    }
}

// A movie cut short while it is encoded is no longer the movie that was
// opened: every pass that reads the file after the cut fails with its line,
// whether the cut came before the pass or while it read, and wherever the
// demuxer stood then (inside a packet or between two). A pass that read the
// movie before the cut keeps what it read.
struct ShorteningCase {
    const char *file;
    MovieRecipe recipe;
};

enum class CutMoment { AfterOpen, DuringAudio, DuringVideo };

TYPED_TEST(ImporterTest, AMovieCutShortWhileItIsReadFailsEveryPassThatReadsItAfterwards)
{
    const MovieRecipe pngAndPcm =
        movieOf({"png", 64, 48, 25, 1, 100, 0}, AudioRecipe{"pcm_s16le", 2, kRate, 4.0, 0.5, {}});
    MovieRecipe indexFirst = pngAndPcm;
    indexFirst.indexFirst = true;
    const std::vector<ShorteningCase> cases = {
        {"shortened.mov", indexFirst},
        {"shortened.mkv", pngAndPcm},
        {"shortened.nut", pngAndPcm},
        {"shortened.ts", movieOf({"mpeg2video", 64, 48, 25, 1, 100, 0}, AudioRecipe{"mp2", 2, kRate, 4.0, 0.5, {}})},
    };
    for (const ShorteningCase &c : cases) {
        for (const CutMoment moment : {CutMoment::AfterOpen, CutMoment::DuringAudio, CutMoment::DuringVideo}) {
            SCOPED_TRACE(testing::Message() << c.file << ", cut " << static_cast<int>(moment));
            const std::string path = this->movie(c.file, c.recipe);
            const auto cutToHalf = [&] { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2); };

            auto decoder = this->opened(path);
            ASSERT_TRUE(decoder);
            if (moment == CutMoment::AfterOpen)
                cutToHalf();
            this->listener.afterChunk = [&](size_t chunks) {
                if (moment == CutMoment::DuringAudio && chunks == 1)
                    cutToHalf();
            };
            this->listener.afterFrame = [&](size_t frames) {
                if (moment == CutMoment::DuringVideo && frames == 1)
                    cutToHalf();
            };
            const int audio = decoder->decodeAudio(0, this->stop);
            const int video = decoder->decodeVideo(this->stop);

            const std::vector<std::string> lines = this->events->texts(EVT_LOG_ERROR);
            if (moment == CutMoment::DuringVideo) {
                EXPECT_EQ(audio, 0);
                EXPECT_FALSE(this->listener.chunks.empty());
                ASSERT_EQ(lines.size(), 1u);
            } else {
                EXPECT_EQ(audio, TypeParam::kAudioReadFailed);
                ASSERT_EQ(lines.size(), 2u);
                EXPECT_THAT(lines.front(), TypeParam::kAudioReadLine);
            }
            EXPECT_EQ(video, TypeParam::kVideoReadFailed);
            EXPECT_THAT(lines.back(), TypeParam::kVideoReadLine);
            EXPECT_EQ(this->events->posted.size(), lines.size());
        }
    }
}

}  // namespace

// What only the QuickTime importer does: its extraction in buffers of 1,024
// sample frames, the mix of the tracks the movie plays, its drawing loop,
// and its codes with their lines. What both importers do alike is in
// ImporterDeliveryTest.cpp and ImporterTest.cpp.
#include "import/DecoderQuickTime.h"

#include "ImportTestMedia.h"
#include "ImportTestSupport.h"
#include "ImporterCodeCase.h"
#include "ImporterFixture.h"
#include "support/FaultArming.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"
#include "tolv_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using importmedia::kStereoPcm;
using importmedia::Movie;
using testmedia::AudioRecipe;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

// The shared importer fixture for DecoderQuickTime; opened, stop, events, dir and listener come
// from it.
class DecoderQuickTimeTest : public ImporterFixture<DecoderQuickTime> {};

TEST_F(DecoderQuickTimeTest, OneChannelIsExtractedInBuffersOf2048Bytes)
{
    // One channel at 22,050 Hz: a buffer of 1,024 sample frames of two bytes each is 2,048 bytes.
    auto decoder = opened(testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 1, 0}, kStereoPcm), 1, 22050);
    ASSERT_TRUE(decoder);
    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    // More than two chunks, so several full buffers are checked.
    ASSERT_GT(listener.chunks.size(), 2u);
    EXPECT_EQ(listener.chunks[0].bytes.size(), 2048u);
    expectChunkEndTimes(listener.chunks, 2, 22050);
    // 11,025 one-channel 16-bit frames, half a second at 22,050 Hz, make 22,050 bytes. The check
    // allows 4 bytes either way.
    EXPECT_NEAR(double(listener.audioBytes()), 2.0 * 11025, 4.0);
}

// The movie's audio is every track it plays: those the file marks as
// default, or all of them when it marks none, summed.
struct MixCase {
    const char *file;
    bool firstMarked;
    bool secondMarked;
    // Set only for none.mkv, the case where neither track is marked.
    bool keepDispositions;
    // Whether the second track's tones are expected in the mix; they are not when only the first
    // track is marked.
    bool secondHeard;
};

void PrintTo(const MixCase &c, std::ostream *os)
{
    *os << c.file;
}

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
    auto decoder = opened(recipe, 2, 48000, c.file);
    ASSERT_TRUE(decoder);
    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    EXPECT_TRUE(events->posted.empty());

    const std::vector<int16_t> samples = listener.samples();
    // Frame 12,000 is 0.25 s at 48,000 Hz, where the second track starts.
    const int64_t secondStart = 12000;
    // With the second track heard, the mix runs to 12,000 + 24,000 = 36,000 frames, which is
    // 72,000 interleaved samples. Without it, the mix is 24,000 frames.
    const size_t frames = c.secondHeard ? size_t(secondStart + 24000) : 24000u;
    ASSERT_EQ(samples.size(), 2 * frames);
    for (size_t i = 0; i < 2 * frames; ++i) {
        const int channel = int(i % 2);
        const int64_t n = int64_t(i / 2);
        // Expected values are the recipe's samples scaled by 32,767. The first track is silent
        // after frame 24,000, and the sum of both tracks must hold within 2 per sample.
        long want = n < 24000 ? std::lround(testmedia::expectedSample(first, channel, n) * 32767) : 0;
        if (c.secondHeard && n >= secondStart)
            want += std::lround(testmedia::expectedSample(second, channel, n - secondStart) * 32767);
        ASSERT_NEAR(samples[i], want, 2) << "sample " << n << " of channel " << channel;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tracks, QtMix,
                         testing::Values(MixCase{"both.mov", true, true, false, true},
                                         MixCase{"first.mov", true, false, false, false},
                                         MixCase{"none.mkv", false, false, true, true}),
                         [](const testing::TestParamInfo<MixCase> &info) {
                             // Test names are the file name up to its dot, e.g. both, first and
                             // none.
                             const std::string file = info.param.file;
                             return file.substr(0, file.find('.'));
                         });
// clang-format on

TEST_F(DecoderQuickTimeTest, EntersTheMovieToolboxForItsThreadWhileItLives)
{
    // The count is taken first, so entries made elsewhere on this thread don't matter. It must be
    // one higher while the decoder lives and back to the start value after.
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
    auto decoder = opened(testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 2, 0}, kStereoPcm));
    ASSERT_TRUE(decoder);
    stop = true;
    // If any fill ran, this fault would make the pass fail. Both passes return 0 and nothing is
    // delivered or posted.
    faults::arm(qt::faultpoint::kFillBuffer);
    EXPECT_EQ(decoder->decodeAudio(0, stop), 0);
    EXPECT_EQ(decoder->decodeVideo(stop), 0);
    EXPECT_TRUE(listener.chunks.empty());
    EXPECT_TRUE(listener.frames.empty());
    EXPECT_TRUE(events->posted.empty());

    // A failure of the preparation is still reported.
    faults::arm(qt::faultpoint::kSetDiscrete);
    // Setting the mixdown is part of the preparation, so its fault is returned as
    // kMixdownNotSetLine's code even with stop set.
    EXPECT_EQ(decoder->decodeAudio(0, stop), DecoderQuickTime::kMixdownNotSetLine.code);
}

// The fill that reports completion may hold the track's last frames: they
// are delivered too.
TEST_F(DecoderQuickTimeTest, TheLastFramesOfACompletingFillAreDelivered)
{
    // Armed before opening, so the fill that completes also carries frames, which must not be
    // dropped.
    faults::arm(qt::faultpoint::kFillCompletesWithFrames);
    auto decoder = opened(testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 1, 0}, kStereoPcm));
    ASSERT_TRUE(decoder);
    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    // 24,000 stereo 16-bit frames are 4 * 24,000 = 96,000 bytes.
    EXPECT_EQ(listener.audioBytes(), 4u * 24000u);
    ASSERT_FALSE(listener.chunks.empty());
    // 24,000 = 23 * 1,024 + 448, so the last chunk holds 448 frames, which is 1,792 bytes.
    EXPECT_EQ(listener.chunks.back().bytes.size(), 4u * (24000u % 1024u));
    EXPECT_EQ(listener.chunks.back().time, 5000000);
}

// A fill that writes nothing leaves a byte size of 0 behind; the next fill
// must still ask for a whole buffer.
TEST_F(DecoderQuickTimeTest, AnEmptyFillShrinksNoLaterFill)
{
    faults::arm(qt::faultpoint::kFillEmpty, 3);
    auto decoder = opened(testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 1, 0}, kStereoPcm));
    ASSERT_TRUE(decoder);
    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    EXPECT_EQ(listener.audioBytes(), 4u * 24000u);
    // The empty fills deliver no chunk, and the rest arrive in ceil(24,000 / 1,024) = 24 chunks,
    // the count for whole buffers.
    ASSERT_EQ(listener.chunks.size(), (24000u + 1023u) / 1024u);
    for (size_t i = 0; i + 1 < listener.chunks.size(); ++i)
        EXPECT_EQ(listener.chunks[i].bytes.size(), 4096u) << "chunk " << i;
    EXPECT_EQ(testmedia::pcmMismatch(listener.samples(), kStereoPcm), "");
}

// A next sample time that is not after the current one would repeat the
// same picture for ever.
TEST_F(DecoderQuickTimeTest, VideoEndsWhenTheNextTimeIsNotLater)
{
    faults::arm(qt::faultpoint::kNextInterestingTimeRepeats, 2);
    auto decoder = opened(testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 6, 0}));
    ASSERT_TRUE(decoder);
    ASSERT_EQ(decoder->decodeVideo(stop), 0);
    // Three frames and a return of 0: the pass stops at the first time that is not later instead
    // of delivering the same picture again.
    EXPECT_EQ(listener.frames.size(), 3u);
}

// Times beyond 2^31 units of 1/600 s (about 41 days) keep their value.
TEST_F(DecoderQuickTimeTest, FrameTimesBeyond32BitsOfMovieTimeKeepTheirValue)
{
    const std::string path = dir.file("long.mkv");
    // In units of 1/600 s this time is 4,000,000 * 600 = 2,400,000,000, which is beyond 2^31 =
    // 2,147,483,648.
    const int64_t late = int64_t{4000000} * 1000;  // 4,000,000 s in milliseconds
    ASSERT_TRUE(importmedia::writePngFrames(path, {{16, 8, 0, 0}, {16, 8, late, 1}}, 1, 1000));
    ASSERT_EQ(videoPass(path), 0);
    ASSERT_EQ(listener.frames.size(), 2u);
    EXPECT_EQ(listener.frames[0].time, 0);
    // The time must come out in output ticks as exactly 4,000,000 s, and the frame must match
    // picture 1.
    EXPECT_EQ(listener.frames[1].time, int64_t{4000000} * TOLV_TICKS_PER_SECOND);
    EXPECT_EQ(frameMismatch(listener.frames[1], 1), "");
}

// An offscreen world smaller than the picture is never read beyond its end;
// the part of the frame it doesn't cover is black.
TEST_F(DecoderQuickTimeTest, AMovieBoxSmallerThanThePictureIsNotReadBeyond)
{
    // With this fault the movie box is reported smaller: 20 x 15 of the 40 x 30 picture, as the
    // checks below expect.
    faults::arm(qt::faultpoint::kGetMovieBoxSmaller);
    auto decoder = opened(testmedia::movieOf(VideoRecipe{"png", 40, 30, 25, 1, 2, 0}));
    ASSERT_TRUE(decoder);
    ASSERT_EQ(decoder->decodeVideo(stop), 0);
    ASSERT_EQ(listener.frames.size(), 2u);
    const ReceivedFrame &frame = listener.frames[0];
    ASSERT_EQ(frame.width, 40);
    ASSERT_EQ(frame.height, 30);
    bool drawnInTheBox = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Rows are found through the frame's stride, not through width * 3.
            const uint8_t *pixel = frame.pixels.data() + y * frame.stride + 3 * x;
            const bool black = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
            // Outside the 20 x 15 box every pixel must be black. Inside it at least one pixel must
            // not be black, so the smaller box was still drawn.
            if (x >= 20 || y >= 15)
                ASSERT_TRUE(black) << x << ", " << y;
            else
                drawnInTheBox = drawnInTheBox || !black;
        }
    EXPECT_TRUE(drawnInTheBox);
}

// The movies behind the codes that only this importer has.
Movie videoOnly(const TempDir &dir)
{
    // A movie with no audio track, so the audio pass can't open an extraction session (-13005).
    return importmedia::writeRecipe(dir, "silent.mov", testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 3, 0}));
}

Movie undecodableAudio(const TempDir &dir)
{
    // Renames the 'sowt' audio description to an unknown one. The movie still opens, but filling
    // an audio buffer fails (-13017).
    Movie m = importmedia::withAudioAndVideo(dir);
    if (m.made && testmedia::patchSampleDescriptionFourcc(m.path, "sowt", "zzzz") != 1)
        m.made = testing::AssertionFailure() << "no 'sowt' sample description to patch";
    return m;
}

class QtCode : public ImporterCodeTest<DecoderQuickTime> {};

TEST_P(QtCode, IsReturnedWithItsOneLine)
{
    // The same check as for AV Foundation, over this importer's codes from -13000 to -13021.
    expectCodeAndItsLine();
}

namespace fp = qt::faultpoint;

// Shorthand for an audio pass on the movie with audio and video. skipCalls picks which call of the
// fault point fails: kNewPtrClear with 0, 1 and 2 gives the layout, buffer list and buffer codes,
// in the order the pass allocates them.
CodeCase audioCase(const char *name, const char *faultPoint, int skipCalls, int code, const char *line)
{
    return CodeCase{name, importmedia::withAudioAndVideo, faultPoint, skipCalls, Pass::Audio, code, line};
}

// Overrides the pass's channel count, sample rate and track index. Track index 1 gives -13007, a
// rate of 0 gives -13013, and 3 channels give -13014.
CodeCase withArguments(CodeCase c, int channels, int sampleRate, int trackIndex)
{
    c.channels = channels;
    c.sampleRate = sampleRate;
    c.trackIndex = trackIndex;
    return c;
}

// Marks the case for an invalid path, which must give -13000 at open.
CodeCase withInvalidPath(CodeCase c)
{
    c.invalidPath = true;
    return c;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codes, QtCode,
    testing::Values(
        withInvalidPath(CodeCase{"PathWithoutBytes", importmedia::withAudioAndVideo, nullptr, 0, Pass::Open, -13000,
                                 "Couldn't get utf-8 path (-13000).\n"}),
        CodeCase{"MovieDoesNotOpen", importmedia::garbage, nullptr, 0, Pass::Open, -13001,
                 "Couldn't open movie (-13001).\n"},
        // No picture at all: the offscreen world can't be made.
        CodeCase{"NoPictureToDraw", [](const TempDir &d) { return importmedia::audioOnly(d, "sound.mov"); }, nullptr,
                 0, Pass::Open, -13002, "Couldn't create custom GWorld (-13002).\n"},
        CodeCase{"PictureTooLargeToHold",
                 [](const TempDir &d) { return importmedia::claimingPictureSize(d, 40000, 40000); },
                 nullptr, 0, Pass::Open, -13021, "Picture too large to hold in memory (-13021).\n"},
        CodeCase{"GWorldNotMade", importmedia::withAudioAndVideo, fp::kQTNewGWorld, 0, Pass::Open, -13002,
                 "Couldn't create custom GWorld (-13002).\n"},
        CodeCase{"NoAudioToExtract", videoOnly, nullptr, 0, Pass::Audio, -13005,
                 "Couldn't open audio extraction session (-13005).\n"},
        audioCase("MixdownNotSet", fp::kSetDiscrete, 0, -13006, "Couldn't enable mixdown (-13006).\n"),
        withArguments(CodeCase{"TrackIndexBeyondTheAudio", importmedia::withAudioAndVideo, nullptr, 0, Pass::Audio,
                               -13007, "Couldn't get the audio track (-13007).\n"},
                      2, 48000, 1),
        audioCase("NoTrackMedia", fp::kGetTrackMedia, 0, -13008,
                  "Couldn't get the audio track media (-13008).\n"),
        audioCase("NoLayoutSize", fp::kSoundDescriptionGetPropertyInfo, 0, -13009,
                  "Couldn't get channel layout size (-13009).\n"),
        audioCase("LayoutNotAllocated", fp::kNewPtrClear, 0, -13010,
                  "Couldn't allocate the channel layout (-13010).\n"),
        audioCase("NoLayout", fp::kSoundDescriptionGetLayout, 0, -13011,
                  "Couldn't get channel layout (-13011).\n"),
        audioCase("NoStreamDescription", fp::kSoundDescriptionGetFormat, 0, -13012,
                  "Couldn't get stream basic description (-13012).\n"),
        withArguments(CodeCase{"SampleRateZero", importmedia::withAudioAndVideo, nullptr, 0, Pass::Audio, -13013,
                               "Couldn't set revised stream basic description (-13013).\n"},
                      2, 0, 0),
        withArguments(CodeCase{"ThreeChannels", importmedia::withAudioAndVideo, nullptr, 0, Pass::Audio, -13014,
                               "Couldn't set revised channel layout (-13014).\n"},
                      3, 48000, 0),
        audioCase("BufferListNotAllocated", fp::kNewPtrClear, 1, -13015,
                  "Couldn't allocate audio buffer list (-13015).\n"),
        audioCase("BufferNotAllocated", fp::kNewPtrClear, 2, -13016,
                  "Couldn't allocate audio buffer (-13016).\n"),
        CodeCase{"UndecodableAudio", undecodableAudio, nullptr, 0, Pass::Audio, -13017,
                 "Couldn't fill audio buffer (-13017).\n"},
        audioCase("NoCurrentTime", fp::kGetCurrentTime, 0, -13018,
                  "Couldn't get the current time (-13018).\n"),
        CodeCase{"PixelsNotLocked", importmedia::withAudioAndVideo, fp::kLockPixels, 0, Pass::Video, -13019,
                 "Couldn't lock pixels (-13019).\n"}),
    [](const testing::TestParamInfo<CodeCase> &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

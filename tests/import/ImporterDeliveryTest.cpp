// How both importers deliver a movie: the whole audio first, then every
// frame with its time and its exact pixels, nothing without a listener, and
// nothing more once the stop flag is set. Each stamps its audio chunks in
// its own way.
#include "ImportTestMedia.h"
#include "ImportTestSupport.h"
#include "ImporterFixture.h"
#include "import/FrameworkTime.h"
#include "support/ImporterKinds.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using importmedia::kStereoPcm;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

// Each importer kind in ImporterTypes names its decoder class as Type, which the fixture builds
// and opens; the kind's own constants, such as kFirstFrameAtZero and smallestStep, are reached
// through TypeParam.
template <typename Importer>
class ImporterDelivery : public ImporterFixture<typename Importer::Type> {};

TYPED_TEST_SUITE(ImporterDelivery, ImporterTypes, ImporterNames);

struct CodecCase {
    const char *file;
    VideoRecipe video;
    int videoTrackTimescale;
    // Ticks of 1/10,000,000 s: at 30 frames a second the frames lie 333333 ticks apart, so
    // late.mov, whose first sample is two frames in, starts at 666666.
    std::vector<int64_t> frameTimes;  // ticks
};

// Time scale 600: 30 frames per second are 20 units apart. A first sample
// two frames after time 0 comes at its own time; the QuickTime importer
// gives the picture at time 0 before it, black.
const std::vector<CodecCase> &codecs()
{
    static const std::vector<CodecCase> kCases = {
        {"png.mov", VideoRecipe{"png", 33, 17, 30, 1, 4, 0}, 600, {0, 333333, 666666, 1000000}},
        {"late.mov", VideoRecipe{"qtrle", 20, 10, 30, 1, 3, 2}, 600, {666666, 1000000, 1333333}},
        {"ffv1.mkv", VideoRecipe{"ffv1", 31, 23, 25, 1, 3, 0}, 0, {0, 400000, 800000}},
    };
    return kCases;
}

// AV Foundation delivers each buffer as one chunk, stamped with its first
// sample's time.
void expectFirstSampleTimes(const std::vector<ReceivedChunk> &chunks)
{
    // More than one chunk is needed, or the stamps after the first would go unchecked.
    ASSERT_GT(chunks.size(), 1u);
    int64_t samplesBefore = 0;
    for (const ReceivedChunk &chunk : chunks) {
        // A chunk's stamp is the time of the sample frames delivered before it: after a first
        // chunk of 4096 bytes, the second is stamped as 1024 frames at 48 kHz.
        EXPECT_EQ(chunk.time, frameworkTimeToTicks(samplesBefore, 48000));
        // Stereo 16-bit PCM takes 4 bytes per sample frame.
        samplesBefore += static_cast<int64_t>(chunk.bytes.size() / 4);
    }
}

// QuickTime fills buffers of 1,024 sample frames, each stamped with its end.
void expectWholeFills(const std::vector<ReceivedChunk> &chunks)
{
    ASSERT_GT(chunks.size(), 2u);
    // Every chunk but the last holds 1024 sample frames of 4 bytes; the last may be shorter.
    for (size_t i = 0; i + 1 < chunks.size(); ++i)
        EXPECT_EQ(chunks[i].bytes.size(), 4096u) << "chunk " << i;
    // The end of the first fill: 1024 / 48000 s is 213333 ticks.
    EXPECT_EQ(chunks[0].time, 213333);
    expectChunkEndTimes(chunks, 4, 48000);
}

TYPED_TEST(ImporterDelivery, TheAudioThenEveryFrameWithItsTimeAndPixels)
{
    // Chosen at compile time, so only the checks of the importer under test are built.
    constexpr bool kQuickTime = std::is_same_v<TypeParam, QtImporter>;
    for (const CodecCase &c : codecs()) {
        SCOPED_TRACE(c.file);
        MovieRecipe recipe = testmedia::movieOf(c.video, kStereoPcm);
        // The video track's time scale, 600 or 1000 for example, decides how finely the frame
        // times can be stored.
        recipe.videoTrackTimescale = c.videoTrackTimescale;
        auto decoder = this->opened(recipe, 2, 48000, c.file);
        ASSERT_TRUE(decoder);
        ASSERT_TRUE(decoder->hasAudio());
        if constexpr (kQuickTime) {
            EXPECT_EQ(decoder->naturalWidth(), c.video.width);
            EXPECT_EQ(decoder->naturalHeight(), c.video.height);
        }

        ASSERT_EQ(decoder->decodeAudio(0, this->stop), 0);
        if constexpr (kQuickTime)
            expectWholeFills(this->listener.chunks);
        else
            expectFirstSampleTimes(this->listener.chunks);
        const std::vector<int16_t> samples = this->listener.samples();
        // 24000 stereo sample frames: half a second at 48 kHz.
        EXPECT_EQ(samples.size(), 2u * 24000u);
        EXPECT_EQ(testmedia::pcmMismatch(samples, kStereoPcm), "");

        ASSERT_EQ(decoder->decodeVideo(this->stop), 0);
        const std::vector<ReceivedFrame> &frames = this->listener.frames;
        // firstSample tells how many frames come before the source's first sample (a black frame
        // at 0 from the QuickTime importer for late.mov) and the time that sample is given.
        const FirstSample sample =
            firstSample(frames, c.frameTimes[0], aFrameOrMore(c.frameTimes[0], TOLV_TICKS_PER_SECOND, c.video),
                        TypeParam::kFirstFrameAtZero);
        const size_t first = sample.index;
        ASSERT_EQ(frames.size(), first + c.frameTimes.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].width, c.video.width);
            EXPECT_EQ(frames[i].height, c.video.height);
            // RGB24 rows without padding: 33 pixels wide gives a stride of 99.
            EXPECT_EQ(frames[i].stride, c.video.width * 3);
        }
        for (size_t i = 0; i < c.frameTimes.size(); ++i) {
            // The first sample's time comes from firstSample, since an importer may move it to 0;
            // the others keep their own.
            EXPECT_EQ(frames[first + i].time, i == 0 ? sample.time : c.frameTimes[i]) << "sample " << i;
            EXPECT_EQ(frameMismatch(frames[first + i], static_cast<int64_t>(i)), "") << "sample " << i;
        }
        EXPECT_TRUE(this->events->posted.empty());
    }
}

TYPED_TEST(ImporterDelivery, AMovieWithoutAudioOpensWithoutAudio)
{
    auto decoder = this->importer();
    EXPECT_FALSE(decoder->hasAudio());
    const std::string path = this->movie("silent.mov", testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 2, 0}));
    ASSERT_EQ(decoder->open(wxString::FromUTF8(path), 2, 48000), 0);
    EXPECT_FALSE(decoder->hasAudio());
    ASSERT_EQ(decoder->decodeVideo(this->stop), 0);
    EXPECT_EQ(this->listener.frames.size(), 2u);
    EXPECT_TRUE(this->events->posted.empty());
}

TYPED_TEST(ImporterDelivery, WithoutListenerReadsThroughAndDeliversNothing)
{
    const std::string path =
        this->movie("a.mov", testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 3, 0}, kStereoPcm));
    // Built directly rather than through importer(), so no listener is set and each pass has
    // nowhere to deliver.
    typename TypeParam::Type decoder(&this->handler);
    ASSERT_EQ(decoder.open(wxString::FromUTF8(path), 2, 48000), 0);
    EXPECT_EQ(decoder.decodeAudio(0, this->stop), 0);
    EXPECT_EQ(decoder.decodeVideo(this->stop), 0);
    EXPECT_TRUE(this->events->posted.empty());
}

// The chunk or frame at hand is delivered; the next one is not fetched.
TYPED_TEST(ImporterDelivery, TheStopFlagEndsEachPassAfterTheChunkOrFrameAtHand)
{
    auto decoder = this->opened(testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 5, 0}, kStereoPcm));
    ASSERT_TRUE(decoder);
    // The flag is raised inside the listener, right after the second chunk and the third frame, so
    // each pass must end with exactly that many.
    this->listener.afterChunk = [this](size_t count) { this->stop = count == 2; };
    this->listener.afterFrame = [this](size_t count) { this->stop = count == 3; };

    EXPECT_EQ(decoder->decodeAudio(0, this->stop), 0);
    EXPECT_EQ(this->listener.chunks.size(), 2u);
    // Cleared again, or the video pass would start with the flag set and deliver nothing, as the
    // next test shows.
    this->stop = false;
    EXPECT_EQ(decoder->decodeVideo(this->stop), 0);
    EXPECT_EQ(this->listener.frames.size(), 3u);
    EXPECT_TRUE(this->events->posted.empty());
}

TYPED_TEST(ImporterDelivery, TheStopFlagSetBeforeAPassDeliversNothing)
{
    auto decoder = this->opened(testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 2, 0}, kStereoPcm));
    ASSERT_TRUE(decoder);
    // Set before either pass begins: neither may fetch even a first chunk or frame.
    this->stop = true;
    EXPECT_EQ(decoder->decodeAudio(0, this->stop), 0);
    EXPECT_EQ(decoder->decodeVideo(this->stop), 0);
    EXPECT_TRUE(this->listener.chunks.empty());
    EXPECT_TRUE(this->listener.frames.empty());
}

}  // namespace

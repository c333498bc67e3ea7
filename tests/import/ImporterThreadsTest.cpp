// The importers' video decoders work on several pictures at once, on threads
// of their own. That changes nothing that they deliver: the same frames, with
// the same pictures and times, in the same order; every frame of the movie,
// the last ones too, which such decoders hold back until they have been
// drained; and for a cut-off movie, the same frames before the same failure.
#include "ImportTestMedia.h"
#include "ImportTestSupport.h"
#include "ImporterFixture.h"
#include "support/ChosenThreads.h"
#include "support/ImporterKinds.h"
#include "support/TestMedia.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testmedia::AudioRecipe;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

// The counts compared with one thread: a few pictures at once, and the most
// a decoder takes.
constexpr int kThreadCounts[] = {4, 16};

// H.264 as cameras write it, with B-frames: each is shown before the
// picture that follows it in the file, so the decoder holds pictures back
// even without threads.
MovieRecipe cameraLikeMovie(bool indexFirst = false)
{
    VideoRecipe video{"libx264", 96, 64, 25, 1, 40, 0};
    video.preset = "veryfast";
    video.grain = 6;
    MovieRecipe recipe = testmedia::movieOf(video, AudioRecipe{"aac", 2, 48000, 1.6, 0.5, {}});
    recipe.indexFirst = indexFirst;
    return recipe;
}

struct VideoPass {
    int result = 0;
    std::vector<ReceivedFrame> frames;
    std::vector<std::string> lines;
};

template <typename Importer>
class ImporterThreads : public ImporterFixture<typename Importer::Type> {
protected:
    void TearDown() override
    {
        ffmpeg::forgetThreadBudget();
        ImporterFixture<typename Importer::Type>::TearDown();
    }

    // The video pass of a new importer over `path`, its decoder on `threads` threads.
    VideoPass videoPassOn(const std::string &path, int threads)
    {
        chooseDecoderThreads(threads);
        VideoPass pass;
        pass.result = this->videoPass(path);
        pass.frames = this->listener.frames;
        for (const PostedEvent &event : this->events->posted)
            pass.lines.push_back(event.text);
        return pass;
    }

    // Every frame of `threaded` as in `alone`, with its time and its pixels.
    static void expectSameFrames(const VideoPass &threaded, const VideoPass &alone)
    {
        EXPECT_EQ(threaded.result, alone.result);
        EXPECT_EQ(threaded.lines, alone.lines);
        ASSERT_EQ(threaded.frames.size(), alone.frames.size());
        for (size_t i = 0; i < alone.frames.size(); ++i) {
            const ReceivedFrame &got = threaded.frames[i];
            const ReceivedFrame &want = alone.frames[i];
            EXPECT_EQ(got.time, want.time) << "frame " << i;
            EXPECT_EQ(got.width, want.width) << "frame " << i;
            EXPECT_EQ(got.height, want.height) << "frame " << i;
            EXPECT_TRUE(got.pixels == want.pixels) << "frame " << i << " has other pixels";
        }
    }
};

TYPED_TEST_SUITE(ImporterThreads, ImporterTypes, ImporterNames);

// One frame for each packet of the file, the held-back last ones included.
TYPED_TEST(ImporterThreads, ThreadsGiveEveryFrameWithTheSamePicturesTimesAndOrder)
{
    for (const char *file : {"camera.mp4", "camera.mkv"}) {
        SCOPED_TRACE(file);
        const std::string path = this->movie(file, cameraLikeMovie());
        importmedia::VideoPackets packets;
        ASSERT_TRUE(importmedia::readVideoPackets(path, packets));
        ASSERT_EQ(packets.count, 40);
        ASSERT_GT(packets.reordered, 0) << "the movie has no B-frames";

        const VideoPass alone = this->videoPassOn(path, 1);
        ASSERT_EQ(alone.result, 0);
        EXPECT_TRUE(alone.lines.empty());
        ASSERT_EQ(alone.frames.size(), size_t(packets.count));
        for (size_t i = 1; i < alone.frames.size(); ++i)
            EXPECT_GT(alone.frames[i].time, alone.frames[i - 1].time) << "frame " << i;
        for (const int threads : kThreadCounts) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            this->expectSameFrames(this->videoPassOn(path, threads), alone);
        }
    }
}

// A movie cut off in the middle (its index first, so that it opens) and one
// whose demuxer finds it damaged: the frames decoded before the failure come
// out before it, whatever the decoder held back.
TYPED_TEST(ImporterThreads, ACutOffMovieGivesTheSameFramesBeforeTheSameFailure)
{
    for (const char *file : {"cut.mp4", "cut.mkv"}) {
        SCOPED_TRACE(file);
        const bool mp4 = std::string(file) == "cut.mp4";
        const std::string cut = this->cutOff(file, cameraLikeMovie(mp4), 60);

        const VideoPass alone = this->videoPassOn(cut, 1);
        ASSERT_EQ(alone.result, TypeParam::kVideoReadFailed);
        ASSERT_GT(alone.frames.size(), 0u);
        ASSERT_LT(alone.frames.size(), 40u);
        for (const int threads : kThreadCounts) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            this->expectSameFrames(this->videoPassOn(cut, threads), alone);
        }
    }
}

// A movie with a damaged key frame in the middle, which the decoder refuses:
// the frames before it come, and no frame after it, whatever the threads
// were already working on.
TYPED_TEST(ImporterThreads, ADamagedPictureEndsThePassAfterTheSameFrames)
{
    constexpr int kKeyFrameInterval = 12;  // the test movies' group of pictures
    const std::string whole = this->movie("whole.mkv", testmedia::movieOf(VideoRecipe{"ffv1", 96, 64, 25, 1, 40, 0}));
    const std::string damaged = this->dir.file("damaged.mkv");
    ASSERT_TRUE(importmedia::writeWithVideoSampleDamaged(whole, damaged, kKeyFrameInterval, 4));

    const VideoPass alone = this->videoPassOn(damaged, 1);
    ASSERT_EQ(alone.result, TypeParam::kVideoReadFailed);
    ASSERT_EQ(alone.lines.size(), 1u);
    EXPECT_THAT(alone.lines[0], TypeParam::kVideoReadLine);
    EXPECT_GE(alone.frames.size(), size_t(kKeyFrameInterval - 1));
    EXPECT_LE(alone.frames.size(), size_t(kKeyFrameInterval));
    for (const int threads : kThreadCounts) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        this->expectSameFrames(this->videoPassOn(damaged, threads), alone);
    }
}

// The frame at hand is delivered and no other, whatever the decoder's
// threads are working on.
TYPED_TEST(ImporterThreads, TheStopFlagEndsAThreadedPassAfterTheFrameAtHand)
{
    const std::string path = this->movie("camera.mp4", cameraLikeMovie());
    chooseDecoderThreads(16);
    auto decoder = this->opened(path);
    ASSERT_TRUE(decoder);
    this->listener.afterFrame = [this](size_t count) { this->stop = count == 5; };
    EXPECT_EQ(decoder->decodeVideo(this->stop), 0);
    EXPECT_EQ(this->listener.frames.size(), 5u);
    EXPECT_TRUE(this->events->posted.empty());
}

}  // namespace

// The layers' video decoders work on several pictures at once (frame
// threads), as many as the thread budget gives them; audio decoders run on
// the calling thread.
#include "platform/ffmpeg/MediaFile.h"
#include "platform/ffmpeg/StreamDecoder.h"
#include "support/ChosenThreads.h"
#include "support/MovieFixture.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class VideoDecoderThreadsTest : public MovieFixture {
protected:
    void TearDown() override
    {
        ffmpeg::forgetThreadBudget();
        MovieFixture::TearDown();
    }

    // The decoder of stream `index` of the movie at `path`, opened; null when it doesn't open.
    static std::unique_ptr<ffmpeg::StreamDecoder> openedDecoder(const std::string &path, int index)
    {
        std::unique_ptr<ffmpeg::MediaFile> file = ffmpeg::MediaFile::open(path, nullptr);
        if (!file)
            return nullptr;
        auto decoder = std::make_unique<ffmpeg::StreamDecoder>(std::move(file), index);
        return decoder->open(nullptr) ? std::move(decoder) : nullptr;
    }
};

// H.264 as x264 writes it, one slice a picture, which slice threads can't
// spread over cores. One thread is none beside the caller's: the pictures as
// a decoder without threads makes them, which the importers' tests compare
// with.
TEST_F(VideoDecoderThreadsTest, AVideoDecoderWorksOnSeveralPicturesAtOnce)
{
    const std::string path = movie("a.mp4", testmedia::movieOf(testmedia::VideoRecipe{"libx264", 64, 48, 25, 1, 5, 0},
                                                               testmedia::AudioRecipe{"aac", 2, 48000, 0.2, 0.5, {}}));
    for (const int threads : {3, 1}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        chooseDecoderThreads(threads);
        const auto video = openedDecoder(path, 0);
        ASSERT_TRUE(video);
        EXPECT_EQ(video->codec()->active_thread_type, threads > 1 ? FF_THREAD_FRAME : 0);
        EXPECT_EQ(video->codec()->thread_count, threads);

        const auto audio = openedDecoder(path, 1);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->codec()->codec_type, AVMEDIA_TYPE_AUDIO);
        EXPECT_EQ(audio->codec()->active_thread_type, 0);
    }
}

}  // namespace

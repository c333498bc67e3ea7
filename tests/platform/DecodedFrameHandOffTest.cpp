// ThreadSanitizer's suppressions (tests/tsan.supp) excuse FFmpeg's own frame
// threads, not the program's: a frame that one thread of ours fills with a
// decoded picture and another releases without a hand-off between them is
// reported, while the same frame handed over properly is not, though
// libavcodec's frame threads decoded the picture in both. Each case runs in
// a child process, since a report ends the program. Under ThreadSanitizer
// only.
#include "platform/ffmpeg/MediaFile.h"
#include "platform/ffmpeg/StreamDecoder.h"
#include "support/ChosenThreads.h"
#include "support/MovieFixture.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define TOLV_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOLV_UNDER_THREAD_SANITIZER 1
#endif
#endif

namespace {

// The sanitizer's exit status after a report.
constexpr int kReportedExitCode = 66;

struct HandOffCase {
    const char *name;
    std::memory_order handOver;  // the producer's store of "handed over"
    std::memory_order takeOver;  // the releasing thread's load of it
    bool reported;
};

// The child process's options: the project's suppressions, however this
// program was started; the parent's own come back afterwards.
class ChildSanitizerOptions {
public:
    ChildSanitizerOptions()
    {
        if (const char *options = std::getenv("TSAN_OPTIONS"))
            saved = options;
        setenv("TSAN_OPTIONS", "suppressions=" TOLV_TSAN_SUPPRESSIONS ":halt_on_error=1", 1);
    }
    ~ChildSanitizerOptions()
    {
        if (saved)
            setenv("TSAN_OPTIONS", saved->c_str(), 1);
        else
            unsetenv("TSAN_OPTIONS");
    }
    ChildSanitizerOptions(const ChildSanitizerOptions &) = delete;
    ChildSanitizerOptions &operator=(const ChildSanitizerOptions &) = delete;

private:
    std::optional<std::string> saved;
};

class DecodedFrameHandOffTest : public MovieFixture, public testing::WithParamInterface<HandOffCase> {
protected:
    void SetUp() override
    {
#ifndef TOLV_UNDER_THREAD_SANITIZER
        GTEST_SKIP() << "needs a ThreadSanitizer build";
#endif
        MovieFixture::SetUp();
        previousDeathTestStyle = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override
    {
        if (!previousDeathTestStyle.empty())
            GTEST_FLAG_SET(death_test_style, previousDeathTestStyle);
        MovieFixture::TearDown();
    }

    std::string previousDeathTestStyle;

    // A thread of ours decodes the movie's first picture on libavcodec's
    // frame threads and copies it into a frame made beforehand, as a
    // converter writes its picture, then hands that frame over with
    // `handOff`'s orders; this thread releases it.
    [[noreturn]] static void copyAndReleaseOnAnotherThread(const std::string &path, const HandOffCase &handOff)
    {
        chooseDecoderThreads(3);
        std::unique_ptr<ffmpeg::MediaFile> file = ffmpeg::MediaFile::open(path, nullptr);
        if (!file)
            std::_Exit(2);
        ffmpeg::StreamDecoder decoder(std::move(file), 0);
        ffmpeg::FramePtr frame(av_frame_alloc());
        const AVCodecParameters *picture = decoder.stream()->codecpar;
        frame->format = picture->format;
        frame->width = picture->width;
        frame->height = picture->height;
        if (!decoder.open(nullptr) || av_frame_get_buffer(frame.get(), 0) < 0)
            std::_Exit(2);

        std::atomic<bool> handedOver{false};
        bool copied = false;
        std::thread producer([&] {
            ffmpeg::FramePtr decoded(av_frame_alloc());
            copied = decoder.nextFrame(decoded.get()) == 0 && av_frame_copy(frame.get(), decoded.get()) >= 0;
            handedOver.store(true, handOff.handOver);
        });
        while (!handedOver.load(handOff.takeOver))
            std::this_thread::yield();
        av_frame_unref(frame.get());
        producer.join();
        std::_Exit(copied ? 0 : 3);
    }
};

TEST_P(DecodedFrameHandOffTest, OnlyTheProgramsOwnRaceIsReported)
{
    const std::string path = movie("a.mp4", testmedia::movieOf(testmedia::VideoRecipe{"libx264", 64, 48, 25, 1, 8, 0},
                                                               testmedia::AudioRecipe{"aac", 2, 48000, 0.2, 0.5, {}}));
    const HandOffCase &handOff = GetParam();
    const ChildSanitizerOptions options;
    if (handOff.reported)
        EXPECT_EXIT(copyAndReleaseOnAnotherThread(path, handOff), testing::ExitedWithCode(kReportedExitCode),
                    "ThreadSanitizer: data race .* in av_buffer_unref");
    else
        EXPECT_EXIT(copyAndReleaseOnAnotherThread(path, handOff), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    HandOffs, DecodedFrameHandOffTest,
    testing::Values(HandOffCase{"ReleaseAndAcquire", std::memory_order_release, std::memory_order_acquire, false},
                    HandOffCase{"Relaxed", std::memory_order_relaxed, std::memory_order_relaxed, true}),
    [](const testing::TestParamInfo<HandOffCase> &info) { return std::string(info.param.name); });

}  // namespace

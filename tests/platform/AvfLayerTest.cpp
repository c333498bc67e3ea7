// The AV Foundation stand-in, used the way the importer uses it, on movies
// made by the test media generator.
#include "AvfTestSupport.h"
#include "LayerTestMovies.h"
#include "support/FaultArming.h"
#include "support/MovieFixture.h"
#include "support/TestMedia.h"
#include "support/ToneAmplitude.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace avftest;
using namespace layertest;
using testmedia::AudioRecipe;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

namespace {

// The fixture's dir and movie() are what the tests use to write each recipe to a file and get its
// path.
class AvfLayerTest : public MovieFixture {};

// Frames in videoAndAudio's movie; ReadersReadTheFileTheAssetOpened checks this count against a
// replacement with twice as many.
constexpr int kFrames = 5;

TEST_F(AvfLayerTest, TracksLoadOnAnotherThreadAndCompleteOnce)
{
    const std::string path = movie("a.mov", videoAndAudio(kFrames));
    auto asset = avf::URLAsset::create(path, {{avf::AVURLAssetPreferPreciseDurationAndTimingKey, true}});
    // Before any load is asked for, the key's status is Unknown.
    EXPECT_EQ(asset->statusOfValueForKey("tracks", nullptr), avf::KeyValueStatus::Unknown);
    // The completion runs on the loader's thread, so the counter is atomic.
    std::atomic<int> calls{0};
    std::thread::id completionThread;
    Latch completed;
    // The completion's writes are read only after the latch opens, which orders them before the
    // reads below.
    asset->loadValuesAsynchronously({"tracks"}, [&] {
        completionThread = std::this_thread::get_id();
        calls.fetch_add(1, std::memory_order_release);
        completed.open();
    });
    const testing::AssertionResult loaded = completed.wait("the tracks to load");
    // asset was declared before calls and completed, so it would be destroyed after them;
    // resetting it here, before the ASSERT returns, keeps the loader from touching them once they
    // are gone.
    if (!loaded)
        asset.reset();  // waits for the loader, which refers to this test's variables
    ASSERT_TRUE(loaded);

    avf::ErrorPtr error;
    EXPECT_EQ(asset->statusOfValueForKey("tracks", &error), avf::KeyValueStatus::Loaded);
    EXPECT_EQ(error, nullptr);
    // The completion ran on a thread other than the test's.
    EXPECT_NE(completionThread, std::this_thread::get_id());
    ASSERT_EQ(asset->tracksWithMediaType(avf::AVMediaTypeVideo).size(), 1u);
    ASSERT_EQ(asset->tracksWithMediaType(avf::AVMediaTypeAudio).size(), 1u);
    const avf::Size size = asset->tracksWithMediaType(avf::AVMediaTypeVideo)[0]->naturalSize();
    // 33 by 17 are the picture sides of videoAndAudio's movie.
    EXPECT_EQ(size.width, 33.0);
    EXPECT_EQ(size.height, 17.0);
    // Dropping the asset does not call the completion again.
    asset.reset();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(AvfLayerTest, DestroyingTheAssetWaitsForItsLoader)
{
    const std::string path = movie("a.mov", videoAndAudio(kFrames));
    std::atomic<int> calls{0};
    {
        auto asset = avf::URLAsset::create(path, {});
        asset->loadValuesAsynchronously({"tracks"}, [&] { ++calls; });
    }
    // The count is already 1 as the block ends, because destroying the asset waited for its
    // loader; without that wait it could still be 0.
    EXPECT_EQ(calls.load(), 1);
}

// An audio file with attached cover art: the picture is not counted as a video track.
TEST_F(AvfLayerTest, CoverArtIsNoVideoTrack)
{
    MovieRecipe recipe;
    recipe.audio.push_back(AudioRecipe{"aac", 2, 44100, 0.3, 0.5, {}});
    recipe.coverArt = true;
    auto asset = loadedAsset(movie("song.m4a", recipe));
    EXPECT_EQ(asset->statusOfValueForKey("tracks", nullptr), avf::KeyValueStatus::Loaded);
    EXPECT_EQ(asset->tracksWithMediaType(avf::AVMediaTypeVideo).size(), 0u);
    EXPECT_EQ(asset->tracksWithMediaType(avf::AVMediaTypeAudio).size(), 1u);
}

// A missing file and one of random bytes both still give an asset; only loading its tracks fails.
TEST_F(AvfLayerTest, UnreadableFilesFailToLoadWithADescription)
{
    ASSERT_TRUE(testmedia::writeGarbageFile(dir.file("garbage.mov"), 5000));
    for (const std::string &path : {dir.file("missing.mov"), dir.file("garbage.mov")}) {
        auto asset = loadedAsset(path);
        avf::ErrorPtr error;
        EXPECT_EQ(asset->statusOfValueForKey("tracks", &error), avf::KeyValueStatus::Failed) << path;
        ASSERT_NE(error, nullptr) << path;
        EXPECT_FALSE(error->localizedDescription().empty());
        EXPECT_TRUE(asset->tracksWithMediaType(avf::AVMediaTypeVideo).empty());
    }
}

class AvfAudio : public AvfLayerTest, public testing::WithParamInterface<AudioFormatCase> {};

// Every buffer follows the one before it without gap or overlap, in the
// requested rate, and the whole track comes through.
TEST_P(AvfAudio, DeliversTheWholeTrackInTheRequestedFormat)
{
    const AudioFormatCase &c = GetParam();
    auto asset = loadedAsset(movie(std::string(c.name) + ".mov", movieWithTrackOf(c)));
    Reading reading = readerFor(asset, avf::AVMediaTypeAudio, audioSettings(c.rate, c.channels));
    ASSERT_TRUE(reading.reader);
    ASSERT_TRUE(reading.reader->startReading());
    ASSERT_EQ(reading.reader->status(), avf::ReaderStatus::Reading);

    // readAllAudio gathers each buffer's time and frame count, and the samples, for the checks
    // below.
    const AudioPass pass = readAllAudio(*reading.output, c.channels);
    EXPECT_EQ(reading.reader->status(), avf::ReaderStatus::Completed);
    EXPECT_EQ(reading.reader->error(), nullptr);
    // Once the track is finished, asking for another buffer gives null.
    EXPECT_EQ(reading.output->copyNextSampleBuffer(), nullptr);
    ASSERT_FALSE(pass.times.empty());
    // Each buffer starts where the frames before it end: buffers of 1024 and 1024 frames give
    // times 0, 1024, 2048 at the requested rate, and the last sum is the track's whole length.
    int64_t expectedTime = 0;
    for (size_t i = 0; i < pass.times.size(); ++i) {
        EXPECT_EQ(pass.times[i].timescale, c.rate) << i;
        EXPECT_EQ(pass.times[i].value, expectedTime) << i;
        expectedTime += pass.counts[i];
    }
    expectWholeTrack(expectedTime, c.source, c.rate);
}

INSTANTIATE_TEST_SUITE_P(Formats, AvfAudio, testing::ValuesIn(kAudioFormats), caseName);

TEST_F(AvfLayerTest, PcmAtItsOwnFormatComesThroughUnchanged)
{
    // At its own rate and channel count, PCM needs no conversion: 0.3 s at 44,100 Hz is 13,230
    // frames, 26,460 samples over two channels.
    const AudioRecipe source{"pcm_s16le", 2, 44100, 0.3, 0.5, {300.0, 500.0}};
    auto asset = loadedAsset(movie("pcm.mov", testmedia::movieOf(VideoRecipe{}, source)));
    Reading reading = readerFor(asset, avf::AVMediaTypeAudio, audioSettings(44100, 2));
    ASSERT_TRUE(reading.reader->startReading());
    const AudioPass pass = readAllAudio(*reading.output, 2);
    ASSERT_EQ(pass.samples.size(), 2u * 13230u);
    // An empty mismatch means the samples equal what the recipe generated.
    EXPECT_EQ(testmedia::pcmMismatch(pass.samples, source), "");
}

// 5.1 to stereo: each side keeps its own front channel and not the other's.
TEST_F(AvfLayerTest, SixChannelsMixDownToLeftAndRight)
{
    auto asset = loadedAsset(movie("surround.mov", testmedia::movieOf(VideoRecipe{}, kSurround)));
    Reading reading = readerFor(asset, avf::AVMediaTypeAudio, audioSettings(48000, 2));
    ASSERT_TRUE(reading.reader->startReading());
    const AudioPass pass = readAllAudio(*reading.output, 2);
    // 0.5 s at 48,000 Hz: 24,000 frames of two channels.
    ASSERT_EQ(pass.samples.size(), 2u * 24000u);

    expectFrontChannelsApart(pass.samples);
    EXPECT_GT(amplitudeAt(pass.samples, 2, 0, 48000, 1320.0), 0.05);  // centre goes to both
    EXPECT_GT(amplitudeAt(pass.samples, 2, 1, 48000, 1320.0), 0.05);
}

struct VideoCase {
    const char *file;
    VideoRecipe video;
    int videoTrackTimescale;
    double minPsnr;
    std::vector<avf::Time> times;
};

class AvfVideo : public AvfLayerTest, public testing::WithParamInterface<VideoCase> {};

TEST_P(AvfVideo, DeliversEveryFrameAsArgbWithItsTime)
{
    const VideoCase &c = GetParam();
    // withSoundFromTimeZero gives each movie sound from time zero along with the recipe's video.
    auto asset = loadedAsset(movie(c.file, withSoundFromTimeZero(c.video, c.videoTrackTimescale)));
    Reading reading = readerFor(asset, avf::AVMediaTypeVideo, videoSettings());
    ASSERT_TRUE(reading.reader);
    ASSERT_TRUE(reading.reader->startReading());

    std::vector<avf::Time> times;
    while (avf::SampleBufferPtr sample = reading.output->copyNextSampleBuffer()) {
        const int64_t n = static_cast<int64_t>(times.size());
        times.push_back(sample->outputPresentationTimeStamp());
        const std::shared_ptr<avf::PixelBuffer> &pixels = sample->imageBuffer();
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(pixels->width(), size_t(c.video.width));
        ASSERT_EQ(pixels->height(), size_t(c.video.height));
        // Rows are padded to a multiple of 64 bytes and hold at least 4 bytes a pixel: a width of
        // 33 needs 132 bytes, so at least 192.
        EXPECT_EQ(pixels->bytesPerRow() % 64, 0u);
        EXPECT_GE(pixels->bytesPerRow(), size_t(4 * c.video.width));
        // The base address may be read only while the buffer is locked; it is unlocked once this
        // frame is checked.
        ASSERT_EQ(pixels->lockBaseAddress(avf::kCVPixelBufferLock_ReadOnly), 0);
        const auto *base = static_cast<const uint8_t *>(pixels->baseAddress());
        ASSERT_NE(base, nullptr);
        EXPECT_GE(testmedia::argbPsnr(base, int(pixels->bytesPerRow()), c.video.width, c.video.height, n), c.minPsnr)
            << "frame " << n;
        // Pixels are ARGB, so the first byte is alpha, and it is opaque.
        EXPECT_EQ(base[0], 255) << "alpha";
        pixels->unlockBaseAddress(avf::kCVPixelBufferLock_ReadOnly);
    }
    EXPECT_EQ(reading.reader->status(), avf::ReaderStatus::Completed);
    // Each expected time is a frame's start in its track's timescale: 30 fps at 600 steps 20 per
    // frame; late.mov starts at 40, two frames in; 25 fps steps 40 in milliseconds and 512 at
    // 12,800; 30000/1001 fps steps 1001 at 30,000.
    ASSERT_EQ(times.size(), c.times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(times[i].value, c.times[i].value) << i;
        EXPECT_EQ(times[i].timescale, c.times[i].timescale) << i;
    }
}

// Identical pictures have an infinite PSNR, so this minimum asks for exact frames.
constexpr double kExact = std::numeric_limits<double>::infinity();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codecs, AvfVideo,
    testing::Values(
        VideoCase{"png.mov", VideoRecipe{"png", 33, 17, 30, 1, 4, 0}, 600, kExact, {{0, 600}, {20, 600}, {40, 600}, {60, 600}}},
        VideoCase{"late.mov", VideoRecipe{"qtrle", 20, 10, 30, 1, 3, 2}, 600, kExact, {{40, 600}, {60, 600}, {80, 600}}},
        VideoCase{"ffv1.mkv", VideoRecipe{"ffv1", 31, 23, 25, 1, 3, 0}, 0, kExact, {{0, 1000}, {40, 1000}, {80, 1000}}},
        VideoCase{"ntsc.mov", VideoRecipe{"png", 16, 16, 30000, 1001, 3, 0}, 0, kExact,
                  {{0, 30000}, {1001, 30000}, {2002, 30000}}},
        VideoCase{"mjpeg.mov", VideoRecipe{"mjpeg", 64, 48, 25, 1, 3, 0}, 0, 35.0, {{0, 12800}, {512, 12800}, {1024, 12800}}},
        VideoCase{"mpeg4.avi", VideoRecipe{"mpeg4", 64, 48, 25, 1, 3, 0}, 0, 35.0, {{0, 25}, {1, 25}, {2, 25}}}),
    [](const testing::TestParamInfo<VideoCase> &info) {
        // Each case is named after its file up to the first dot: "png.mov" gives "png".
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });
// clang-format on

// Sample buffers and pictures are recycled once nobody holds them: one that
// the caller still holds keeps its time and its picture, however many come
// after it, and one let go comes back with the next frame's.
TEST_F(AvfLayerTest, RecycledSamplesNeverChangeUnderTheirHolder)
{
    const VideoRecipe recipe{"png", 33, 17, 30, 1, 12, 0};
    auto asset = loadedAsset(movie("held.mov", withSoundFromTimeZero(recipe, 600)));
    Reading reading = readerFor(asset, avf::AVMediaTypeVideo, videoSettings());
    ASSERT_TRUE(reading.reader->startReading());

    std::vector<avf::SampleBufferPtr> held;
    int64_t n = 0;
    while (avf::SampleBufferPtr sample = reading.output->copyNextSampleBuffer()) {
        // Of 12 frames, 0, 3, 6 and 9 are kept, four in all; the rest are let go and may be
        // recycled.
        if (n % 3 == 0)
            held.push_back(sample);
        ++n;
    }
    ASSERT_EQ(n, 12);
    ASSERT_EQ(held.size(), 4u);
    for (size_t i = 0; i < held.size(); ++i) {
        const int64_t frame = static_cast<int64_t>(i) * 3;
        // At 30 fps in a timescale of 600, frame n starts at 20n: frame 9 at 180.
        EXPECT_EQ(held[i]->outputPresentationTimeStamp().value, frame * 20) << "frame " << frame;
        const std::shared_ptr<avf::PixelBuffer> &pixels = held[i]->imageBuffer();
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(pixels->lockBaseAddress(avf::kCVPixelBufferLock_ReadOnly), 0);
        // Held frames still show exactly their own picture after all later frames went through the
        // reader.
        EXPECT_EQ(testmedia::argbPsnr(static_cast<const uint8_t *>(pixels->baseAddress()), int(pixels->bytesPerRow()),
                                      recipe.width, recipe.height, frame),
                  kExact)
            << "frame " << frame;
        pixels->unlockBaseAddress(avf::kCVPixelBufferLock_ReadOnly);
    }
}

TEST_F(AvfLayerTest, EachReaderStartsAtTheBeginningAndStartsOnce)
{
    auto asset = loadedAsset(movie("a.mov", videoAndAudio(kFrames)));
    for (int pass = 0; pass < 2; ++pass) {
        Reading reading = readerFor(asset, avf::AVMediaTypeVideo, videoSettings());
        ASSERT_TRUE(reading.reader->startReading());
        avf::SampleBufferPtr first = reading.output->copyNextSampleBuffer();
        ASSERT_NE(first, nullptr);
        // A new reader from the same asset starts at time 0 again, not where the last pass
        // stopped.
        EXPECT_EQ(first->outputPresentationTimeStamp().value, 0);
        // A second start on the same reader is refused and leaves it Failed.
        EXPECT_FALSE(reading.reader->startReading());
        EXPECT_EQ(reading.reader->status(), avf::ReaderStatus::Failed);
    }
}

// The asset opened its file once: a reader made after the path has changed
// (another movie renamed over it, or the file deleted) reads what the asset
// opened, not what the path names by then.
TEST_F(AvfLayerTest, ReadersReadTheFileTheAssetOpened)
{
    const AudioRecipe sound{"pcm_s16le", 2, 48000, 0.5, 0.5, {}};
    const MovieRecipe original = testmedia::movieOf(VideoRecipe{"png", 33, 17, 25, 1, kFrames, 0}, sound);
    // The replacement differs in every way checked: twice the frames, other tones, and grain that
    // changes its pictures.
    MovieRecipe other = testmedia::movieOf(VideoRecipe{"png", 33, 17, 25, 1, 2 * kFrames, 0},
                                           AudioRecipe{"pcm_s16le", 2, 48000, 1.0, 0.5, {1000.0, 1500.0}});
    other.video->grain = 40;
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "replaced");
        const std::string path = movie(deleted ? "deleted.mov" : "replaced.mov", original);
        auto asset = loadedAsset(path);
        if (deleted)
            std::filesystem::remove(path);
        else
            std::filesystem::rename(movie("other.mov", other), path);

        Reading audio = readerFor(asset, avf::AVMediaTypeAudio, audioSettings(48000, 2));
        ASSERT_TRUE(audio.reader);
        ASSERT_TRUE(audio.reader->startReading());
        const AudioPass pass = readAllAudio(*audio.output, 2);
        // Half a second at 48,000 Hz is the original's sound, 24,000 frames; the replacement's
        // second of sound would be twice that.
        ASSERT_EQ(pass.samples.size(), 2u * 24000u);
        EXPECT_EQ(testmedia::pcmMismatch(pass.samples, sound), "");

        Reading video = readerFor(asset, avf::AVMediaTypeVideo, videoSettings());
        ASSERT_TRUE(video.reader);
        ASSERT_TRUE(video.reader->startReading());
        int64_t frame = 0;
        while (avf::SampleBufferPtr sample = video.output->copyNextSampleBuffer()) {
            const std::shared_ptr<avf::PixelBuffer> &pixels = sample->imageBuffer();
            ASSERT_EQ(pixels->lockBaseAddress(avf::kCVPixelBufferLock_ReadOnly), 0);
            EXPECT_EQ(testmedia::argbPsnr(static_cast<const uint8_t *>(pixels->baseAddress()),
                                          int(pixels->bytesPerRow()), 33, 17, frame),
                      std::numeric_limits<double>::infinity())
                << "frame " << frame;
            pixels->unlockBaseAddress(avf::kCVPixelBufferLock_ReadOnly);
            ++frame;
        }
        EXPECT_EQ(video.reader->status(), avf::ReaderStatus::Completed);
        // Five frames read back: the original's count, not the replacement's ten.
        EXPECT_EQ(frame, kFrames);
    }
}

struct StartFailure {
    const char *name;
    avf::Dictionary settings;
    const char *mediaType;
};

class AvfBadSettings : public AvfLayerTest, public testing::WithParamInterface<StartFailure> {};

// Settings the layer can't meet fail the start, with a reason to show.
TEST_P(AvfBadSettings, FailToStart)
{
    auto asset = loadedAsset(movie("a.mov", videoAndAudio(kFrames)));
    Reading reading = readerFor(asset, GetParam().mediaType, GetParam().settings);
    ASSERT_TRUE(reading.reader);
    EXPECT_FALSE(reading.reader->startReading());
    EXPECT_EQ(reading.reader->status(), avf::ReaderStatus::Failed);
    ASSERT_NE(reading.reader->error(), nullptr);
    // Every bad setting fails with the same code and a description to show, and its output then
    // gives no buffers.
    EXPECT_EQ(reading.reader->error()->code(), avf::ErrorCode::InvalidOutputSettings);
    EXPECT_FALSE(reading.reader->error()->localizedDescription().empty());
    EXPECT_EQ(reading.output->copyNextSampleBuffer(), nullptr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Settings, AvfBadSettings,
    testing::Values(StartFailure{"rate0", audioSettings(0, 2), avf::AVMediaTypeAudio},
                    StartFailure{"channels0", audioSettings(48000, 0), avf::AVMediaTypeAudio},
                    StartFailure{"float", [] {
                                     // Float samples are asked for on top of otherwise valid audio
                                     // settings.
                                     avf::Dictionary s = audioSettings(48000, 2);
                                     s.set(avf::AVLinearPCMIsFloatKey, true);
                                     return s;
                                 }(),
                                 avf::AVMediaTypeAudio},
                    StartFailure{"videoSettingsOnAudio", videoSettings(), avf::AVMediaTypeAudio},
                    StartFailure{"pixelFormat", {{avf::kCVPixelBufferPixelFormatTypeKey, 24}}, avf::AVMediaTypeVideo}),
    [](const testing::TestParamInfo<StartFailure> &info) { return std::string(info.param.name); });
// clang-format on

// A track whose format no decoder knows loads, but its reader can't start.
TEST_F(AvfLayerTest, UnknownFourccsFailTheStartOfTheirTrack)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"mjpeg", 32, 32, 25, 1, 3, 0};
    recipe.audio.push_back(AudioRecipe{});
    const std::string path = movie("patched.mov", recipe);
    // Each call changes one sample description, so exactly one track of each kind has a format no
    // decoder knows.
    ASSERT_EQ(testmedia::patchSampleDescriptionFourcc(path, "jpeg", "zzzz"), 1);
    ASSERT_EQ(testmedia::patchSampleDescriptionFourcc(path, "sowt", "zzzz"), 1);
    auto asset = loadedAsset(path);
    ASSERT_EQ(asset->statusOfValueForKey("tracks", nullptr), avf::KeyValueStatus::Loaded);

    for (Reading reading : {readerFor(asset, avf::AVMediaTypeAudio, audioSettings(48000, 2)),
                            readerFor(asset, avf::AVMediaTypeVideo, videoSettings())}) {
        ASSERT_TRUE(reading.reader);
        EXPECT_FALSE(reading.reader->startReading());
        ASSERT_NE(reading.reader->error(), nullptr);
        // The tracks still load; the failure shows only when a reader for them starts.
        EXPECT_EQ(reading.reader->error()->code(), avf::ErrorCode::DecoderNotFound);
    }
}

TEST_F(AvfLayerTest, AWavFileHasAudioButNoVideo)
{
    MovieRecipe recipe;
    recipe.audio.push_back(AudioRecipe{});
    auto asset = loadedAsset(movie("sound.wav", recipe));
    EXPECT_EQ(asset->statusOfValueForKey("tracks", nullptr), avf::KeyValueStatus::Loaded);
    EXPECT_TRUE(asset->tracksWithMediaType(avf::AVMediaTypeVideo).empty());
    EXPECT_EQ(asset->tracksWithMediaType(avf::AVMediaTypeAudio).size(), 1u);
}

// A cut-off movie whose index still opens delivers what is there, then fails.
TEST_F(AvfLayerTest, ATruncatedMovieFailsWhileReading)
{
    // Fifty frames and two seconds of sound, with the index at the front, so the cut file still
    // opens.
    MovieRecipe recipe = videoAndAudio(kFrames);
    recipe.video->frames = 50;
    recipe.audio[0].seconds = 2.0;
    recipe.indexFirst = true;
    const std::string cut = cutOff("cut.mov", recipe, 60);
    auto asset = loadedAsset(cut);
    ASSERT_EQ(asset->statusOfValueForKey("tracks", nullptr), avf::KeyValueStatus::Loaded);

    for (Reading reading : {readerFor(asset, avf::AVMediaTypeAudio, audioSettings(48000, 2)),
                            readerFor(asset, avf::AVMediaTypeVideo, videoSettings())}) {
        ASSERT_TRUE(reading.reader->startReading());
        int delivered = 0;
        while (reading.output->copyNextSampleBuffer())
            ++delivered;
        // More than five buffers arrive before the cut ends the reading with a read failure.
        EXPECT_GT(delivered, 5);
        EXPECT_EQ(reading.reader->status(), avf::ReaderStatus::Failed);
        ASSERT_NE(reading.reader->error(), nullptr);
        EXPECT_EQ(reading.reader->error()->code(), avf::ErrorCode::ReadFailed);
    }

    // Without its index the movie doesn't open at all.
    recipe.indexFirst = false;
    const std::string plain = movie("plain.mov", recipe);
    ASSERT_TRUE(testmedia::writeTruncatedCopy(plain, cut, std::filesystem::file_size(plain) * 6 / 10));
    EXPECT_EQ(loadedAsset(cut)->statusOfValueForKey("tracks", nullptr), avf::KeyValueStatus::Failed);
}

TEST_F(AvfLayerTest, FaultPointsFailTheirStep)
{
    const std::string path = movie("a.mov", videoAndAudio(kFrames));

    // Armed without a count, the next pass through a point fails; with a count n, n calls pass and
    // the next one fails: 1 lets one reader through, 2 lets two buffers through.
    faults::arm(avf::faultpoint::kLoadTracks);
    auto failed = loadedAsset(path);
    avf::ErrorPtr error;
    EXPECT_EQ(failed->statusOfValueForKey("tracks", &error), avf::KeyValueStatus::Failed);
    EXPECT_NE(error, nullptr);

    auto asset = loadedAsset(path);
    faults::arm(avf::faultpoint::kCreateReader, 1);
    // Cleared so the check below shows the second, failing call set it.
    error = nullptr;
    EXPECT_NE(avf::AssetReader::create(asset, &error), nullptr);
    EXPECT_EQ(avf::AssetReader::create(asset, &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->localizedDescription().empty());

    // This fault waits for startReading; readerFor builds the reader without tripping it.
    faults::arm(avf::faultpoint::kStartReading);
    Reading reading = readerFor(asset, avf::AVMediaTypeVideo, videoSettings());
    EXPECT_FALSE(reading.reader->startReading());
    EXPECT_NE(reading.reader->error(), nullptr);

    faults::arm(avf::faultpoint::kCopyNextSampleBuffer, 2);
    reading = readerFor(asset, avf::AVMediaTypeVideo, videoSettings());
    ASSERT_TRUE(reading.reader->startReading());
    EXPECT_NE(reading.output->copyNextSampleBuffer(), nullptr);
    EXPECT_NE(reading.output->copyNextSampleBuffer(), nullptr);
    EXPECT_EQ(reading.output->copyNextSampleBuffer(), nullptr);
    EXPECT_EQ(reading.reader->status(), avf::ReaderStatus::Failed);
    EXPECT_NE(reading.reader->error(), nullptr);
}

}  // namespace

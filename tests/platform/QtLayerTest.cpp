// The QuickTime stand-in, called in the order and with the arguments the
// importer uses, on movies made by the test media generator.
#include "LayerTestMovies.h"
#include "platform/quicktime/qt.h"
#include "support/FaultArming.h"
#include "support/MovieFixture.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace layertest;
using testmedia::AudioRecipe;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

namespace {

// Deleter for MoviePtr: a MoviePtr disposes its movie when it is reset or goes out of scope, so a
// test that stops early on a failed ASSERT still releases the movie.
struct MovieCloser {
    void operator()(qt::MovieRecord *movie) const { qt::DisposeMovie(movie); }
};
using MoviePtr = std::unique_ptr<qt::MovieRecord, MovieCloser>;

// NewMovieFromProperties with the path and the active flag.
qt::OSErr openMovie(const std::string &path, MoviePtr &movie)
{
    // The path's bytes become a CFString. If that fails, paramErr is returned and `movie` keeps
    // whatever it held.
    qt::CFStringRef text = qt::CFStringCreateWithFileSystemRepresentation(qt::kCFAllocatorDefault, path.c_str());
    if (!text)
        return qt::paramErr;
    // The property elements hold the addresses of `text` and `active`, so both locals must stay
    // alive until NewMovieFromProperties has returned.
    qt::Boolean active = true;
    // Two elements: the location, given as a native path string, and the flag that makes the new
    // movie active.
    qt::QTNewMoviePropertyElement properties[2] = {
        {qt::kQTPropertyClass_DataLocation, qt::kQTDataLocationPropertyID_CFStringNativePath, sizeof text, &text, 0},
        {qt::kQTPropertyClass_NewMovieProperty, qt::kQTNewMoviePropertyID_Active, sizeof active, &active, 0}};
    // Starts as null, so a call that fails without writing it leaves `movie` empty.
    // PathsThatAreNoMoviesDoNotOpen expects exactly that.
    qt::Movie raw = nullptr;
    // The status goes back to the caller unchanged. Callers compare it with noErr and never look
    // at the movie first.
    const qt::OSErr result = qt::NewMovieFromProperties(2, properties, 0, nullptr, &raw);
    // Released on both success and failure, once the open call is over.
    qt::CFRelease(text);
    // Reset runs even on failure. It disposes any movie held before, as when
    // FaultPointsFailTheirStep opens the same path a second time into the same MoviePtr.
    movie.reset(raw);
    return result;
}

// One drawn picture. `time` is the movie time it was drawn at. `argb` is packed at exactly 4 bytes
// per pixel, with no row padding.
struct Picture {
    qt::TimeValue64 time;
    std::vector<uint8_t> argb;  // rows 4 x width apart
};

// The importer's video loop: draw at t, copy, ask for the next sample time.
std::vector<Picture> drawAllFrames(qt::Movie movie, int width, int height)
{
    // Stays empty when no world can be made. For example, an audio-only movie has an empty box,
    // and QTNewGWorld refuses that.
    std::vector<Picture> pictures;
    qt::Rect box;
    // The world is sized from the movie box, so `width` and `height` must not exceed the box;
    // otherwise the row copies below read past the world.
    qt::GetMovieBox(movie, &box);
    qt::GWorldPtr world = nullptr;
    if (qt::QTNewGWorld(&world, qt::k32ARGBPixelFormat, &box, nullptr, nullptr, 0) != qt::noErr)
        return pictures;
    qt::SetMovieGWorld(movie, world, nullptr);
    // Drawing always starts at time 0, not at the first video sample. A movie whose video starts
    // late therefore gives black pictures first; late.mov draws at 0, 40, 60, 80 and only picture
    // 1 shows frame 0.
    qt::TimeValue64 t = 0;
    for (;;) {
        // Set the time, update, then task: the frame for `t` must be in the world before its
        // pixels are copied.
        qt::SetMovieTimeValue64(movie, t);
        qt::UpdateMovie(movie);
        qt::MoviesTask(movie, 0);
        qt::PixMapHandle pixMap = qt::GetGWorldPixMap(world);
        // A lock failure ends the loop, and the pictures drawn so far are still returned.
        if (!qt::LockPixels(pixMap))
            break;
        const auto *base = reinterpret_cast<const uint8_t *>(qt::GetPixBaseAddr(pixMap));
        // rowBytes can exceed 4 × width because of padding, so rows are copied one at a time
        // rather than in a single block.
        const long rowBytes = qt::QTGetPixMapHandleRowBytes(pixMap);
        // The size_t(4) factor makes the size product size_t rather than int.
        Picture picture{t, std::vector<uint8_t>(size_t(4) * width * height)};
        for (int row = 0; row < height; ++row)
            std::memcpy(picture.argb.data() + size_t(4) * width * row, base + rowBytes * row, size_t(4) * width);
        qt::UnlockPixels(pixMap);
        pictures.push_back(std::move(picture));
        // Only video samples count. Audio sample times never add a picture.
        const qt::OSType types[] = {qt::VideoMediaType};
        // -1 marks "no later sample". If the call leaves it unchanged, the loop ends. For
        // steady.mov (30 fps in scale 600) the times are 0, 20, 40, 60, and then -1.
        qt::TimeValue64 next = -1;
        qt::GetMovieNextInterestingTime64(movie, qt::nextTimeMediaSample, 1, types, t, 0, &next, nullptr);
        if (next == -1)
            break;
        t = next;
    }
    // The world is detached from the movie before it is disposed, so the movie keeps no pointer to
    // freed pixels.
    qt::SetMovieGWorld(movie, nullptr, nullptr);
    qt::DisposeGWorld(world);
    return pictures;
}

// Interleaved 16-bit linear PCM with one frame per packet. Bytes per packet and per frame are both
// 2 × channels; for stereo that is 4.
qt::AudioStreamBasicDescription pcm(double rate, qt::UInt32 channels)
{
    return {rate, qt::kAudioFormatLinearPCM, 12, 2 * channels, 1, 2 * channels, channels, 16, 0};
}

// A channel count of 1 gets the mono tag and any other count gets the stereo tag, including the 3
// in the channels3 case.
qt::AudioChannelLayout layoutFor(qt::UInt32 channels)
{
    qt::AudioChannelLayout layout{};
    layout.mChannelLayoutTag = channels == 1 ? qt::kAudioChannelLayoutTag_Mono : qt::kAudioChannelLayoutTag_Stereo;
    return layout;
}

// An extraction session prepared as the importer prepares it.
struct Extraction {
    // Null until MovieAudioExtractionBegin succeeds. The destructor ends the session only when it
    // is set, so a failed Begin ends nothing.
    qt::MovieAudioExtractionRef session = nullptr;
    // noErr when every step ran. Otherwise it is the status of the step that failed, and the later
    // steps were not tried.
    qt::OSStatus setUp = qt::noErr;  // the first failure of the set-up
    ~Extraction()
    {
        if (session)
            qt::MovieAudioExtractionEnd(session);
    }
};

// Follows the importer's order: begin, clear the discrete flag, set the format, then set the
// layout. Each step runs only if every earlier step returned noErr.
void prepare(qt::Movie movie, double rate, qt::UInt32 channels, Extraction &extraction)
{
    extraction.setUp = qt::MovieAudioExtractionBegin(movie, 0, &extraction.session);
    if (extraction.setUp != qt::noErr)
        return;
    // With all-channels-discrete off, the session may mix channels.
    // ExtractionMixesSixChannelsDownToTwo relies on this to turn 5.1 into stereo.
    qt::Boolean discrete = false;
    const qt::AudioStreamBasicDescription format = pcm(rate, channels);
    const qt::AudioChannelLayout layout = layoutFor(channels);
    qt::OSStatus result = qt::MovieAudioExtractionSetProperty(
        extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Movie,
        qt::kQTMovieAudioExtractionMoviePropertyID_AllChannelsDiscrete, sizeof discrete, &discrete);
    if (result == qt::noErr)
        result = qt::MovieAudioExtractionSetProperty(
            extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Audio,
            qt::kQTMovieAudioExtractionAudioPropertyID_AudioStreamBasicDescription, sizeof format, &format);
    if (result == qt::noErr)
        result = qt::MovieAudioExtractionSetProperty(
            extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Audio,
            qt::kQTMovieAudioExtractionAudioPropertyID_AudioChannelLayout, sizeof layout, &layout);
    // Also overwrites Begin's noErr, so `setUp` reflects the last step that ran.
    extraction.setUp = result;
}

// The collected result of fillAll. `samples` holds the interleaved samples of every counted fill,
// end to end. `completed` is true only when a fill carried the completion flag.
struct AudioFills {
    qt::OSStatus result = qt::noErr;
    std::vector<qt::UInt32> frames;     // per fill, the completing one not included
    std::vector<qt::TimeRecord> times;  // 'time' after each of those fills
    std::vector<int16_t> samples;
    bool completed = false;
};

// Fills with room for 1,024 frames each time. It stops at the first error, at the completing fill,
// or after 100,000 fills, whichever comes first.
AudioFills fillAll(qt::MovieAudioExtractionRef session, qt::UInt32 channels)
{
    AudioFills fills;
    std::vector<int16_t> data(1024 * channels);
    // The guard keeps a session that never completes from looping forever. In that case
    // `completed` stays false and the test reports it.
    for (int guard = 0; guard < 100000; ++guard) {
        // The buffer list is rebuilt on every pass because the fill rewrites mDataByteSize, and
        // the next request must again offer the whole buffer.
        qt::AudioBufferList list{1, {{channels, qt::UInt32(data.size() * 2), data.data()}}};
        // `frames` is both the request and the answer, so it is reset to 1,024 before every call.
        qt::UInt32 frames = 1024, flags = 0;
        fills.result = qt::MovieAudioExtractionFillBuffer(session, &frames, &list, &flags);
        // On failure, `frames` and `times` hold only the fills that succeeded before the error.
        if (fills.result != qt::noErr)
            return fills;
        if (flags & qt::kQTMovieAudioExtractionComplete) {
            fills.completed = true;
            // The completing fill must bring no frames. The last audio therefore arrives on an
            // earlier, possibly short, fill.
            EXPECT_EQ(frames, 0u);
            return fills;
        }
        // The byte count must match the frame count. For example, 1,024 stereo frames take 4,096
        // bytes.
        EXPECT_EQ(list.mBuffers[0].mDataByteSize, frames * 2 * channels);
        qt::TimeRecord now{};
        // The session time is read after each fill. FillsWholeBuffersUntilAnEmptyCompletingFill
        // checks it against the running frame total.
        EXPECT_EQ(qt::MovieAudioExtractionGetProperty(session, qt::kQTPropertyClass_MovieAudioExtraction_Movie,
                                                      qt::kQTMovieAudioExtractionMoviePropertyID_CurrentTime,
                                                      sizeof now, &now, nullptr),
                  qt::noErr);
        fills.frames.push_back(frames);
        fills.times.push_back(now);
        // Only the frames actually delivered are appended, so a short last fill adds nothing left
        // over from earlier fills.
        fills.samples.insert(fills.samples.end(), data.begin(), data.begin() + frames * channels);
    }
    return fills;
}

class QtLayerTest : public MovieFixture {};

constexpr int kMovieFrames = 3;

TEST_F(QtLayerTest, AMovieHasTheBoundsOfItsFirstVideoTrack)
{
    MoviePtr movie;
    // Three 33 × 17 frames plus stereo sound, so the natural bounds are expected to be 17 rows by
    // 33 columns from the origin.
    ASSERT_EQ(openMovie(this->movie("a.mov", videoAndAudio(kMovieFrames)), movie), qt::noErr);
    qt::Rect bounds{}, box{};
    qt::GetMovieNaturalBoundsRect(movie.get(), &bounds);
    qt::GetMovieBox(movie.get(), &box);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.bottom, 17);
    EXPECT_EQ(bounds.right, 33);
    // The box must equal the natural bounds in every field, with the top-left corner included.
    EXPECT_EQ(std::memcmp(&bounds, &box, sizeof box), 0);
    // The video track's own time scale (the muxer's choice for 25 fps), in
    // which every frame time is exact.
    EXPECT_EQ(qt::GetMovieTimeScale(movie.get()), 12800);
    // Exactly one audio track: index 1 finds one and index 2 finds none.
    EXPECT_NE(qt::GetMovieIndTrackType(movie.get(), 1, qt::AudioMediaCharacteristic, qt::movieTrackCharacteristic),
              nullptr);
    EXPECT_EQ(qt::GetMovieIndTrackType(movie.get(), 2, qt::AudioMediaCharacteristic, qt::movieTrackCharacteristic),
              nullptr);
}

TEST_F(QtLayerTest, AnAudioOnlyMovieHasAnEmptyBoxThatMakesNoWorld)
{
    MovieRecipe recipe;
    recipe.audio.push_back(AudioRecipe{});
    MoviePtr movie;
    ASSERT_EQ(openMovie(this->movie("a.wav", recipe), movie), qt::noErr);
    qt::Rect box{1, 1, 1, 1};
    qt::GetMovieBox(movie.get(), &box);
    EXPECT_EQ(box.bottom - box.top, 0);
    EXPECT_EQ(box.right - box.left, 0);
    qt::GWorldPtr world = nullptr;
    // An empty rectangle makes no world, and `world` stays null. drawAllFrames depends on this to
    // return no pictures for sound-only movies.
    EXPECT_NE(qt::QTNewGWorld(&world, qt::k32ARGBPixelFormat, &box, nullptr, nullptr, 0), qt::noErr);
    EXPECT_EQ(world, nullptr);
}

// The native path is the file system's own bytes, which need not be UTF-8.
TEST_F(QtLayerTest, AMovieOpensByTheBytesOfItsName)
{
    // None of these names is valid UTF-8, and each must still open.
    for (const char *name : {"lat\xE9in1.mov", "\xFF\xFE.mov", "overlong\xC0\xAF.mov"}) {
        MoviePtr movie;
        EXPECT_EQ(openMovie(this->movie(name, videoAndAudio(kMovieFrames)), movie), qt::noErr) << name;
        // ASSERT rather than EXPECT, so the loop never calls get() on an empty pointer below.
        ASSERT_NE(movie, nullptr);
        qt::Rect box{};
        qt::GetMovieBox(movie.get(), &box);
        EXPECT_EQ(box.right - box.left, 33);
    }
}

TEST_F(QtLayerTest, PathsThatAreNoMoviesDoNotOpen)
{
    // A 5,000-byte file of garbage under a movie name, tested alongside a path that does not
    // exist.
    ASSERT_TRUE(testmedia::writeGarbageFile(dir.file("garbage.mov"), 5000));
    for (const std::string &path : {dir.file("missing.mov"), dir.file("garbage.mov")}) {
        MoviePtr movie;
        EXPECT_NE(openMovie(path, movie), qt::noErr) << path;
        // A failed open must also leave no movie behind, not just return an error.
        EXPECT_EQ(movie, nullptr);
    }
}

TEST_F(QtLayerTest, AnOffscreenWorldHasZeroedAlignedRows)
{
    // 5 rows of 33 pixels. A row needs at least 4 × 33 = 132 bytes, and being a multiple of 16
    // makes it at least 144.
    const qt::Rect bounds{0, 0, 5, 33};
    qt::GWorldPtr world = nullptr;
    ASSERT_EQ(qt::QTNewGWorld(&world, qt::k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0), qt::noErr);
    qt::PixMapHandle pixMap = qt::GetGWorldPixMap(world);
    ASSERT_TRUE(qt::LockPixels(pixMap));
    const long rowBytes = qt::QTGetPixMapHandleRowBytes(pixMap);
    const char *base = qt::GetPixBaseAddr(pixMap);
    EXPECT_EQ(rowBytes % 16, 0);
    EXPECT_GE(rowBytes, 4 * 33);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 16, 0u);
    // Every byte of all 5 rows, padding included, must start at zero.
    for (long i = 0; i < rowBytes * 5; ++i)
        ASSERT_EQ(base[i], 0) << i;
    qt::UnlockPixels(pixMap);
    qt::DisposeGWorld(world);

    // A pixel format other than k32ARGBPixelFormat is refused.
    EXPECT_NE(qt::QTNewGWorld(&world, 24, &bounds, nullptr, nullptr, 0), qt::noErr);
}

struct DrawCase {
    const char *file;
    VideoRecipe video;
    int videoTrackTimescale;
    // The times drawAllFrames is expected to return, in the track's time scale.
    std::vector<qt::TimeValue64> times;  // of the pictures the loop draws
    // Pictures before this index must be black in every pixel.
    int firstFrameAt;                    // index of the picture that shows frame 0; earlier ones are black
};

class QtDrawing : public QtLayerTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(QtDrawing, DrawsEachSampleAtItsTime)
{
    const DrawCase &c = GetParam();
    MoviePtr movie;
    ASSERT_EQ(openMovie(this->movie(c.file, withSoundFromTimeZero(c.video, c.videoTrackTimescale)), movie), qt::noErr);
    const std::vector<Picture> pictures = drawAllFrames(movie.get(), c.video.width, c.video.height);

    ASSERT_EQ(pictures.size(), c.times.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i].time, c.times[i]) << i;
        // The frame expected in picture i. For late.mov, picture 0 gives -1 (black) and picture 1
        // gives frame 0.
        const int frame = int(i) - c.firstFrameAt;
        if (frame < 0) {
            // Steps one pixel at a time. Only bytes 1 to 3 (red, green, blue) are checked; the
            // alpha byte is ignored.
            for (size_t p = 0; p < pictures[i].argb.size(); p += 4)
                ASSERT_EQ(pictures[i].argb[p + 1] | pictures[i].argb[p + 2] | pictures[i].argb[p + 3], 0) << i;
        } else {
            // An infinite PSNR means the picture matches the generated frame exactly.
            EXPECT_EQ(
                testmedia::argbPsnr(pictures[i].argb.data(), 4 * c.video.width, c.video.width, c.video.height, frame),
                std::numeric_limits<double>::infinity())
                << "picture " << i;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Timing, QtDrawing,
    testing::Values(DrawCase{"steady.mov", VideoRecipe{"png", 33, 17, 30, 1, 4, 0}, 600, {0, 20, 40, 60}, 0},
                    DrawCase{"late.mov", VideoRecipe{"qtrle", 20, 10, 30, 1, 3, 2}, 600, {0, 40, 60, 80}, 1},
                    // In the track's own time scale: 1/30000 s, 1/1000 s.
                    DrawCase{"ntsc.mov", VideoRecipe{"png", 16, 16, 30000, 1001, 4, 0}, 0, {0, 1001, 2002, 3003}, 0},
                    DrawCase{"ffv1.mkv", VideoRecipe{"ffv1", 31, 23, 25, 1, 3, 0}, 0, {0, 40, 80}, 0}),
    [](const testing::TestParamInfo<DrawCase> &info) {
        // The test name is the file name up to its first dot, so "steady.mov" gives "steady".
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });
// clang-format on

TEST_F(QtLayerTest, GoingBackInTimeDrawsTheEarlierFrame)
{
    // At 10 fps in scale 600, each frame lasts 60 units: frames 0 to 4 start at 0, 60, 120, 180
    // and 240.
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 10, 1, 5, 0};
    recipe.videoTrackTimescale = 600;
    MoviePtr movie;
    ASSERT_EQ(openMovie(this->movie("a.mov", recipe), movie), qt::noErr);
    const qt::Rect box{0, 0, 8, 16};
    qt::GWorldPtr world = nullptr;
    ASSERT_EQ(qt::QTNewGWorld(&world, qt::k32ARGBPixelFormat, &box, nullptr, nullptr, 0), qt::noErr);
    qt::SetMovieGWorld(movie.get(), world, nullptr);
    qt::PixMapHandle pixMap = qt::GetGWorldPixMap(world);
    // Base and row bytes are read once. Each later draw is expected at this same address.
    const auto *base = reinterpret_cast<const uint8_t *>(qt::GetPixBaseAddr(pixMap));
    const int rowBytes = int(qt::QTGetPixMapHandleRowBytes(pixMap));
    // 250 lies in frame 4. The jump back to 70 must show frame 1. 119 is the last unit of frame 1,
    // and 120 is the first unit of frame 2.
    for (const auto &[time, frame] :
         std::vector<std::pair<qt::TimeValue64, int>>{{250, 4}, {70, 1}, {119, 1}, {120, 2}}) {
        qt::SetMovieTimeValue64(movie.get(), time);
        qt::MoviesTask(movie.get(), 0);
        EXPECT_EQ(testmedia::argbPsnr(base, rowBytes, 16, 8, frame), std::numeric_limits<double>::infinity())
            << "at " << time;
    }
    qt::DisposeGWorld(world);
}

class QtExtraction : public QtLayerTest, public testing::WithParamInterface<AudioFormatCase> {};

// 1,024 frames per fill, the time counting the frames delivered, and the end
// reported only on a fill that brings nothing.
TEST_P(QtExtraction, FillsWholeBuffersUntilAnEmptyCompletingFill)
{
    const AudioFormatCase &c = GetParam();
    MoviePtr movie;
    ASSERT_EQ(openMovie(this->movie(std::string(c.name) + ".mov", movieWithTrackOf(c)), movie), qt::noErr);
    Extraction extraction;
    prepare(movie.get(), c.rate, c.channels, extraction);
    ASSERT_EQ(extraction.setUp, qt::noErr);

    const AudioFills fills = fillAll(extraction.session, c.channels);
    ASSERT_EQ(fills.result, qt::noErr);
    EXPECT_TRUE(fills.completed);
    // At least one fill must bring frames before the completing fill.
    ASSERT_FALSE(fills.frames.empty());
    int64_t delivered = 0;
    for (size_t i = 0; i < fills.frames.size(); ++i) {
        // Every fill but the last counted one must be full; only the last may be short.
        if (i + 1 < fills.frames.size()) {
            EXPECT_EQ(fills.frames[i], 1024u) << i;
        }
        delivered += fills.frames[i];
        // The session time counts delivered frames at the requested rate. For example, after two
        // fills it reads 2,048 in scale 48,000.
        EXPECT_EQ(fills.times[i].value, delivered) << i;
        EXPECT_EQ(fills.times[i].scale, c.rate) << i;
    }
    // For example, in "resampled" 1.0 s read at 48 kHz must give 48,000 frames, within 2.
    expectWholeTrack(delivered, c.source, c.rate);
}

INSTANTIATE_TEST_SUITE_P(Formats, QtExtraction, testing::ValuesIn(kAudioFormats), caseName);

TEST_F(QtLayerTest, ExtractionMixesSixChannelsDownToTwo)
{
    MoviePtr movie;
    ASSERT_EQ(openMovie(this->movie("surround.mov", testmedia::movieOf(VideoRecipe{}, kSurround)), movie), qt::noErr);
    Extraction extraction;
    prepare(movie.get(), 48000, 2, extraction);
    ASSERT_EQ(extraction.setUp, qt::noErr);
    const AudioFills fills = fillAll(extraction.session, 2);
    // 0.5 s at 48 kHz is 24,000 stereo frames, so 48,000 samples, exactly.
    ASSERT_EQ(fills.samples.size(), 2u * 24000u);
    expectFrontChannelsApart(fills.samples);
}

TEST_F(QtLayerTest, ASoundDescriptionTellsTheTracksFormat)
{
    // 0.2 s of six channels at 44.1 kHz. Only the format is read here, not the samples.
    const AudioRecipe source{"pcm_s16le", 6, 44100, 0.2, 0.5, {}};
    MoviePtr movie;
    ASSERT_EQ(openMovie(this->movie("a.mov", testmedia::movieOf(VideoRecipe{}, source)), movie), qt::noErr);
    qt::Track track =
        qt::GetMovieIndTrackType(movie.get(), 1, qt::AudioMediaCharacteristic, qt::movieTrackCharacteristic);
    qt::Media media = qt::GetTrackMedia(track);
    ASSERT_NE(media, nullptr);
    // An empty handle that GetMediaSampleDescription fills with description 1.
    qt::Handle description = qt::NewHandle(0);
    qt::GetMediaSampleDescription(media, 1, description);
    qt::ByteCount size = 0;
    ASSERT_EQ(qt::QTSoundDescriptionGetPropertyInfo(description, qt::kQTPropertyClass_SoundDescription,
                                                    qt::kQTSoundDescriptionPropertyID_AudioChannelLayout, nullptr,
                                                    &size, nullptr),
              qt::noErr);
    // The layout property must report exactly 32 bytes. That size is then used for the read below.
    EXPECT_EQ(size, 32u);
    qt::AudioChannelLayout layout{};
    EXPECT_EQ(qt::QTSoundDescriptionGetProperty(description, qt::kQTPropertyClass_SoundDescription,
                                                qt::kQTSoundDescriptionPropertyID_AudioChannelLayout, size, &layout,
                                                nullptr),
              qt::noErr);
    // The tag's low 16 bits must equal the source's six channels.
    EXPECT_EQ(layout.mChannelLayoutTag & 0xFFFF, 6u);
    qt::AudioStreamBasicDescription format{};
    EXPECT_EQ(qt::QTSoundDescriptionGetProperty(description, qt::kQTPropertyClass_SoundDescription,
                                                qt::kQTSoundDescriptionPropertyID_AudioStreamBasicDescription,
                                                sizeof format, &format, nullptr),
              qt::noErr);
    EXPECT_EQ(format.mSampleRate, 44100.0);
    EXPECT_EQ(format.mChannelsPerFrame, 6u);
    EXPECT_EQ(format.mBitsPerChannel, 16u);

    // Each media has one description: asking for a second gives none to read.
    qt::GetMediaSampleDescription(media, 2, description);
    // Reading the layout from the handle after the request for description 2 must fail.
    EXPECT_NE(qt::QTSoundDescriptionGetPropertyInfo(description, qt::kQTPropertyClass_SoundDescription,
                                                    qt::kQTSoundDescriptionPropertyID_AudioChannelLayout, nullptr,
                                                    &size, nullptr),
              qt::noErr);
    qt::DisposeHandle(description);
}

TEST_F(QtLayerTest, ExtractionNeedsAudio)
{
    MoviePtr movie;
    ASSERT_EQ(openMovie(this->movie("silent.mov", testmedia::movieOf(VideoRecipe{})), movie), qt::noErr);
    qt::MovieAudioExtractionRef session = nullptr;
    // A movie without sound refuses to begin extraction with kNoAudioErr and leaves `session`
    // null.
    EXPECT_EQ(qt::MovieAudioExtractionBegin(movie.get(), 0, &session), qt::kNoAudioErr);
    EXPECT_EQ(session, nullptr);
}

struct FormatCase {
    const char *name;
    double rate;
    qt::UInt32 channels;
    bool formatAccepted;
    bool layoutAccepted;
};

class QtExtractionFormat : public QtLayerTest, public testing::WithParamInterface<FormatCase> {};

// Only Begin runs here, with no discrete flag. Format and layout are set independently, so the
// layout is tried even after the format was refused.
TEST_P(QtExtractionFormat, IsCheckedWhenSet)
{
    const FormatCase &c = GetParam();
    MoviePtr movie;
    ASSERT_EQ(openMovie(this->movie("a.mov", videoAndAudio(kMovieFrames)), movie), qt::noErr);
    Extraction extraction;
    ASSERT_EQ(qt::MovieAudioExtractionBegin(movie.get(), 0, &extraction.session), qt::noErr);
    const qt::AudioStreamBasicDescription format = pcm(c.rate, c.channels);
    EXPECT_EQ(
        qt::MovieAudioExtractionSetProperty(extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Audio,
                                            qt::kQTMovieAudioExtractionAudioPropertyID_AudioStreamBasicDescription,
                                            sizeof format, &format) == qt::noErr,
        c.formatAccepted);
    const qt::AudioChannelLayout layout = layoutFor(c.channels);
    EXPECT_EQ(qt::MovieAudioExtractionSetProperty(extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Audio,
                                                  qt::kQTMovieAudioExtractionAudioPropertyID_AudioChannelLayout,
                                                  sizeof layout, &layout) == qt::noErr,
              c.layoutAccepted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, QtExtractionFormat,
                         testing::Values(FormatCase{"stereo", 48000, 2, true, true},
                                         FormatCase{"mono", 8000, 1, true, true},
                                         FormatCase{"rate0", 0, 2, false, true},
                                         FormatCase{"channels3", 48000, 3, true, false}),
                         [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(QtLayerTest, PropertySizesAreChecked)
{
    MoviePtr movie;
    ASSERT_EQ(openMovie(this->movie("a.mov", videoAndAudio(kMovieFrames)), movie), qt::noErr);
    Extraction extraction;
    ASSERT_EQ(qt::MovieAudioExtractionBegin(movie.get(), 0, &extraction.session), qt::noErr);
    // A zeroed 64-byte source, large enough for every size passed below.
    const char value[64] = {};
    const struct {
        qt::QTPropertyClass propertyClass;
        qt::QTPropertyID id;
        qt::ByteCount size;
    } wrong[] = {
        {qt::kQTPropertyClass_MovieAudioExtraction_Movie,
         qt::kQTMovieAudioExtractionMoviePropertyID_AllChannelsDiscrete, 4},
        {qt::kQTPropertyClass_MovieAudioExtraction_Audio,
         qt::kQTMovieAudioExtractionAudioPropertyID_AudioStreamBasicDescription, 39},
        {qt::kQTPropertyClass_MovieAudioExtraction_Audio, qt::kQTMovieAudioExtractionAudioPropertyID_AudioChannelLayout,
         31},
    };
    // Each property gets a size other than the one it takes: 4, 39 and 31 bytes. Each set must
    // fail with kPropertySizeErr.
    for (const auto &property : wrong)
        EXPECT_EQ(qt::MovieAudioExtractionSetProperty(extraction.session, property.propertyClass, property.id,
                                                      property.size, value),
                  qt::kPropertySizeErr)
            << property.size;
    // Eight bytes is too small for a TimeRecord, so reading the current time fails on size.
    qt::TimeRecord time{};
    EXPECT_EQ(qt::MovieAudioExtractionGetProperty(extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Movie,
                                                  qt::kQTMovieAudioExtractionMoviePropertyID_CurrentTime, 8, &time,
                                                  nullptr),
              qt::kPropertySizeErr);
}

TEST_F(QtLayerTest, UndecodableAudioFailsTheFirstFill)
{
    MovieRecipe recipe = videoAndAudio(kMovieFrames);
    const std::string path = this->movie("patched.mov", recipe);
    // The test expects the patch helper to return 1 when it replaces "sowt" with "zzzz" in the
    // file's sample description.
    ASSERT_EQ(testmedia::patchSampleDescriptionFourcc(path, "sowt", "zzzz"), 1);
    MoviePtr movie;
    ASSERT_EQ(openMovie(path, movie), qt::noErr);
    Extraction extraction;
    prepare(movie.get(), 48000, 2, extraction);
    ASSERT_EQ(extraction.setUp, qt::noErr);
    // Opening and set-up still succeed. The undecodable sound must show up as a failure from
    // fillAll.
    EXPECT_NE(fillAll(extraction.session, 2).result, qt::noErr);
}

TEST_F(QtLayerTest, ATruncatedMovieFailsAFill)
{
    MovieRecipe recipe = videoAndAudio(kMovieFrames);
    // Two seconds of sound, with the index written first, then cut by cutOff with 50.
    recipe.audio[0].seconds = 2.0;
    recipe.indexFirst = true;
    const std::string cut = cutOff("cut.mov", recipe, 50);
    MoviePtr movie;
    ASSERT_EQ(openMovie(cut, movie), qt::noErr);
    Extraction extraction;
    prepare(movie.get(), 48000, 2, extraction);
    ASSERT_EQ(extraction.setUp, qt::noErr);
    const AudioFills fills = fillAll(extraction.session, 2);
    // The cut must end the reads with kReadErr and not with completion, and only after more than
    // ten good fills.
    EXPECT_EQ(fills.result, qt::kReadErr);
    EXPECT_GT(fills.frames.size(), 10u);
}

TEST_F(QtLayerTest, NewPtrClearGivesZeroedBlocksUntilAFaultIsArmed)
{
    qt::Ptr block = qt::NewPtrClear(100);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(block[i], 0);
    qt::DisposePtr(block);

    // With a count of 1, one more call succeeds and the call after it returns null.
    faults::arm(qt::faultpoint::kNewPtrClear, 1);
    block = qt::NewPtrClear(8);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(qt::NewPtrClear(8), nullptr);
    qt::DisposePtr(block);
}

// Each step the importer checks can be made to fail on a good movie.
TEST_F(QtLayerTest, FaultPointsFailTheirStep)
{
    const std::string path = this->movie("a.mov", videoAndAudio(kMovieFrames));
    MoviePtr movie;

    // Armed with no count, the point fails only the next open. The second open below succeeds.
    faults::arm(qt::faultpoint::kNewMovieFromProperties);
    EXPECT_NE(openMovie(path, movie), qt::noErr);
    // ASSERT, since every later step needs the open movie.
    ASSERT_EQ(openMovie(path, movie), qt::noErr);

    const qt::Rect box{0, 0, 17, 33};
    qt::GWorldPtr world = nullptr;
    faults::arm(qt::faultpoint::kQTNewGWorld);
    EXPECT_NE(qt::QTNewGWorld(&world, qt::k32ARGBPixelFormat, &box, nullptr, nullptr, 0), qt::noErr);
    ASSERT_EQ(qt::QTNewGWorld(&world, qt::k32ARGBPixelFormat, &box, nullptr, nullptr, 0), qt::noErr);
    faults::arm(qt::faultpoint::kLockPixels);
    EXPECT_FALSE(qt::LockPixels(qt::GetGWorldPixMap(world)));
    qt::DisposeGWorld(world);

    qt::Track track =
        qt::GetMovieIndTrackType(movie.get(), 1, qt::AudioMediaCharacteristic, qt::movieTrackCharacteristic);
    faults::arm(qt::faultpoint::kGetTrackMedia);
    EXPECT_EQ(qt::GetTrackMedia(track), nullptr);
    qt::Handle description = qt::NewHandle(0);
    // The armed point has already fired, so this GetTrackMedia call returns the media and the
    // description can be read.
    qt::GetMediaSampleDescription(qt::GetTrackMedia(track), 1, description);
    qt::ByteCount size = 0;
    qt::AudioChannelLayout layout;
    qt::AudioStreamBasicDescription format;
    faults::arm(qt::faultpoint::kSoundDescriptionGetPropertyInfo);
    EXPECT_NE(qt::QTSoundDescriptionGetPropertyInfo(description, qt::kQTPropertyClass_SoundDescription,
                                                    qt::kQTSoundDescriptionPropertyID_AudioChannelLayout, nullptr,
                                                    &size, nullptr),
              qt::noErr);
    faults::arm(qt::faultpoint::kSoundDescriptionGetLayout);
    EXPECT_NE(qt::QTSoundDescriptionGetProperty(description, qt::kQTPropertyClass_SoundDescription,
                                                qt::kQTSoundDescriptionPropertyID_AudioChannelLayout, sizeof layout,
                                                &layout, nullptr),
              qt::noErr);
    faults::arm(qt::faultpoint::kSoundDescriptionGetFormat);
    EXPECT_NE(qt::QTSoundDescriptionGetProperty(description, qt::kQTPropertyClass_SoundDescription,
                                                qt::kQTSoundDescriptionPropertyID_AudioStreamBasicDescription,
                                                sizeof format, &format, nullptr),
              qt::noErr);
    qt::DisposeHandle(description);

    Extraction failedBegin;
    faults::arm(qt::faultpoint::kAudioExtractionBegin);
    prepare(movie.get(), 48000, 2, failedBegin);
    EXPECT_NE(failedBegin.setUp, qt::noErr);
    // Begin succeeds each time, and each point fails its own property step, so `setUp` ends as
    // that step's status.
    for (const char *point : {qt::faultpoint::kSetDiscrete, qt::faultpoint::kSetFormat, qt::faultpoint::kSetLayout}) {
        Extraction extraction;
        faults::arm(point);
        prepare(movie.get(), 48000, 2, extraction);
        EXPECT_NE(extraction.setUp, qt::noErr) << point;
    }
    for (const char *point : {qt::faultpoint::kFillBuffer, qt::faultpoint::kGetCurrentTime}) {
        Extraction extraction;
        prepare(movie.get(), 48000, 2, extraction);
        ASSERT_EQ(extraction.setUp, qt::noErr);
        // Arming with 1 lets the first call pass. The set-up above runs before arming, so it is
        // unaffected.
        faults::arm(point, 1);
        // Names the point in every failure message from this pass of the loop.
        testing::ScopedTrace trace(__FILE__, __LINE__, point);
        // Compared as strings: comparing the two const char pointers directly would compare
        // addresses.
        if (point == std::string(qt::faultpoint::kGetCurrentTime)) {
            qt::TimeRecord now;
            EXPECT_EQ(qt::MovieAudioExtractionGetProperty(
                          extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Movie,
                          qt::kQTMovieAudioExtractionMoviePropertyID_CurrentTime, sizeof now, &now, nullptr),
                      qt::noErr);
            EXPECT_NE(qt::MovieAudioExtractionGetProperty(
                          extraction.session, qt::kQTPropertyClass_MovieAudioExtraction_Movie,
                          qt::kQTMovieAudioExtractionMoviePropertyID_CurrentTime, sizeof now, &now, nullptr),
                      qt::noErr);
        } else {
            // The first fill succeeds and its frames are kept. The second fill fails, so exactly
            // one fill is recorded.
            const AudioFills fills = fillAll(extraction.session, 2);
            EXPECT_NE(fills.result, qt::noErr);
            EXPECT_EQ(fills.frames.size(), 1u);
        }
    }
}

}  // namespace

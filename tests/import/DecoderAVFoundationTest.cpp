#include "import/DecoderAVFoundation.h"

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

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>

namespace {

using testmedia::AudioRecipe;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

class DecoderAVFoundationTest : public testing::Test {
protected:
    void SetUp() override { av_log_set_level(AV_LOG_QUIET); }
    void TearDown() override { faults::disarmAll(); }

    std::string movie(const std::string &name, const MovieRecipe &recipe)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(testmedia::writeMovie(path, recipe));
        return path;
    }

    std::unique_ptr<DecoderAVFoundation> importer()
    {
        auto decoder = std::make_unique<DecoderAVFoundation>(&handler);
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

struct MovieCase {
    const char *file;
    VideoRecipe video;
    int videoTrackTimescale;
    std::vector<int64_t> frameTimes;  // ticks
};

void PrintTo(const MovieCase &c, std::ostream *os) { *os << c.file; }

class AvfMovie : public DecoderAVFoundationTest, public testing::WithParamInterface<MovieCase> {};

// The whole audio first, each buffer one chunk stamped with its first
// sample's time, then every frame with its own time and exact pixels.
TEST_P(AvfMovie, DeliversTheAudioThenEveryFrame)
{
    const MovieCase &c = GetParam();
    MovieRecipe recipe;
    recipe.video = c.video;
    recipe.audio.push_back(kStereoPcm);
    recipe.videoTrackTimescale = c.videoTrackTimescale;
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie(c.file, recipe)), 2, 48000), 0);
    ASSERT_TRUE(decoder->hasAudio());

    ASSERT_EQ(decoder->decodeAudio(0, stop), 0);
    ASSERT_GT(listener.chunks.size(), 1u);
    int64_t samplesBefore = 0;
    for (const ReceivedChunk &chunk : listener.chunks) {
        EXPECT_EQ(chunk.time, frameworkTimeToTicks(samplesBefore, 48000));
        samplesBefore += static_cast<int64_t>(chunk.bytes.size() / 4);
    }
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
        EXPECT_EQ(frameMismatch(frame, static_cast<int64_t>(i)), "") << "frame " << i;
    }
    EXPECT_TRUE(events->posted.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, AvfMovie,
    testing::Values(MovieCase{"png.mov", VideoRecipe{"png", 33, 17, 30, 1, 4, 0}, 600, {0, 333333, 666666, 1000000}},
                    MovieCase{"late.mov", VideoRecipe{"qtrle", 20, 10, 30, 1, 3, 2}, 600, {666666, 1000000, 1333333}},
                    MovieCase{"ffv1.mkv", VideoRecipe{"ffv1", 31, 23, 25, 1, 3, 0}, 0, {0, 400000, 800000}}),
    [](const testing::TestParamInfo<MovieCase> &info) {
        const std::string file = info.param.file;
        return file.substr(0, file.find('.'));
    });

TEST_F(DecoderAVFoundationTest, AMovieWithoutAudioOpensWithoutAudio)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 2, 0};
    auto decoder = importer();
    EXPECT_FALSE(decoder->hasAudio());
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("silent.mov", recipe)), 2, 48000), 0);
    EXPECT_FALSE(decoder->hasAudio());
    ASSERT_EQ(decoder->decodeVideo(stop), 0);
    EXPECT_EQ(listener.frames.size(), 2u);
    EXPECT_TRUE(events->posted.empty());
}

TEST_F(DecoderAVFoundationTest, WithoutListenerReadsThroughAndDeliversNothing)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 3, 0};
    recipe.audio.push_back(kStereoPcm);
    DecoderAVFoundation decoder(&handler);
    ASSERT_EQ(decoder.open(wxString::FromUTF8(movie("a.mov", recipe)), 2, 48000), 0);
    EXPECT_EQ(decoder.decodeAudio(0, stop), 0);
    EXPECT_EQ(decoder.decodeVideo(stop), 0);
    EXPECT_TRUE(events->posted.empty());
}

// The buffer already taken is delivered; the next one is not fetched.
TEST_F(DecoderAVFoundationTest, StopFlagEndsEachPassBeforeTheNextBuffer)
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
    EXPECT_TRUE(events->posted.empty());
}

TEST_F(DecoderAVFoundationTest, StopFlagSetBeforeAPassDeliversNothing)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 2, 0};
    recipe.audio.push_back(kStereoPcm);
    auto decoder = importer();
    ASSERT_EQ(decoder->open(wxString::FromUTF8(movie("a.mov", recipe)), 2, 48000), 0);
    stop = true;
    EXPECT_EQ(decoder->decodeAudio(0, stop), 0);
    EXPECT_EQ(decoder->decodeVideo(stop), 0);
    EXPECT_TRUE(listener.chunks.empty());
    EXPECT_TRUE(listener.frames.empty());
}

// A block buffer whose bytes are not in one piece is delivered whole.
TEST_F(DecoderAVFoundationTest, ABlockBufferInPiecesIsDeliveredWhole)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 1, 0};
    recipe.audio.push_back(kStereoPcm);
    const wxString path = wxString::FromUTF8(movie("a.mov", recipe));
    auto whole = importer();
    ASSERT_EQ(whole->open(path, 2, 48000), 0);
    ASSERT_EQ(whole->decodeAudio(0, stop), 0);
    const std::vector<ReceivedChunk> expected = listener.chunks;
    listener.chunks.clear();

    faults::arm(avf::faultpoint::kSplitBlockBuffer, 1, 2);  // the second and third buffers
    auto pieces = importer();
    ASSERT_EQ(pieces->open(path, 2, 48000), 0);
    ASSERT_EQ(pieces->decodeAudio(0, stop), 0);
    ASSERT_EQ(listener.chunks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listener.chunks[i].time, expected[i].time) << i;
        EXPECT_EQ(listener.chunks[i].bytes, expected[i].bytes) << i;
    }
}

// The movies behind the codes.
struct Movies {
    std::string path;
    testing::AssertionResult made = testing::AssertionSuccess();
};

Movies withAudioAndVideo(const TempDir &dir)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 3, 0};
    recipe.audio.push_back(kStereoPcm);
    Movies m{dir.file("a.mov")};
    m.made = testmedia::writeMovie(m.path, recipe);
    return m;
}

Movies garbage(const TempDir &dir)
{
    Movies m{dir.file("garbage.mov")};
    m.made = testmedia::writeGarbageFile(m.path, 4096);
    return m;
}

Movies audioOnly(const TempDir &dir)
{
    MovieRecipe recipe;
    recipe.audio.push_back(kStereoPcm);
    Movies m{dir.file("sound.wav")};
    m.made = testmedia::writeMovie(m.path, recipe);
    return m;
}

Movies tooWide(const TempDir &dir)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", DecoderAVFoundation::kMaxPictureSize + 1, 2, 25, 1, 1, 0};
    Movies m{dir.file("wide.mov")};
    m.made = testmedia::writeMovie(m.path, recipe);
    return m;
}

Movies patched(const TempDir &dir, const char *from)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"mjpeg", 16, 8, 25, 1, 3, 0};
    recipe.audio.push_back(kStereoPcm);
    Movies m{dir.file("patched.mov")};
    m.made = testmedia::writeMovie(m.path, recipe);
    if (m.made && testmedia::patchSampleDescriptionFourcc(m.path, from, "zzzz") != 1)
        m.made = testing::AssertionFailure() << "no '" << from << "' sample description to patch";
    return m;
}

// Cut off in the middle of its samples; its index comes first, so it opens.
Movies truncated(const TempDir &dir)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 64, 48, 25, 1, 50, 0};
    recipe.audio.push_back(AudioRecipe{"pcm_s16le", 2, 48000, 2.0, 0.5, {}});
    recipe.indexFirst = true;
    Movies m{dir.file("cut.mov")};
    const std::string whole = dir.file("whole.mov");
    m.made = testmedia::writeMovie(whole, recipe);
    if (m.made)
        m.made = testmedia::writeTruncatedCopy(whole, m.path, std::filesystem::file_size(whole) * 6 / 10);
    return m;
}

enum class Pass { Open, Audio, Video };

struct CodeCase {
    const char *name;
    std::function<Movies(const TempDir &)> movie;
    const char *faultPoint;  // null: the file alone causes the code
    int skipCalls;
    Pass pass;
    int code;
    const char *line;  // a regular expression for the one error line
    bool deliversFirst = false;  // some chunks or frames come before the failure
};

void PrintTo(const CodeCase &c, std::ostream *os) { *os << c.name; }

class AvfCode : public DecoderAVFoundationTest, public testing::WithParamInterface<CodeCase> {};

TEST_P(AvfCode, IsReturnedWithItsOneLine)
{
    const CodeCase &c = GetParam();
    const Movies m = c.movie(dir);
    ASSERT_TRUE(m.made);
    if (c.faultPoint)
        faults::arm(c.faultPoint, c.skipCalls);
    auto decoder = importer();
    int result = decoder->open(wxString::FromUTF8(m.path), 2, 48000);
    if (c.pass != Pass::Open) {
        ASSERT_EQ(result, 0);
        result = c.pass == Pass::Audio ? decoder->decodeAudio(0, stop) : decoder->decodeVideo(stop);
    }
    EXPECT_EQ(result, c.code);
    ASSERT_EQ(events->posted.size(), 1u);
    EXPECT_EQ(events->posted[0].type, EVT_LOG_ERROR);
    EXPECT_TRUE(std::regex_match(events->posted[0].text, std::regex(c.line))) << events->posted[0].text;
    if (c.deliversFirst) {
        EXPECT_FALSE(c.pass == Pass::Audio ? listener.chunks.empty() : listener.frames.empty());
    }
}

constexpr const char *kFaultText = "The operation could not be completed";

INSTANTIATE_TEST_SUITE_P(
    Codes, AvfCode,
    testing::Values(
        CodeCase{"TracksDoNotLoad", garbage, nullptr, 0, Pass::Open, -11000,
                 "The movie file could not be opened: .+ \\(-11000\\)\\.\n"},
        CodeCase{"TracksLoadCancelledWithoutError", withAudioAndVideo, avf::faultpoint::kCancelLoadTracks, 0,
                 Pass::Open, -11000, "Unknown error \\(-11000\\)\\.\n"},
        CodeCase{"NoVideoTrack", audioOnly, nullptr, 0, Pass::Open, -11001, "No video tracks \\(-11001\\)\\.\n"},
        CodeCase{"PictureTooWide", tooWide, nullptr, 0, Pass::Open, -11001,
                 "Unsupported picture size \\(-11001\\)\\.\n"},
        CodeCase{"NoAudioReader", withAudioAndVideo, avf::faultpoint::kCreateReader, 0, Pass::Open, -11002,
                 "The operation could not be completed \\(-11002\\)\\.\n"},
        CodeCase{"NoVideoReader", withAudioAndVideo, avf::faultpoint::kCreateReader, 1, Pass::Open, -11003,
                 "The operation could not be completed \\(-11003\\)\\.\n"},
        CodeCase{"AudioReaderDoesNotStart", [](const TempDir &d) { return patched(d, "sowt"); }, nullptr, 0,
                 Pass::Audio, -11004, "The track cannot be decoded: .+ \\(-11004\\)\\.\n"},
        CodeCase{"VideoReaderDoesNotStart", [](const TempDir &d) { return patched(d, "jpeg"); }, nullptr, 0,
                 Pass::Video, -11005, "The track cannot be decoded: .+ \\(-11005\\)\\.\n"},
        CodeCase{"AudioReadFails", truncated, nullptr, 0, Pass::Audio, -11006,
                 "The movie file could not be read: .+ \\(-11006\\)\\.\n", true},
        CodeCase{"VideoReadFails", truncated, nullptr, 0, Pass::Video, -11007,
                 "The movie file could not be read: .+ \\(-11007\\)\\.\n", true},
        CodeCase{"AudioReadFaults", withAudioAndVideo, avf::faultpoint::kCopyNextSampleBuffer, 3, Pass::Audio,
                 -11006, "The movie file could not be read: the operation could not be completed \\(-11006\\)\\.\n",
                 true},
        CodeCase{"VideoReadFaults", withAudioAndVideo, avf::faultpoint::kCopyNextSampleBuffer, 1, Pass::Video,
                 -11007, "The movie file could not be read: the operation could not be completed \\(-11007\\)\\.\n",
                 true}),
    [](const testing::TestParamInfo<CodeCase> &info) { return std::string(info.param.name); });

}  // namespace

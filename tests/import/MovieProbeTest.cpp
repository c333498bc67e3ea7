#include "import/MovieProbe.h"

#include "ImportTestMedia.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"
#include "support/WindowProgramFileNames.h"
#include "support/WithoutWaiting.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testmedia::AudioRecipe;
using testmedia::movieOf;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

struct ExpectedAudio {
    int channels;
    int sampleRate;
    const char *type;
};

struct ExpectedVideo {
    int width;
    int height;
    int frameRateNum;
    int frameRateDen;
    const char *type;
};

struct ProbeCase {
    const char *name;
    const char *fileName;
    MovieRecipe movie;
    // Applied to the written file, e.g. patching a sample description.
    std::function<testing::AssertionResult(const std::string &)> damage;
    int code;
    std::optional<ExpectedAudio> audio;
    std::optional<ExpectedVideo> video;
    double duration;  // checked only when the movie is accepted
};

std::function<testing::AssertionResult(const std::string &)> patchFourcc(const char *from, const char *to)
{
    return [from, to](const std::string &path) {
        const int changed = testmedia::patchSampleDescriptionFourcc(path, from, to);
        if (changed < 1)
            return testing::AssertionFailure() << "no '" << from << "' sample description in " << path;
        return testing::AssertionSuccess();
    };
}

const VideoRecipe kPng{"png", 64, 48, 25, 1, 10};
const AudioRecipe kPcmStereo{"pcm_s16le", 2, 48000, 1.0, 0.5, {}};

void PrintTo(const ProbeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProbeMovie : public testing::TestWithParam<ProbeCase> {
protected:
    static void SetUpTestSuite() { av_log_set_level(AV_LOG_QUIET); }
    TempDir dir;
};

TEST_P(ProbeMovie, RecordsTheMovieOrRejectsItWithItsCode)
{
    const ProbeCase &c = GetParam();
    const std::string path = dir.file(c.fileName);
    ASSERT_TRUE(testmedia::writeMovie(path, c.movie));
    if (c.damage) {
        ASSERT_TRUE(c.damage(path));
    }

    auto info = std::make_shared<ffmpegMovieInfo>();
    EXPECT_EQ(probeMovie(wxString::FromUTF8(path), info), c.code);

    EXPECT_EQ(info->path, wxString::FromUTF8(path));
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(info->size, static_cast<uint64_t>(status.st_size));

    if (c.audio) {
        ASSERT_EQ(info->audioTracks.size(), 1u);
        const AudioTrackInfo &track = info->audioTracks[0];
        EXPECT_EQ(track.channels, c.audio->channels);
        EXPECT_EQ(track.sampleRate, c.audio->sampleRate);
        EXPECT_EQ(track.name, "Audio Track 1");
        EXPECT_EQ(track.type, c.audio->type);
    } else {
        EXPECT_TRUE(info->audioTracks.empty());
    }
    if (c.video) {
        ASSERT_EQ(info->videoTracks.size(), 1u);
        const VideoTrackInfo &track = info->videoTracks[0];
        EXPECT_EQ(track.width, c.video->width);
        EXPECT_EQ(track.height, c.video->height);
        EXPECT_EQ(track.frameRateNum, c.video->frameRateNum);
        EXPECT_EQ(track.frameRateDen, c.video->frameRateDen);
        EXPECT_EQ(track.name, "Video Track 1");
        EXPECT_EQ(track.type, c.video->type);
    } else {
        EXPECT_TRUE(info->videoTracks.empty());
    }
    if (c.code == 0) {
        EXPECT_NEAR(info->duration, c.duration, 0.0015);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , ProbeMovie,
    testing::Values(
        ProbeCase{"MovWithPcmAudio", "a.mov", movieOf(kPng, kPcmStereo), nullptr, 0,
                  ExpectedAudio{2, 48000, "pcm_s16le"}, ExpectedVideo{64, 48, 25, 1, "png"}, 1.0},
        ProbeCase{"Mp4WithMonoAac", "b.mp4",
                  movieOf(VideoRecipe{"mpeg4", 96, 64, 24, 1, 12}, AudioRecipe{"aac", 1, 44100, 0.5, 0.5, {}}),
                  nullptr, 0, ExpectedAudio{1, 44100, "aac"}, ExpectedVideo{96, 64, 24, 1, "mpeg4"}, 0.5},
        ProbeCase{"MkvWithoutAudioAtNtscRate", "c.mkv", movieOf(VideoRecipe{"ffv1", 64, 48, 30000, 1001, 10}),
                  nullptr, 0, std::nullopt, ExpectedVideo{64, 48, 30000, 1001, "ffv1"}, 0.333},
        // The container's duration is the longest stream's: 2,500,000 microseconds.
        ProbeCase{"DurationOfTwoAndAHalfSeconds", "d.mov",
                  movieOf(kPng, AudioRecipe{"pcm_s16le", 2, 48000, 2.5, 0.5, {}}),
                  nullptr, 0, ExpectedAudio{2, 48000, "pcm_s16le"}, ExpectedVideo{64, 48, 25, 1, "png"}, 2.5},
        ProbeCase{"OnlyTheFirstOfTwoAudioStreams", "e.mkv",
                  MovieRecipe{kPng, {AudioRecipe{"pcm_s16le", 1, 22050, 1.0, 0.5, {}}, kPcmStereo}}, nullptr, 0,
                  ExpectedAudio{1, 22050, "pcm_s16le"}, ExpectedVideo{64, 48, 25, 1, "png"}, 1.0},
        ProbeCase{"WavIsAudioOnly", "f.wav", MovieRecipe{std::nullopt, {kPcmStereo}}, nullptr, kProbeNoVideoStream,
                  std::nullopt, std::nullopt, 0},
        ProbeCase{"MovWithAudioOnly", "g.mov", MovieRecipe{std::nullopt, {kPcmStereo}}, nullptr, kProbeNoVideoStream,
                  std::nullopt, std::nullopt, 0},
        // png pictures labelled AV1: FFmpeg's AV1 parsing rejects them while
        // it looks for the stream information.
        ProbeCase{"VideoDataNotWhatItsDescriptionSays", "h.mov", movieOf(kPng), patchFourcc("png ", "av01"),
                  kProbeNoStreamInfo, std::nullopt, std::nullopt, 0},
        ProbeCase{"UnknownAudioCodec", "i.mov", movieOf(kPng, kPcmStereo), patchFourcc("sowt", "zzzz"),
                  kProbeNoAudioDecoder, std::nullopt, std::nullopt, 0},
        // Only the first audio stream is judged, although the second one could be decoded.
        ProbeCase{"FirstOfTwoAudioStreamsUnknown", "j.mov",
                  MovieRecipe{kPng, {kPcmStereo, AudioRecipe{"aac", 2, 48000, 1.0, 0.5, {}}}},
                  patchFourcc("sowt", "zzzz"), kProbeNoAudioDecoder, std::nullopt, std::nullopt, 0},
        // ALAC without its configuration atom: the decoder refuses to open.
        ProbeCase{"AudioDecoderDoesNotOpen", "k.mov", movieOf(kPng, kPcmStereo), patchFourcc("sowt", "alac"),
                  kProbeAudioDecoderFailed, std::nullopt, std::nullopt, 0},
        // The audio is judged before the video decoder.
        ProbeCase{"AudioFailureComesBeforeVideoFailure", "l.mov", movieOf(kPng, kPcmStereo),
                  [](const std::string &path) {
                      const testing::AssertionResult audio = patchFourcc("sowt", "alac")(path);
                      return audio ? patchFourcc("png ", "zzzz")(path) : audio;
                  },
                  kProbeAudioDecoderFailed, std::nullopt, std::nullopt, 0},
        ProbeCase{"UnknownVideoCodecKeepsTheAudioTrack", "m.mov", movieOf(kPng, kPcmStereo),
                  patchFourcc("png ", "zzzz"), kProbeNoVideoDecoder, ExpectedAudio{2, 48000, "pcm_s16le"},
                  std::nullopt, 0},
        ProbeCase{"UnknownVideoCodecWithoutAudio", "n.mov", movieOf(kPng), patchFourcc("png ", "zzzz"),
                  kProbeNoVideoDecoder, std::nullopt, std::nullopt, 0},
        // VC-1 without its sequence header: the decoder refuses to open.
        ProbeCase{"VideoDecoderDoesNotOpen", "o.mov", movieOf(kPng, kPcmStereo), patchFourcc("png ", "vc-1"),
                  kProbeVideoDecoderFailed, ExpectedAudio{2, 48000, "pcm_s16le"}, std::nullopt, 0},
        ProbeCase{"TruncatedBeforeItsIndex", "p.mov", movieOf(kPng, kPcmStereo),
                  [](const std::string &path) -> testing::AssertionResult {
                      const std::string whole = path + ".whole";
                      if (std::rename(path.c_str(), whole.c_str()) != 0)
                          return testing::AssertionFailure() << "cannot rename " << path;
                      return testmedia::writeTruncatedCopy(whole, path, 2000);
                  },
                  kProbeOpenFailed, std::nullopt, std::nullopt, 0}),
    [](const testing::TestParamInfo<ProbeCase> &info) { return std::string(info.param.name); });
// clang-format on

class ProbeFile : public testing::Test {
protected:
    static void SetUpTestSuite() { av_log_set_level(AV_LOG_QUIET); }

    int probe(const std::string &path)
    {
        info = std::make_shared<ffmpegMovieInfo>();
        return probeMovie(wxString::FromUTF8(path), info);
    }

    // A file of `size` bytes that takes no room on disk.
    testing::AssertionResult writeSparseFile(const std::string &path, off_t size)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return testing::AssertionFailure() << "cannot create " << path;
        const bool sized = ::ftruncate(fd, size) == 0;
        ::close(fd);
        if (!sized)
            return testing::AssertionFailure() << "cannot size " << path;
        return testing::AssertionSuccess();
    }

    TempDir dir;
    std::shared_ptr<ffmpegMovieInfo> info;
};

TEST_F(ProbeFile, MissingFileAndFolderHaveNoSize)
{
    EXPECT_EQ(probe(dir.file("missing.mov")), kProbeNoFileSize);
    EXPECT_EQ(info->path, wxString::FromUTF8(dir.file("missing.mov")));
    EXPECT_EQ(probe(dir.path()), kProbeNoFileSize);
    EXPECT_TRUE(info->videoTracks.empty());
}

// A FIFO or a device is no movie file: refused at once, before anything
// waits on it. Opening a FIFO without a writer would wait for ever.
TEST_F(ProbeFile, FifoAndDeviceAreRefusedWithoutWaiting)
{
    const std::string fifo = dir.file("fifo.mov");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const std::optional<int> probed = resultWithoutWaiting([&] { return probe(path); }, fifo);
        if (!probed) {
            ADD_FAILURE() << "the probe waited on " << path;
            continue;
        }
        EXPECT_EQ(*probed, kProbeNoFileSize);
        EXPECT_TRUE(info->videoTracks.empty());
    }

    // A concatenation script naming the FIFO is no movie: it is not followed.
    const std::string script = dir.file("script.mov");
    {
        std::ofstream out(script);
        out << "ffconcat version 1.0\nfile fifo.mov\n";
    }
    const std::optional<int> probed = resultWithoutWaiting([&] { return probe(script); }, fifo);
    ASSERT_TRUE(probed.has_value()) << "the probe followed the script to the FIFO";
    EXPECT_EQ(*probed, kProbeOpenFailed);

    // Nor is a subtitle index (VobSub), whose subtitles are the file of its
    // name with the extension .sub: here a FIFO.
    const std::string subtitles = dir.file("subtitles.sub");
    ASSERT_EQ(::mkfifo(subtitles.c_str(), 0600), 0);
    const std::string subtitleIndex = dir.file("subtitles.idx");
    {
        std::ofstream out(subtitleIndex);
        out << "# VobSub index file, v7 (do not modify this line!)\nsize: 720x480\n"
               "id: en, index: 0\ntimestamp: 00:00:01:000, filepos: 000000000\n";
    }
    const std::optional<int> probedIndex = resultWithoutWaiting([&] { return probe(subtitleIndex); }, subtitles);
    ASSERT_TRUE(probedIndex.has_value()) << "the probe opened the subtitles beside the index";
    EXPECT_EQ(*probedIndex, kProbeOpenFailed);
}

TEST_F(ProbeFile, FilesFFmpegCannotOpen)
{
    ASSERT_TRUE(testmedia::writeGarbageFile(dir.file("garbage.mov"), 10000));
    EXPECT_EQ(probe(dir.file("garbage.mov")), kProbeOpenFailed);
    EXPECT_EQ(info->size, 10000u);

    ASSERT_TRUE(writeSparseFile(dir.file("empty.mov"), 0));
    EXPECT_EQ(probe(dir.file("empty.mov")), kProbeOpenFailed);
    EXPECT_EQ(info->size, 0u);
}

// Names that are not UTF-8 (an old archive's Latin-1, bytes that no text
// starts with) are the file system's own bytes, as the window program lists
// them. A NUL inside a path names no file, though the name before it is a
// movie.
TEST_F(ProbeFile, MovieIsFoundByTheBytesOfItsName)
{
    const WindowProgramFileNames fileNames;
    for (const std::string name : {"lat\xE9in1.mov", "\xFF\xFE.mov"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        ASSERT_TRUE(testmedia::writeMovie(path, movieOf(kPng)));
        struct stat written;
        ASSERT_EQ(::stat(path.c_str(), &written), 0);
        const wxString held = fileNames.name(path);
        info = std::make_shared<ffmpegMovieInfo>();
        EXPECT_EQ(probeMovie(held, info), 0);
        EXPECT_EQ(info->path, held);
        EXPECT_EQ(info->size, static_cast<uint64_t>(written.st_size));
        EXPECT_EQ(info->videoTracks.size(), 1u);

        info = std::make_shared<ffmpegMovieInfo>();
        EXPECT_EQ(probeMovie(held + wxUniChar(0) + "junk", info), kProbeNoFileSize);
        EXPECT_TRUE(info->videoTracks.empty());
    }
}

// The toolkit's "no size" value is 4,294,967,295, the size of a real movie
// too: such a file is read like any other.
TEST_F(ProbeFile, FileOfExactly4294967295BytesIsExamined)
{
    for (const off_t size : {off_t(4294967295), off_t(4294967296)}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(writeSparseFile(dir.file("big.mov"), size));
        EXPECT_EQ(probe(dir.file("big.mov")), kProbeOpenFailed);
        EXPECT_EQ(info->size, uint64_t(size));
    }
}

// A relative name such as "concat:a.mov" would make FFmpeg read a.mov through
// its concat protocol. Only plain local files are opened.
TEST_F(ProbeFile, OpensLocalFilesOnly)
{
    ASSERT_TRUE(testmedia::writeMovie(dir.file("a.mov"), movieOf(kPng)));
    ASSERT_TRUE(testmedia::writeGarbageFile(dir.file("concat:a.mov"), 1000));

    char *previous = getcwd(nullptr, 0);
    ASSERT_NE(previous, nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const int viaConcat = probe("concat:a.mov");
    const int plain = probe("a.mov");
    EXPECT_EQ(chdir(previous), 0);
    free(previous);

    EXPECT_EQ(viaConcat, kProbeOpenFailed);
    EXPECT_EQ(plain, 0);
}

// FFmpeg's base rate of the stream, the rate its time stamps step by.
AVRational baseFrameRate(const std::string &path)
{
    AVFormatContext *input = nullptr;
    AVRational rate{0, 0};
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return rate;
    if (avformat_find_stream_info(input, nullptr) >= 0 && input->nb_streams > 0)
        rate = input->streams[0]->r_frame_rate;
    avformat_close_input(&input);
    return rate;
}

// A movie whose frames last unequally: its frame rate is the average, frames
// over time, not the base rate of its time stamps (60/1 in both).
TEST_F(ProbeFile, TheFrameRateIsTheAverageOfAMovieWhoseFramesLastUnequally)
{
    struct Case {
        const char *file;
        std::vector<int64_t> pattern;  // lengths of successive frames, in 1/60 s, repeated
        AVRational average;
    };
    const Case cases[] = {
        // 30 frames over 45/60 s.
        {"alternating.mp4", {2, 1}, {40, 1}},
        // 30 frames over 39/60 s: the last frame lasts 1/60 s.
        {"uneven.mov", {1, 1, 2}, {600, 13}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<importmedia::PngFrame> frames;
        int64_t pts = 0;
        for (int i = 0; i < 30; ++i) {
            frames.push_back({16, 8, pts, i});
            pts += c.pattern[size_t(i) % c.pattern.size()];
        }
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(importmedia::writePngFrames(path, frames, 1, 60));
        const AVRational base = baseFrameRate(path);
        ASSERT_EQ(av_cmp_q(base, AVRational{60, 1}), 0) << base.num << "/" << base.den;

        ASSERT_EQ(probe(path), 0);
        ASSERT_EQ(info->videoTracks.size(), 1u);
        EXPECT_EQ(info->videoTracks[0].frameRateNum, c.average.num);
        EXPECT_EQ(info->videoTracks[0].frameRateDen, c.average.den);
    }
}

TEST(LibavcodecVersion, IsTheBuiltAgainstVersionAsMajorMinorMicro)
{
    const unsigned version = avcodec_version();  // the same library at run time on this system
    const wxString expected =
        wxString::Format("%u.%u.%u", AV_VERSION_MAJOR(version), AV_VERSION_MINOR(version), AV_VERSION_MICRO(version));
    EXPECT_EQ(getLibavcodecVersion(), expected);
}

}  // namespace

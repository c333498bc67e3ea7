// Real movies through either importer and the whole engine: the Tolv file
// holds every frame of the source at increasing times and audio as long as
// the source's audio time line, and a movie cut off in the middle fails.
#include "engine/Transcoder.h"

#include "app/AppController.h"
#include "import/MovieProbe.h"
#include "support/ImporterKinds.h"
#include "support/LinePattern.h"
#include "support/MovieFixture.h"
#include "support/OddTimeMovies.h"
#include "support/RecordingEventHandler.h"
#include "support/TestMedia.h"
#include "support/TolvReader.h"
#include "support/VorbisDecode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testmedia;

constexpr int kRate = 48000;

template <typename Importer>
class TranscoderImportTest : public MovieFixture {
protected:
    void SetUp() override
    {
        MovieFixture::SetUp();
        getAppController().showOriginalFrame = true;
        getAppController().showCompressedFrame = true;
    }

    // Probes the movie, then opens and runs a Transcoder on it with the
    // importer; the result of open() when it fails, else of run().
    int transcode(const std::string &moviePath)
    {
        auto info = std::make_shared<ffmpegMovieInfo>();
        EXPECT_EQ(probeMovie(wxString::FromUTF8(moviePath), info), 0);
        if (info->videoTracks.empty())
            return -1;
        auto options = std::make_shared<encodeOptions>();
        options->path = wxString::FromUTF8(output);
        options->channels = 2;
        options->sampleRate = kRate;
        options->audioQuality = 0.3f;
        options->bitrate = 1000;
        options->quality = 0;
        options->rescaleAlg = 1;
        options->rescaleWidth = info->videoTracks[0].width;
        options->rescaleHeight = info->videoTracks[0].height;
        Transcoder transcoder(std::make_shared<typename Importer::Type>(&workerHandler), events, &span, stop);
        const int opened = transcoder.open(info, options);
        return opened != 0 ? opened : transcoder.run();
    }

    std::string cutOff(const std::string &name, const MovieRecipe &recipe, int percentKept)
    {
        const std::string whole = movie("whole-" + name, recipe);
        const std::string cut = dir.file(name);
        EXPECT_TRUE(testmedia::writeTruncatedCopy(whole, cut, std::filesystem::file_size(whole) * percentKept / 100));
        return cut;
    }

    testing::AssertionResult errorLines(const std::vector<std::string> &patterns) const
    {
        const std::vector<std::string> lines = events->texts(EVT_LOG_ERROR);
        if (lines.size() != patterns.size())
            return testing::AssertionFailure() << lines.size() << " error lines";
        for (size_t i = 0; i < lines.size(); ++i)
            if (!matchesLinePattern(lines[i], patterns[i]))
                return testing::AssertionFailure() << "line " << i << ": " << lines[i];
        return testing::AssertionSuccess();
    }

    std::string output = dir.file("movie.tvc");
    std::shared_ptr<RecordingEventHandler> events = std::make_shared<RecordingEventHandler>();
    std::shared_ptr<EventHandler> workerHandler = events;
    ProgressSpan span{0.0, 50.0, 0.5};
    std::atomic<bool> stop{false};
};

TYPED_TEST_SUITE(TranscoderImportTest, ImporterTypes, ImporterNames);

struct SourceCase {
    const char *file;
    MovieRecipe recipe;
    size_t frames;
    double audioSeconds;  // the source's audio time line
};

TYPED_TEST(TranscoderImportTest, TheMovieFileHoldsEveryFrameAndTheWholeAudioTimeLine)
{
    const std::vector<SourceCase> cases = {
        {"vp9.mkv", movieOf({"libvpx-vp9", 64, 48, 30000, 1001, 90, 0}, AudioRecipe{"libopus", 2, kRate, 3.0, 0.5, {}}),
         90, 3.0},
        {"late.mov", movieOf({"png", 64, 48, 30, 1, 90, 0}, AudioRecipe{"pcm_s16le", 2, kRate, 2.0, 0.5, {}, 1.0}), 90,
         3.0},
        {"240.mov", movieOf({"png", 32, 24, 240, 1, 480, 0}, AudioRecipe{"pcm_s16le", 2, kRate, 2.0, 0.5, {}}), 480,
         2.0},
        {"h264.mp4", movieOf({"libx264", 64, 48, 25, 1, 50, 0}, AudioRecipe{"aac", 2, kRate, 2.0, 0.5, {}}), 50, 2.0},
    };
    for (const SourceCase &c : cases) {
        SCOPED_TRACE(c.file);
        this->events->posted.clear();
        ASSERT_EQ(this->transcode(this->movie(c.file, c.recipe)), 0);
        EXPECT_TRUE(this->events->texts(EVT_LOG_ERROR).empty());

        TolvReader reader;
        ASSERT_TRUE(reader.load(this->output)) << reader.error();
        std::vector<I420Picture> pictures;
        ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
        EXPECT_EQ(pictures.size(), c.frames);
        ASSERT_EQ(reader.audioTracks().size(), 1u);
        VorbisAudio audio;
        std::string error;
        ASSERT_TRUE(decodeVorbis(reader.audioTracks()[0].data, audio, error)) << error;
        EXPECT_NEAR(double(audio.frames()) / kRate, c.audioSeconds, 0.1);
    }
}

// Times that jump back, repeat, or start before 0: the file holds every
// frame, at packet times that start at 0 or later and keep increasing, and
// the whole sound.
TYPED_TEST(TranscoderImportTest, OddTimesGiveEveryFrameAtIncreasingPacketTimes)
{
    for (const oddtimes::OddTimeMovie &m : oddtimes::movies()) {
        SCOPED_TRACE(m.file);
        this->events->posted.clear();
        const std::string path = this->dir.file(m.file);
        ASSERT_TRUE(oddtimes::write(m, path));
        ASSERT_EQ(this->transcode(path), 0);
        EXPECT_TRUE(this->events->texts(EVT_LOG_ERROR).empty());

        TolvReader reader;
        ASSERT_TRUE(reader.load(this->output)) << reader.error();
        const std::vector<TolvPacket> &packets = reader.packets();
        ASSERT_EQ(packets.size(), m.frameTimes.size());
        EXPECT_GE(packets[0].pts, 0);
        for (size_t i = 1; i < packets.size(); ++i)
            EXPECT_GT(packets[i].pts, packets[i - 1].pts) << "packet " << i;
        ASSERT_EQ(reader.audioTracks().size(), 1u);
        VorbisAudio audio;
        std::string error;
        ASSERT_TRUE(decodeVorbis(reader.audioTracks()[0].data, audio, error)) << error;
        EXPECT_NEAR(double(audio.frames()) / kRate, m.recipe.audio[0].seconds, 0.05);
    }
}

// The audio pass fails first when the movie has audio; a video-only movie
// fails in the video pass.
TYPED_TEST(TranscoderImportTest, AMovieCutOffInTheMiddleFails)
{
    MovieRecipe withSound = movieOf({"png", 64, 48, 25, 1, 100, 0}, AudioRecipe{"pcm_s16le", 2, kRate, 4.0, 0.5, {}});
    withSound.indexFirst = true;
    ASSERT_EQ(this->transcode(this->cutOff("cut.mov", withSound, 60)), Transcoder::kDecodeAudioFailed);
    EXPECT_TRUE(this->errorLines({TypeParam::kAudioReadLine, "Couldn't decompress audio (-10005).\n"}));

    this->events->posted.clear();
    MovieRecipe silent = movieOf({"png", 64, 48, 25, 1, 100, 0});
    silent.indexFirst = true;
    ASSERT_EQ(this->transcode(this->cutOff("cut.mp4", silent, 60)), Transcoder::kDecodeVideoFailed);
    EXPECT_TRUE(this->errorLines({TypeParam::kVideoReadLine, "Couldn't decode video (-10008).\n"}));

    this->events->posted.clear();
    const MovieRecipe matroska =
        movieOf({"png", 64, 48, 25, 1, 100, 0}, AudioRecipe{"pcm_s16le", 2, kRate, 4.0, 0.5, {}});
    ASSERT_EQ(this->transcode(this->cutOff("cut.mkv", matroska, 50)), Transcoder::kDecodeAudioFailed);
    EXPECT_TRUE(this->errorLines({TypeParam::kAudioReadLine, "Couldn't decompress audio (-10005).\n"}));
}

}  // namespace

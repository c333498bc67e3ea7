// Real movies through either importer and the whole engine: the Tolv file
// holds every frame of the source at the importer's time, times that
// increase, and audio as long as the source's audio time line, and a movie
// cut off in the middle fails.
#include "engine/Transcoder.h"

#include "import/DecoderListener.h"
#include "import/MovieProbe.h"
#include "support/ChosenThreads.h"
#include "support/ImporterKinds.h"
#include "support/MovieFixture.h"
#include "support/OddTimeMovies.h"
#include "support/RecordingEventHandler.h"
#include "support/StandardErrorPipe.h"
#include "support/TestMedia.h"
#include "support/TestSessionWindow.h"
#include "support/TolvReader.h"
#include "support/VorbisDecode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace testmedia;

constexpr int kRate = 48000;

template <typename Importer>
class TranscoderImportTest : public MovieFixture {
protected:
    void TearDown() override
    {
        ffmpeg::forgetThreadBudget();
        MovieFixture::TearDown();
    }

    // Probes the movie, then opens and runs a Transcoder on it with the
    // importer, or with `decoder` when given; the result of open() when it
    // fails, else of run(). `adjust` changes the new job's options.
    int transcode(const std::string &moviePath, std::shared_ptr<Decoder> decoder = nullptr,
                  const std::function<void(encodeOptions &)> &adjust = nullptr)
    {
        auto info = std::make_shared<ffmpegMovieInfo>();
        EXPECT_EQ(probeMovie(wxString::FromUTF8(moviePath), info), 0);
        probed = *info;
        if (info->videoTracks.empty())
            return -1;
        auto options = std::make_shared<encodeOptions>();
        options->path = wxString::FromUTF8(output);
        options->channels = 2;
        options->sampleRate = kRate;
        options->audioQuality = 0.3f;
        options->bitrate = 1000;
        options->quality = quality;
        options->rescaleAlg = 1;
        options->rescaleWidth = info->videoTracks[0].width;
        options->rescaleHeight = info->videoTracks[0].height;
        if (adjust)
            adjust(*options);
        if (!decoder)
            decoder = std::make_shared<typename Importer::Type>(&workerHandler);
        Transcoder transcoder(decoder, events, &span, stop);
        const int opened = transcoder.open(info, options);
        return opened != 0 ? opened : transcoder.run();
    }

    std::string output = dir.file("movie.tvc");
    ffmpegMovieInfo probed;  // of the movie transcoded last
    int quality = 1;         // good quality: libvpx's output depends on the pictures alone
    std::shared_ptr<RecordingEventHandler> events = std::make_shared<RecordingEventHandler>();
    std::shared_ptr<EventHandler> workerHandler = events;
    ProgressSpan span{0.0, 50.0, 0.5};
    std::atomic<bool> stop{false};
    TestSessionWindow window;  // both previews on, no panes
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
        // The muxer put the first picture 7 ms after the first sound, less
        // than a frame: no importer gives a picture before it.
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

// Stands between the Transcoder and a real importer, and keeps the time of
// every frame the importer delivers.
class FrameTimeRecorder : public Decoder, public DecoderListener {
public:
    FrameTimeRecorder(std::unique_ptr<Decoder> importer, std::shared_ptr<EventHandler> *eventHandler)
        : Decoder(eventHandler), importer(std::move(importer))
    {
        this->importer->listener = this;
    }

    int open(const wxString &path, int channels, int sampleRate) override
    {
        return importer->open(path, channels, sampleRate);
    }
    void close() override { importer->close(); }
    int decodeAudio(int trackIndex, const std::atomic<bool> &cancel) override
    {
        return importer->decodeAudio(trackIndex, cancel);
    }
    int decodeVideo(const std::atomic<bool> &cancel) override { return importer->decodeVideo(cancel); }
    bool hasAudio() override { return importer->hasAudio(); }
    double videoFrameRate() override { return importer->videoFrameRate(); }

    void onAudio(const AudioChunk *chunk) override
    {
        if (listener)
            listener->onAudio(chunk);
    }
    void onVideoFrame(const uint8_t *rgb24, int width, int height, int stride, int64_t time) override
    {
        times.push_back(time);
        if (listener)
            listener->onVideoFrame(rgb24, width, height, stride, time);
    }

    std::vector<int64_t> times;

private:
    std::unique_ptr<Decoder> importer;
};

// Each packet of the file carries the time the importer gave its frame, to
// the tick, whether the encode runs beside the worker or frame by frame, and
// also where the codec's time base (1/30 for 30000/1001) can't hold the
// frames' times.
TYPED_TEST(TranscoderImportTest, EachPacketCarriesItsFramesTimeFromTheImporter)
{
    const std::vector<std::pair<const char *, MovieRecipe>> movies = {
        {"ntsc.mov", movieOf({"png", 64, 48, 30000, 1001, 60, 0}, AudioRecipe{"pcm_s16le", 2, kRate, 2.0, 0.5, {}})},
        {"ntsc.mkv", movieOf({"ffv1", 64, 48, 30000, 1001, 60, 0})},
        {"pal.mp4", movieOf({"libx264", 64, 48, 25, 1, 50, 0}, AudioRecipe{"aac", 2, kRate, 2.0, 0.5, {}})},
    };
    for (const auto &[file, recipe] : movies) {
        const std::string path = this->movie(file, recipe);
        for (const bool encodeAside : {false, true}) {
            SCOPED_TRACE(testing::Message() << file << (encodeAside ? ", encoded aside" : ", frame by frame"));
            chooseVideoPass(encodeAside, encodeAside ? 3 : 1);
            this->events->posted.clear();
            auto recorder = std::make_shared<FrameTimeRecorder>(
                std::make_unique<typename TypeParam::Type>(&this->workerHandler), &this->workerHandler);
            ASSERT_EQ(this->transcode(path, recorder), 0);
            EXPECT_TRUE(this->events->texts(EVT_LOG_ERROR).empty());
            ASSERT_EQ(recorder->times.size(), size_t(recipe.video->frames));

            TolvReader reader;
            ASSERT_TRUE(reader.load(this->output)) << reader.error();
            const std::vector<TolvPacket> &packets = reader.packets();
            ASSERT_EQ(packets.size(), recorder->times.size());
            for (size_t i = 0; i < packets.size(); ++i)
                ASSERT_EQ(packets[i].pts, recorder->times[i]) << "packet " << i;
        }
    }
}

// Times that jump back, repeat, or start before 0: the file holds every
// frame, at packet times that start at 0 or later and keep increasing, and
// the whole sound. The transport stream's video starts less than a frame
// after its sound: no picture comes before its first frame.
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
    ASSERT_EQ(this->transcode(this->cutOff("cut.mov", withSound, 60)), Transcoder::kDecodeAudioFailedLine.code);
    EXPECT_THAT(this->events->texts(EVT_LOG_ERROR),
                testing::ElementsAre(TypeParam::kAudioReadLine, "Couldn't decompress audio (-10005).\n"));

    this->events->posted.clear();
    MovieRecipe silent = movieOf({"png", 64, 48, 25, 1, 100, 0});
    silent.indexFirst = true;
    ASSERT_EQ(this->transcode(this->cutOff("cut.mp4", silent, 60)), Transcoder::kDecodeVideoFailedLine.code);
    EXPECT_THAT(this->events->texts(EVT_LOG_ERROR),
                testing::ElementsAre(TypeParam::kVideoReadLine, "Couldn't decode video (-10008).\n"));

    this->events->posted.clear();
    const MovieRecipe matroska =
        movieOf({"png", 64, 48, 25, 1, 100, 0}, AudioRecipe{"pcm_s16le", 2, kRate, 4.0, 0.5, {}});
    ASSERT_EQ(this->transcode(this->cutOff("cut.mkv", matroska, 50)), Transcoder::kDecodeAudioFailedLine.code);
    EXPECT_THAT(this->events->texts(EVT_LOG_ERROR),
                testing::ElementsAre(TypeParam::kAudioReadLine, "Couldn't decompress audio (-10005).\n"));
}

// A movie whose video track holds no frame, its audio whole, is encoded: the
// file holds its headers, the audio and the end record, and no packet. (The
// QuickTime importer gives the picture at time 0 all the same: a black one.)
TYPED_TEST(TranscoderImportTest, AMovieWhoseVideoHoldsNoFrameIsEncoded)
{
    const std::string path = this->movie("empty.mkv", movieOf({"png", 64, 48, 25, 1, 0, 0}, AudioRecipe{}));
    ASSERT_EQ(this->transcode(path), 0);
    EXPECT_TRUE(this->events->texts(EVT_LOG_ERROR).empty());

    TolvReader reader;
    ASSERT_TRUE(reader.load(this->output)) << reader.error();
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.trailingBytes(), 0u);
    EXPECT_EQ(reader.header().audioTrackCount, 1u);
    EXPECT_EQ(reader.header().videoTrackCount, 1u);
    if (TypeParam::kFirstFrameAtZero) {
        EXPECT_EQ(reader.packets().size(), 1u);
    } else {
        EXPECT_EQ(reader.header().maxPacketSize, 0u);
        EXPECT_TRUE(reader.packets().empty());
    }
    VorbisAudio audio;
    std::string error;
    ASSERT_EQ(reader.audioTracks().size(), 1u);
    ASSERT_TRUE(decodeVorbis(reader.audioTracks()[0].data, audio, error)) << error;
    EXPECT_NEAR(double(audio.frames()) / kRate, 1.0, 0.05);
}

// FFmpeg tells no average frame rate of some movies: MPEG-4 video in NUT, as
// FFmpeg itself writes it, and a 1000-fps Matroska file. The probe records
// 0/0; the encode takes the time base of the movie's own rate, and every
// frame comes out at its time.
TYPED_TEST(TranscoderImportTest, AMovieWithoutAnAverageFrameRateIsEncodedAtItsOwnRate)
{
    const struct {
        const char *file;
        MovieRecipe recipe;
        int32_t timeBaseDen;
    } cases[] = {
        {"pal.nut", movieOf({"mpeg4", 64, 48, 25, 1, 25, 0}), 25},
        {"fast.mkv", movieOf({"png", 64, 48, 1000, 1, 30, 0}), 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        this->events->posted.clear();
        ASSERT_EQ(this->transcode(this->movie(c.file, c.recipe)), 0);
        EXPECT_TRUE(this->events->texts(EVT_LOG_ERROR).empty());
        ASSERT_EQ(this->probed.videoTracks.size(), 1u);
        EXPECT_EQ(this->probed.videoTracks[0].frameRateNum, 0);
        EXPECT_EQ(this->probed.videoTracks[0].frameRateDen, 0);

        TolvReader reader;
        ASSERT_TRUE(reader.load(this->output)) << reader.error();
        EXPECT_EQ(reader.header().timeBaseNum, 1);
        EXPECT_EQ(reader.header().timeBaseDen, c.timeBaseDen);
        EXPECT_EQ(reader.header().frameRateDen, 0);  // as the probe recorded it
        const std::vector<TolvPacket> &packets = reader.packets();
        ASSERT_EQ(packets.size(), size_t(c.recipe.video->frames));
        for (size_t i = 0; i < packets.size(); ++i)
            EXPECT_EQ(packets[i].pts, int64_t(i) * TOLV_TICKS_PER_SECOND / c.timeBaseDen) << "packet " << i;
        std::vector<I420Picture> pictures;
        ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
        EXPECT_EQ(pictures.size(), packets.size());
    }
}

// What the codec can't take fails the movie with the codec's line, once the
// importer has opened it: a picture wider than the encoder takes unless it
// is rescaled, a frame rate that rounds to 0. Nothing is written.
TYPED_TEST(TranscoderImportTest, AMovieTheCodecCannotTakeFailsWithTheCodecsLine)
{
    const struct {
        const char *file;
        MovieRecipe recipe;
    } cases[] = {
        {"wide.mov", movieOf({"png", TOLV_MAX_FRAME_SIDE + 1, 2, 25, 1, 2, 0})},
        {"slow.mov", movieOf({"png", 64, 48, 2, 5, 3, 0})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        this->events->posted.clear();
        const std::string path = this->movie(c.file, c.recipe);
        StandardErrorPipe standardError;
        EXPECT_EQ(this->transcode(path), Transcoder::kOpenEncoderFailedLine.code);
        EXPECT_EQ(standardError.release(), "Tolv error: tolv_encoder_create() : Couldn't initialise encoder.\n");
        EXPECT_EQ(this->events->texts(EVT_LOG_ERROR),
                  (std::vector<std::string>{"Couldn't create tolv compressor (-21002).\n",
                                            "Couldn't open Tolv encoder (-10002).\n"}));
        EXPECT_FALSE(std::filesystem::exists(this->output));
    }
}

// A picture wider than the encoder takes, rescaled into its range, is encoded.
TYPED_TEST(TranscoderImportTest, AWidePictureRescaledIsEncoded)
{
    const std::string path = this->movie("wide.mov", movieOf({"png", TOLV_MAX_FRAME_SIDE + 1, 2, 25, 1, 2, 0}));
    ASSERT_EQ(this->transcode(path, nullptr,
                              [](encodeOptions &options) {
                                  options.rescale = true;
                                  options.rescaleWidth = 640;
                                  options.rescaleHeight = 360;
                              }),
              0);
    EXPECT_TRUE(this->events->texts(EVT_LOG_ERROR).empty());
    TolvReader reader;
    ASSERT_TRUE(reader.load(this->output)) << reader.error();
    EXPECT_EQ(reader.header().width, 640);
    EXPECT_EQ(reader.header().height, 360);
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    EXPECT_EQ(pictures.size(), 2u);
}

}  // namespace

// The media generator itself: every other test trusts that a file holds what
// its recipe asked for, so check that here against FFmpeg's own reading.
#include "support/TestMedia.h"
#include "platform/ffmpeg/FFmpegPointers.h"
#include "support/MovieFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

using namespace testmedia;

namespace {

// Filled by probe: the format fields come from each stream's codec parameters and disposition, and
// pts from the packet loop that follows.
struct ProbedStream {
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVCodecID codec = AV_CODEC_ID_NONE;
    bool attachedPicture = false;
    bool markedDefault = false;
    int width = 0, height = 0;
    int channels = 0, sampleRate = 0;
    AVRational timeBase{0, 1};
    std::vector<int64_t> pts;  // of every packet, in timeBase
};

// Opens the file as the importers will and lists its streams and packet times.
bool probe(const std::string &path, std::vector<ProbedStream> &streams)
{
    // On failure FFmpeg frees the context and nulls the pointer, so it goes into the owning
    // pointer only after success.
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return false;
    const ffmpeg::FormatContextPtr format(opened);
    // If stream info fails, ok is false, both loops are skipped and streams stays as passed, so a
    // file that does not open as a movie gives false.
    bool ok = avformat_find_stream_info(format.get(), nullptr) >= 0;
    for (unsigned i = 0; ok && i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        ProbedStream probed;
        probed.type = stream->codecpar->codec_type;
        probed.codec = stream->codecpar->codec_id;
        probed.attachedPicture = stream->disposition & AV_DISPOSITION_ATTACHED_PIC;
        probed.markedDefault = stream->disposition & AV_DISPOSITION_DEFAULT;
        probed.width = stream->codecpar->width;
        probed.height = stream->codecpar->height;
        probed.channels = stream->codecpar->ch_layout.nb_channels;
        probed.sampleRate = stream->codecpar->sample_rate;
        probed.timeBase = stream->time_base;
        streams.push_back(probed);
    }
    const ffmpeg::PacketPtr packet(av_packet_alloc());
    // Indexing streams by packet->stream_index matches only when the caller passes an empty
    // vector, which is why a reused vector is cleared first.
    while (ok && av_read_frame(format.get(), packet.get()) >= 0) {
        // Attached-picture packets are left out, so a cover-art stream has an empty pts and the
        // counts cover timed frames only.
        if (!(format->streams[packet->stream_index]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            streams[packet->stream_index].pts.push_back(packet->pts);
        av_packet_unref(packet.get());
    }
    return ok;
}

// Decodes the video frames of the first video stream into ARGB.
std::vector<std::vector<uint8_t>> decodeArgb(const std::string &path, int &width, int &height)
{
    // Stays empty if the file does not open, so the size check on the result fails cleanly.
    std::vector<std::vector<uint8_t>> pictures;
    AVFormatContext *opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return pictures;
    const ffmpeg::FormatContextPtr format(opened);
    avformat_find_stream_info(format.get(), nullptr);
    // Takes the video stream FFmpeg ranks best; the tests here write a single video stream.
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec *codec = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    const ffmpeg::CodecContextPtr decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), format->streams[index]->codecpar);
    avcodec_open2(decoder.get(), codec, nullptr);
    const ffmpeg::PacketPtr packet(av_packet_alloc());
    const ffmpeg::FramePtr frame(av_frame_alloc());
    // Takes every frame the decoder holds ready. The caller's width and height end as those of the
    // last frame, which the tests compare with the recipe.
    auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            width = frame->width;
            height = frame->height;
            // Four bytes per pixel with no row padding; for example, 33 × 17 gives 2244 bytes.
            const size_t size = static_cast<size_t>(4) * width * height;
            // libswscale's unscaled conversion writes past the last pixel it makes.
            const size_t tailRoom = 64;
            // The buffer is given the tail room for the conversion, then cut back to the exact
            // size, so each picture is width × height × 4 bytes.
            std::vector<uint8_t> argb(size + tailRoom);
            // A conversion context is made per frame because the size and pixel format are read
            // from each frame.
            const ffmpeg::SwsPtr sws(sws_getContext(width, height, static_cast<AVPixelFormat>(frame->format), width,
                                                    height, AV_PIX_FMT_ARGB, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr,
                                                    nullptr, nullptr));
            uint8_t *planes[4] = {argb.data()};
            // Rows are packed at 4 × width, the same stride the callers pass to argbPsnr.
            int strides[4] = {4 * width};
            sws_scale(sws.get(), frame->data, frame->linesize, 0, height, planes, strides);
            argb.resize(size);
            pictures.push_back(std::move(argb));
        }
    };
    // Only the chosen stream's packets reach the decoder, and it is drained after each one, so the
    // frames it has ready are taken before the next packet is sent.
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(decoder.get(), packet.get());
            drain();
        }
        av_packet_unref(packet.get());
    }
    // A null packet puts the decoder into draining mode, which releases any frames it still holds
    // back; without this, codecs with delay would return fewer than the six frames.
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    return pictures;
}

class TestMediaTest : public MovieFixture {};

// codec is the encoder name handed to the recipe, and id is the codec probe must then report.
struct EncodedVideoCase {
    const char *file;
    const char *codec;
    AVCodecID id;
    int width, height, rateNum, rateDen;
    double minPsnr;  // infinity: must come back exact
};

class GeneratedVideo : public TestMediaTest, public testing::WithParamInterface<EncodedVideoCase> {};

TEST_P(GeneratedVideo, DecodesToThePatternOfEachFrame)
{
    const EncodedVideoCase &c = GetParam();
    MovieRecipe recipe;
    // Six frames starting at frame 0, the count the pts and picture checks below expect.
    recipe.video = VideoRecipe{c.codec, c.width, c.height, c.rateNum, c.rateDen, 6, 0};
    const std::string path = dir.file(c.file);
    ASSERT_TRUE(writeMovie(path, recipe));

    std::vector<ProbedStream> streams;
    ASSERT_TRUE(probe(path, streams));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].codec, c.id);
    EXPECT_EQ(streams[0].width, c.width);
    EXPECT_EQ(streams[0].height, c.height);
    // One packet per frame, with no extra or dropped packets from the muxer.
    ASSERT_EQ(streams[0].pts.size(), 6u);

    int width = 0, height = 0;
    const auto pictures = decodeArgb(path, width, height);
    ASSERT_EQ(pictures.size(), 6u);
    ASSERT_EQ(width, c.width);
    ASSERT_EQ(height, c.height);
    for (size_t n = 0; n < pictures.size(); ++n) {
        // Frame n is compared with the pattern for index n, so frames that were swapped or
        // repeated would fail here.
        const double psnr = argbPsnr(pictures[n].data(), 4 * width, width, height, static_cast<int64_t>(n));
        EXPECT_GE(psnr, c.minPsnr) << "frame " << n;
        // From the second frame on, each picture is also checked against the previous frame's
        // pattern, which must score low.
        if (n > 0) {
            // Neighbouring frames must differ clearly, or a test could not tell them apart.
            EXPECT_LT(argbPsnr(pictures[n].data(), 4 * width, width, height, static_cast<int64_t>(n - 1)), 24.0);
        }
    }
}

// As a minimum PSNR, this passes only when argbPsnr returns infinity, meaning every pixel matched.
constexpr double kLossless = std::numeric_limits<double>::infinity();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codecs, GeneratedVideo,
    testing::Values(EncodedVideoCase{"png.mov", "png", AV_CODEC_ID_PNG, 33, 17, 25, 1, kLossless},
                    EncodedVideoCase{"qtrle.mov", "qtrle", AV_CODEC_ID_QTRLE, 64, 48, 30000, 1001, kLossless},
                    EncodedVideoCase{"ffv1.mkv", "ffv1", AV_CODEC_ID_FFV1, 31, 23, 60, 1, kLossless},
                    EncodedVideoCase{"png.avi", "png", AV_CODEC_ID_PNG, 16, 16, 25, 1, kLossless},
                    EncodedVideoCase{"mjpeg.mov", "mjpeg", AV_CODEC_ID_MJPEG, 64, 48, 25, 1, 38.0},
                    EncodedVideoCase{"odd-mjpeg.mov", "mjpeg", AV_CODEC_ID_MJPEG, 65, 49, 25, 1, 28.0},
                    EncodedVideoCase{"mpeg4.mp4", "mpeg4", AV_CODEC_ID_MPEG4, 128, 96, 30000, 1001, 36.0},
                    EncodedVideoCase{"h264.mp4", "libx264", AV_CODEC_ID_H264, 96, 64, 25, 1, 38.0}),
    [](const testing::TestParamInfo<EncodedVideoCase> &info) {
        // Test names allow only letters, digits and underscores, so "odd-mjpeg.mov" becomes
        // "odd_mjpeg_mov".
        std::string name = info.param.file;
        for (char &c : name)
            if (c == '.' || c == '-')
                c = '_';
        return name;
    });
// clang-format on

TEST_F(TestMediaTest, MovWithTrackTimescaleAndLateFirstFrameKeepsItsTimes)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 32, 24, 30, 1, 4, 3};
    // The track is written with 600 ticks per second, in place of the muxer's own choice.
    recipe.videoTrackTimescale = 600;
    const std::string path = dir.file("late.mov");
    ASSERT_TRUE(writeMovie(path, recipe));

    std::vector<ProbedStream> streams;
    ASSERT_TRUE(probe(path, streams));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].timeBase.num, 1);
    EXPECT_EQ(streams[0].timeBase.den, 600);
    // At 30 frames per second, 1/600 gives 20 ticks per frame. The first frame comes at frame 3,
    // so it is at 60, and the rest follow at 80, 100 and 120.
    EXPECT_EQ(streams[0].pts, (std::vector<int64_t>{60, 80, 100, 120}));
}

TEST_F(TestMediaTest, AudioTracksComeBackWithTheirFormats)
{
    MovieRecipe recipe;
    // A default video recipe puts the video stream first, so the two audio tracks follow at 1 and
    // 2 in recipe order.
    recipe.video = VideoRecipe{};
    recipe.audio.push_back(AudioRecipe{"pcm_s16le", 6, 48000, 0.5, 0.5, {}});
    recipe.audio.push_back(AudioRecipe{"aac", 1, 44100, 0.5, 0.5, {}});
    const std::string path = dir.file("two-tracks.mov");
    ASSERT_TRUE(writeMovie(path, recipe));

    std::vector<ProbedStream> streams;
    ASSERT_TRUE(probe(path, streams));
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[0].type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(streams[1].codec, AV_CODEC_ID_PCM_S16LE);
    EXPECT_EQ(streams[1].channels, 6);
    EXPECT_EQ(streams[1].sampleRate, 48000);
    EXPECT_EQ(streams[2].codec, AV_CODEC_ID_AAC);
    EXPECT_EQ(streams[2].channels, 1);
    EXPECT_EQ(streams[2].sampleRate, 44100);
}

// A late track's first packet comes at its start; the default marks are the
// recipe's, in Matroska too when it keeps them.
TEST_F(TestMediaTest, AudioStartsAndDefaultMarksComeBackAsAsked)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"png", 16, 8, 25, 1, 2, 0};
    // The first track starts at 0 s and is marked default. The second starts at 1.0 s and is not.
    recipe.audio.push_back(AudioRecipe{"pcm_s16le", 2, 48000, 0.2, 0.5, {}, 0.0, true});
    recipe.audio.push_back(AudioRecipe{"pcm_s16le", 1, 48000, 0.2, 0.5, {}, 1.0, false});
    recipe.keepDispositions = true;
    // The same recipe is written to Matroska first, then to mov.
    for (const char *file : {"marks.mkv", "marks.mov"}) {
        SCOPED_TRACE(file);
        const std::string path = dir.file(file);
        ASSERT_TRUE(writeMovie(path, recipe));
        std::vector<ProbedStream> streams;
        ASSERT_TRUE(probe(path, streams));
        ASSERT_EQ(streams.size(), 3u);
        EXPECT_TRUE(streams[1].markedDefault);
        EXPECT_FALSE(streams[2].markedDefault);
        ASSERT_FALSE(streams[1].pts.empty());
        ASSERT_FALSE(streams[2].pts.empty());
        // First packet times converted to milliseconds: 0 for the first track and 1000 for the one
        // starting at 1.0 s.
        EXPECT_EQ(av_rescale_q(streams[1].pts[0], streams[1].timeBase, AVRational{1, 1000}), 0);
        EXPECT_EQ(av_rescale_q(streams[2].pts[0], streams[2].timeBase, AVRational{1, 1000}), 1000);
        recipe.keepDispositions = false;  // mov keeps them as they are
    }
}

// Opus and VP9, for the movies a browser or a phone makes.
TEST_F(TestMediaTest, Vp9AndOpusComeBackInMatroska)
{
    MovieRecipe recipe;
    // Three frames at 30000/1001, so three packets must come back.
    recipe.video = VideoRecipe{"libvpx-vp9", 32, 24, 30000, 1001, 3, 0};
    recipe.audio.push_back(AudioRecipe{"libopus", 2, 48000, 0.5, 0.5, {}});
    const std::string path = dir.file("web.mkv");
    ASSERT_TRUE(writeMovie(path, recipe));
    std::vector<ProbedStream> streams;
    ASSERT_TRUE(probe(path, streams));
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].codec, AV_CODEC_ID_VP9);
    EXPECT_EQ(streams[0].pts.size(), 3u);
    EXPECT_EQ(streams[1].codec, AV_CODEC_ID_OPUS);
}

TEST_F(TestMediaTest, PcmSamplesAreTheSineOfEachChannel)
{
    // The clip lasts 0.25 s at 8000 Hz, which gives 2000 sample frames. Each channel has its own
    // frequency, 100 Hz and 300 Hz.
    AudioRecipe audio{"pcm_s16le", 2, 8000, 0.25, 0.5, {100.0, 300.0}};
    MovieRecipe recipe;
    recipe.audio.push_back(audio);
    const std::string path = dir.file("tone.wav");
    ASSERT_TRUE(writeMovie(path, recipe));

    // A wav file is its 44-byte header followed by the interleaved samples.
    const auto size = std::filesystem::file_size(path);
    // 44 + 2000 frames × 2 channels × 2 bytes = 8044 bytes.
    ASSERT_EQ(size, 44u + 2000u * 2 * 2);
    FILE *file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Interleaved samples: channel c of frame i sits at index 2 × i + c.
    std::vector<int16_t> samples(4000);
    std::fseek(file, 44, SEEK_SET);
    ASSERT_EQ(std::fread(samples.data(), 2, samples.size(), file), samples.size());
    std::fclose(file);
    // Every 37th frame is checked on both channels against the expected sine, scaled by 32767 and
    // rounded to nearest.
    for (int i = 0; i < 2000; i += 37)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(samples[2 * i + c], std::lround(expectedSample(audio, c, i) * 32767)) << i << "/" << c;
}

// The parameter is the file name, whose extension picks the container.
class GeneratedCoverArt : public TestMediaTest, public testing::WithParamInterface<const char *> {};

TEST_P(GeneratedCoverArt, ComesBackAsAnAttachedPicture)
{
    MovieRecipe recipe;
    recipe.audio.push_back(AudioRecipe{"aac", 2, 44100, 0.3, 0.5, {}});
    recipe.coverArt = true;
    // The audio stream comes first and the cover picture second, as index 1.
    const std::string path = dir.file(GetParam());
    ASSERT_TRUE(writeMovie(path, recipe));

    std::vector<ProbedStream> streams;
    ASSERT_TRUE(probe(path, streams));
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].type, AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(streams[1].type, AVMEDIA_TYPE_VIDEO);
    EXPECT_TRUE(streams[1].attachedPicture);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Containers, GeneratedCoverArt, testing::Values("cover.m4a", "cover.mp4", "cover.mkv"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             // Keeps the text after the first dot, so the names are "m4a", "mp4"
                             // and "mkv".
                             return name.substr(name.find('.') + 1);
                         });
// clang-format on

TEST_F(TestMediaTest, PatchedFourccLeavesTheCodecUnknown)
{
    MovieRecipe recipe;
    recipe.video = VideoRecipe{"mjpeg", 32, 32, 25, 1, 3, 0};
    recipe.audio.push_back(AudioRecipe{});
    const std::string path = dir.file("patched.mov");
    ASSERT_TRUE(writeMovie(path, recipe));

    // The return value counts the entries changed: one jpeg entry for the video, one sowt for the
    // audio, and none when jpeg is asked for again after it is gone.
    EXPECT_EQ(patchSampleDescriptionFourcc(path, "jpeg", "zzzz"), 1);
    EXPECT_EQ(patchSampleDescriptionFourcc(path, "sowt", "zzzz"), 1);
    EXPECT_EQ(patchSampleDescriptionFourcc(path, "jpeg", "zzzz"), 0);

    std::vector<ProbedStream> streams;
    ASSERT_TRUE(probe(path, streams));
    ASSERT_EQ(streams.size(), 2u);
    // With unknown fourccs, FFmpeg finds the streams but names neither codec.
    EXPECT_EQ(streams[0].codec, AV_CODEC_ID_NONE);
    EXPECT_EQ(streams[1].codec, AV_CODEC_ID_NONE);
}

TEST_F(TestMediaTest, GarbageAndTruncatedFilesDoNotOpenAsMovies)
{
    const std::string garbage = dir.file("garbage.mov");
    // 4096 bytes of garbage; probe must fail, either at open or at reading stream info.
    ASSERT_TRUE(writeGarbageFile(garbage, 4096));
    std::vector<ProbedStream> streams;
    EXPECT_FALSE(probe(garbage, streams));

    MovieRecipe recipe;
    recipe.video = VideoRecipe{};
    const std::string whole = dir.file("whole.mp4");
    ASSERT_TRUE(writeMovie(whole, recipe));
    const std::string cut = dir.file("cut.mp4");
    // Only the first 100 bytes of a valid movie are kept.
    ASSERT_TRUE(writeTruncatedCopy(whole, cut, 100));
    EXPECT_EQ(std::filesystem::file_size(cut), 100u);
    // probe appends to the vector, so it must start empty again.
    streams.clear();
    EXPECT_FALSE(probe(cut, streams));
}

}  // namespace

// Both importers alike, in every container FFmpeg writes with the test
// fixtures: a whole movie gives every frame and all its sound, and a movie
// that FFmpeg finds cut off or damaged fails, whether its container keeps an
// index or not. FFmpeg tells it in many ways: a packet it flags as corrupt
// (or warns about, where a parser has put it together since), an error its
// demuxer logs, a packet the decoder refuses, a last picture the decoder has
// to patch up, an Ogg page the file ends inside.
#include "EitherImporterFixture.h"
#include "ImportTestMedia.h"
#include "ImportTestSupport.h"
#include "support/ImporterKinds.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testmedia::AudioRecipe;
using testmedia::movieOf;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

constexpr int kSampleRate = 48000;
constexpr int kPictures = 15;
constexpr double kSoundSeconds = 0.6;
// Codecs that code sound in frames of a fixed length pad the last one.
constexpr long kLargestSoundPadding = 2048;

VideoRecipe pictures(const char *codec, int width = 64, int height = 48)
{
    return VideoRecipe{codec, width, height, 25, 1, kPictures, 0};
}

AudioRecipe sound(const char *codec)
{
    return AudioRecipe{codec, 2, kSampleRate, kSoundSeconds, 0.5, {}};
}

struct ContainerCase {
    const char *file;  // the extension chooses the container
    MovieRecipe recipe;
};

const std::vector<ContainerCase> &wholeMovies()
{
    static const std::vector<ContainerCase> kCases = {
        {"wmv2.asf", movieOf(pictures("wmv2"), sound("wmav2"))},
        {"mpeg2.ts", movieOf(pictures("mpeg2video"), sound("mp2"))},
        {"h264.ts", movieOf(pictures("libx264"), sound("aac"))},
        {"h264.m2ts", movieOf(pictures("libx264"), sound("ac3"))},
        {"mpeg1.mpg", movieOf(pictures("mpeg1video"), sound("mp2"))},
        {"mpeg2.vob", movieOf(pictures("mpeg2video"), sound("ac3"))},
        {"flv1.flv", movieOf(pictures("flv"), sound("aac"))},
        {"h264.flv", movieOf(pictures("libx264"), sound("aac"))},
        {"h264.f4v", movieOf(pictures("libx264"), sound("aac"))},
        {"theora.ogv", movieOf(pictures("libtheora"), sound("libvorbis"))},
        {"theora-opus.ogv", movieOf(pictures("libtheora"), sound("libopus"))},
        {"silent-theora.ogv", movieOf(pictures("libtheora"))},
        {"ffv1.nut", movieOf(pictures("ffv1"), sound("pcm_s16le"))},
        {"mpeg4.nut", movieOf(pictures("mpeg4"), sound("libvorbis"))},
        {"ffv1.mkv", movieOf(pictures("ffv1"), sound("pcm_s16le"))},
        {"vp9.webm", movieOf(pictures("libvpx-vp9"), sound("libopus"))},
        {"mpeg4.mp4", movieOf(pictures("mpeg4"), sound("aac"))},
        {"mpeg4.3gp", movieOf(pictures("mpeg4"), sound("aac"))},
        {"png.mov", movieOf(pictures("png"), sound("pcm_s16le"))},
        {"png.avi", movieOf(pictures("png"), sound("pcm_s16le"))},
        {"mpeg2.mxf", movieOf(pictures("mpeg2video", 720, 576), sound("pcm_s16le"))},
        {"dv.dv", movieOf(pictures("dvvideo", 720, 576), sound("pcm_s16le"))},
        {"rv20.rm", movieOf(pictures("rv20"), sound("ac3"))},
        {"mpeg2.wtv", movieOf(pictures("mpeg2video"), sound("mp2"))},
        {"vp9.ivf", movieOf(pictures("libvpx-vp9"))},
        {"raw.h264", movieOf(pictures("libx264"))},
        {"raw.m4v", movieOf(pictures("mpeg4"))},
        {"raw.mjpeg", movieOf(pictures("mjpeg"))},
    };
    return kCases;
}

template <typename Importer>
class ImporterContainers : public EitherImporterFixture<Importer> {};

TYPED_TEST_SUITE(ImporterContainers, ImporterTypes, ImporterNames);

TYPED_TEST(ImporterContainers, AWholeMovieGivesEveryFrameAndAllItsSound)
{
    for (const ContainerCase &c : wholeMovies()) {
        SCOPED_TRACE(c.file);
        auto decoder = this->opened(c.recipe, 2, kSampleRate, c.file);
        ASSERT_TRUE(decoder);
        ASSERT_EQ(decoder->hasAudio(), !c.recipe.audio.empty());
        if (decoder->hasAudio()) {
            EXPECT_EQ(decoder->decodeAudio(0, this->stop), 0);
            const long frames = static_cast<long>(this->listener.samples().size() / 2);
            EXPECT_LE(std::labs(frames - static_cast<long>(kSoundSeconds * kSampleRate)), kLargestSoundPadding)
                << frames << " sample frames";
        }
        EXPECT_EQ(decoder->decodeVideo(this->stop), 0);
        EXPECT_EQ(this->listener.frames.size(), static_cast<size_t>(kPictures));
        EXPECT_TRUE(this->events->posted.empty()) << this->events->posted.front().text;
    }
}

// What becomes of a pass over a damaged movie: it fails with the importer's
// line, or it reads what it can and ends as usual because the damage lies in
// another stream, which its own pass finds.
enum class Outcome { Fails, Succeeds };

struct DamageCase {
    const char *file;
    MovieRecipe recipe;
    int percentKept;          // of the whole file; 0: the file is whole
    int damagedSampleOffset;  // a byte of the first video sample inverted there; -1: none
    Outcome audio;
    Outcome video;
};

const std::vector<DamageCase> &damagedMovies()
{
    static const std::vector<DamageCase> kCases = {
        // The cut shortens the last sound packet, which the decoder refuses;
        // the pictures before it are whole.
        {"wmv2.asf", movieOf(pictures("wmv2"), sound("wmav2")), 50, -1, Outcome::Fails, Outcome::Succeeds},
        // The cut shortens the last picture, which the decoder patches up;
        // the sound before it is whole.
        {"mpeg2.ts", movieOf(pictures("mpeg2video"), sound("mp2")), 30, -1, Outcome::Succeeds, Outcome::Fails},
        {"mpeg4.nut", movieOf(pictures("mpeg4"), sound("libvorbis")), 50, -1, Outcome::Succeeds, Outcome::Fails},
        // The cut shortens a sound packet, which the demuxer flags as corrupt;
        // a parser puts its data together again, and only the demuxer's
        // warning tells.
        {"h264.ts", movieOf(pictures("libx264"), sound("aac")), 70, -1, Outcome::Fails, Outcome::Fails},
        {"mpeg1.mpg", movieOf(pictures("mpeg1video"), sound("mp2")), 30, -1, Outcome::Fails, Outcome::Fails},
        // A packet cut short, flagged as corrupt.
        {"h264.m2ts", movieOf(pictures("libx264"), sound("ac3")), 50, -1, Outcome::Fails, Outcome::Fails},
        {"mpeg2.vob", movieOf(pictures("mpeg2video"), sound("ac3")), 50, -1, Outcome::Fails, Outcome::Fails},
        {"flv1.flv", movieOf(pictures("flv"), sound("aac")), 45, -1, Outcome::Fails, Outcome::Fails},
        // The file ends inside a Matroska element, which the demuxer logs.
        {"vp9.webm", movieOf(pictures("libvpx-vp9"), sound("libopus")), 50, -1, Outcome::Fails, Outcome::Fails},
        // The file ends inside an Ogg page: with the sound, or with pictures.
        {"theora.ogv", movieOf(pictures("libtheora"), sound("libvorbis")), 90, -1, Outcome::Fails, Outcome::Fails},
        {"silent-theora.ogv", movieOf(pictures("libtheora")), 95, -1, Outcome::Fails, Outcome::Fails},
        // One byte of the first picture inverted: the decoder refuses it and
        // every picture that builds on it, up to the next key frame.
        {"ffv1.mkv", movieOf(pictures("ffv1")), 0, 4, Outcome::Succeeds, Outcome::Fails},
        {"ffv1.nut", movieOf(pictures("ffv1"), sound("pcm_s16le")), 0, 4, Outcome::Succeeds, Outcome::Fails},
    };
    return kCases;
}

TYPED_TEST(ImporterContainers, ACutOffOrDamagedMovieFails)
{
    for (const DamageCase &c : damagedMovies()) {
        SCOPED_TRACE(testing::Message() << c.file << ", " << c.percentKept << " % kept, byte " << c.damagedSampleOffset
                                        << " of the first picture inverted");
        const std::string whole = this->movie(std::string("whole-") + c.file, c.recipe);
        const std::string damaged = this->dir.file(c.file);
        if (c.percentKept > 0)
            ASSERT_TRUE(
                testmedia::writeTruncatedCopy(whole, damaged, std::filesystem::file_size(whole) * c.percentKept / 100));
        else
            ASSERT_TRUE(importmedia::writeWithVideoSampleDamaged(whole, damaged, 0, c.damagedSampleOffset));

        if (!c.recipe.audio.empty()) {
            if (c.audio == Outcome::Fails) {
                EXPECT_TRUE(this->audioPassFails(damaged));
            } else {
                EXPECT_EQ(this->audioPass(damaged), 0);
                EXPECT_TRUE(this->events->posted.empty());
            }
        }
        if (c.video == Outcome::Fails) {
            EXPECT_TRUE(this->videoPassFails(damaged));
        } else {
            EXPECT_EQ(this->videoPass(damaged), 0);
            EXPECT_TRUE(this->events->posted.empty());
        }
    }
}

}  // namespace

// What only the AV Foundation importer does: its block buffers, and its
// codes with their lines. What both importers do alike is in
// ImporterDeliveryTest.cpp and ImporterTest.cpp.
#include "import/DecoderAVFoundation.h"

#include "ImportTestMedia.h"
#include "ImporterCodeCase.h"
#include "ImporterFixture.h"
#include "support/FaultArming.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using importmedia::kStereoPcm;
using importmedia::Movie;
using testmedia::VideoRecipe;

// The shared importer fixture, here for DecoderAVFoundation; movie, audioPass and listener come
// from it.
class DecoderAVFoundationTest : public ImporterFixture<DecoderAVFoundation> {};

// A block buffer whose bytes are not in one piece is delivered whole.
TEST_F(DecoderAVFoundationTest, ABlockBufferInPiecesIsDeliveredWhole)
{
    const std::string path = movie("a.mov", testmedia::movieOf(VideoRecipe{"png", 16, 8, 25, 1, 1, 0}, kStereoPcm));
    // A pass without faults gives the reference chunks. They are copied because the second pass
    // reports into the same listener.
    ASSERT_EQ(audioPass(path), 0);
    const std::vector<ReceivedChunk> expected = listener.chunks;

    faults::arm(avf::faultpoint::kSplitBlockBuffer, 1, 2);  // the second and third buffers
    ASSERT_EQ(audioPass(path), 0);
    // Split buffers must change nothing: the same number of chunks, each with the same time and
    // bytes as the reference.
    ASSERT_EQ(listener.chunks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listener.chunks[i].time, expected[i].time) << i;
        EXPECT_EQ(listener.chunks[i].bytes, expected[i].bytes) << i;
    }
}

// The movies behind the codes that only this importer has.
Movie patched(const TempDir &dir, const char *from)
{
    // The mjpeg video and PCM audio make a movie that opens. The fourcc from, 'sowt' for the audio
    // case and 'jpeg' for the video case, is replaced by an unknown one so that track's reader
    // cannot start.
    Movie m = importmedia::writeRecipe(dir, "patched.mov",
                                       testmedia::movieOf(VideoRecipe{"mjpeg", 16, 8, 25, 1, 3, 0}, kStereoPcm));
    // Exactly one description must be patched. Otherwise made carries the reason, so the case
    // fails instead of testing an unpatched movie.
    if (m.made && testmedia::patchSampleDescriptionFourcc(m.path, from, "zzzz") != 1)
        m.made = testing::AssertionFailure() << "no '" << from << "' sample description to patch";
    return m;
}

// Cut off in the middle of its samples; its index comes first, so it opens.
Movie truncated(const TempDir &dir)
{
    testmedia::MovieRecipe recipe = testmedia::movieOf(VideoRecipe{"png", 64, 48, 25, 1, 50, 0},
                                                       testmedia::AudioRecipe{"pcm_s16le", 2, 48000, 2.0, 0.5, {}});
    recipe.indexFirst = true;
    const Movie whole = importmedia::writeRecipe(dir, "whole.mov", recipe);
    // The cut copy starts from the whole movie's made, so a failed write of the whole movie also
    // fails the case.
    Movie m{dir.file("cut.mov"), whole.made};
    if (m.made)
        m.made = testmedia::writeTruncatedCopy(whole.path, m.path, std::filesystem::file_size(whole.path) * 6 / 10);
    return m;
}

// Runs each CodeCase below: the movie it makes, its fault point if any, the pass to run, and the
// code and line that pass must give.
class AvfCode : public ImporterCodeTest<DecoderAVFoundation> {};

TEST_P(AvfCode, IsReturnedWithItsOneLine)
{
    // Where the line ends with a reason from the system, the case gives a pattern that accepts any
    // reason on one line. Otherwise the whole line must match exactly.
    expectCodeAndItsLine();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codes, AvfCode,
    testing::Values(
        CodeCase{"TracksDoNotLoad", importmedia::garbage, nullptr, 0, Pass::Open, -11000,
                 testing::MatchesRegex("The movie file could not be opened: [^\r\n]+ \\(-11000\\)\\.\n")},
        CodeCase{"TracksLoadCancelledWithoutError", importmedia::withAudioAndVideo, avf::faultpoint::kCancelLoadTracks,
                 0, Pass::Open, -11000, "Unknown error (-11000).\n"},
        CodeCase{"NoVideoTrack", [](const TempDir &d) { return importmedia::audioOnly(d, "sound.wav"); }, nullptr, 0,
                 Pass::Open, -11001, "No video tracks (-11001).\n"},
        CodeCase{"PictureTooLargeToHold",
                 [](const TempDir &d) { return importmedia::claimingPictureSize(d, 40000, 40000); },
                 nullptr, 0, Pass::Open, -11008, "Picture too large to hold in memory (-11008).\n"},
        CodeCase{"NoAudioReader", importmedia::withAudioAndVideo, avf::faultpoint::kCreateReader, 0, Pass::Open, -11002,
                 "The operation could not be completed (-11002).\n"},
        CodeCase{"NoVideoReader", importmedia::withAudioAndVideo, avf::faultpoint::kCreateReader, 1, Pass::Open, -11003,
                 "The operation could not be completed (-11003).\n"},
        CodeCase{"AudioReaderDoesNotStart", [](const TempDir &d) { return patched(d, "sowt"); }, nullptr, 0,
                 Pass::Audio, -11004,
                 testing::MatchesRegex("The track cannot be decoded: [^\r\n]+ \\(-11004\\)\\.\n")},
        CodeCase{"VideoReaderDoesNotStart", [](const TempDir &d) { return patched(d, "jpeg"); }, nullptr, 0,
                 Pass::Video, -11005,
                 testing::MatchesRegex("The track cannot be decoded: [^\r\n]+ \\(-11005\\)\\.\n")},
        CodeCase{"AudioReadFails", truncated, nullptr, 0, Pass::Audio, -11006,
                 testing::MatchesRegex("The movie file could not be read: [^\r\n]+ \\(-11006\\)\\.\n"), true},
        CodeCase{"VideoReadFails", truncated, nullptr, 0, Pass::Video, -11007,
                 testing::MatchesRegex("The movie file could not be read: [^\r\n]+ \\(-11007\\)\\.\n"), true},
        CodeCase{"AudioReadFaults", importmedia::withAudioAndVideo, avf::faultpoint::kCopyNextSampleBuffer, 3,
                 Pass::Audio, -11006,
                 "The movie file could not be read: the operation could not be completed (-11006).\n", true},
        CodeCase{"VideoReadFaults", importmedia::withAudioAndVideo, avf::faultpoint::kCopyNextSampleBuffer, 1,
                 Pass::Video, -11007,
                 "The movie file could not be read: the operation could not be completed (-11007).\n", true}),
    [](const testing::TestParamInfo<CodeCase> &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

// The test reader must refuse damaged files rather than read past their end,
// since other tests rely on it to judge what the encoder wrote.
#include "support/TolvReader.h"
#include "EncoderTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace codectest;

// Builds a three-frame 32x32 movie with a 50-byte audio track, an empty caption track and one
// video track. The encoder is destroyed by reset() before the file is read, so the bytes returned
// are those of the finished file.
std::vector<uint8_t> smallMovie(const std::string &path)
{
    const tolv_encoder_info info = movieInfo(32, 32);
    EncoderPtr encoder = createEncoder(path, info);
    const std::vector<uint8_t> audio(50, 7);
    const tolv_track_header audioHeader = audioTrackHeader(uint32_t(audio.size()));
    tolv_encoder_add_audio_track(encoder.get(), &audioHeader, audio.data());
    const tolv_caption_track_header caption{};
    tolv_encoder_add_caption_track(encoder.get(), &caption);
    addVideoTrack(encoder.get(), info);
    for (int frame = 0; frame < 3; ++frame)
        encodePicture(encoder.get(), movingPattern(32, 32, frame), frameTime(frame, 30), false);
    encoder.reset();
    return readFile(path);
}

TEST(TolvReader, EveryTruncationIsRefusedOrEndsAtAPacketBoundaryWithoutEndRecord)
{
    TempDir dir;
    const std::vector<uint8_t> whole = smallMovie(dir.file("movie.tvc"));
    TolvReader reader;
    ASSERT_TRUE(reader.parse(whole)) << reader.error();
    ASSERT_EQ(reader.packets().size(), 3u);
    // 72 + 96 + 50 + 72 + 96 = 386 is the first cut the test accepts, ahead of every packet. The
    // end record's offset and each packet's start are the other accepted cuts.
    std::set<size_t> boundaries = {72 + 96 + 50 + 72 + 96, size_t(reader.endRecord().offset)};
    for (const TolvPacket &packet : reader.packets())
        boundaries.insert(size_t(packet.offset));

    for (size_t length = 0; length < whole.size(); ++length) {
        const bool parsed = reader.parse(std::vector<uint8_t>(whole.begin(), whole.begin() + length));
        // A cut must parse exactly when it falls on one of the accepted offsets; cutting anywhere
        // else must fail.
        EXPECT_EQ(parsed, boundaries.count(length) == 1) << "cut at " << length << ": " << reader.error();
        // Every cut is shorter than the whole file, so none of them may still report an end
        // record.
        EXPECT_FALSE(parsed && reader.hasEndRecord()) << "cut at " << length;
    }
}

TEST(TolvReader, RefusesOtherFilesAndCountsBeyondTheFile)
{
    TempDir dir;
    const std::vector<uint8_t> whole = smallMovie(dir.file("movie.tvc"));
    TolvReader reader;
    for (size_t offset : {0u, 4u, 8u}) {
        std::vector<uint8_t> damaged = whole;
        // Flipping the lowest bit of byte 0, 4 or 8 must each make the whole file unreadable.
        damaged[offset] ^= 1;
        EXPECT_FALSE(reader.parse(damaged)) << "byte " << offset << " changed";
    }
    for (size_t countOffset : {40u, 44u, 48u}) {
        std::vector<uint8_t> damaged = whole;
        for (size_t i = 0; i < 4; ++i)
            damaged[countOffset + i] = 0xFF;
        EXPECT_FALSE(reader.parse(damaged)) << "count at " << countOffset;
    }
    EXPECT_FALSE(reader.load(dir.file("missing.tvc")));
}

}  // namespace

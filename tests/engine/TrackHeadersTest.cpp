/*
 * Checks the headers that makeAudioTrackHeader and makeVideoTrackHeader build from
 * VideoStreamParams. Names are NUL-padded to the end of their field and reserved fields are zero.
 * The audio data size must fit the 32-bit field or the header is refused. The video output size of
 * 321 by 241 is odd so that any rounding would show.
 */
#include "engine/TrackHeaders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

VideoStreamParams streamParams()
{
    VideoStreamParams params;
    params.timeBaseNum = 1;
    params.timeBaseDen = 30;
    params.bitrate = 5000;
    params.channels = 2;
    params.sampleRate = 48000;
    params.sourceWidth = 321;
    params.sourceHeight = 241;
    params.outputWidth = 321;
    params.outputHeight = 241;
    return params;
}

// Every byte after the NUL of the name, and every field not named, is 0.
void expectZeroPaddedName(const tolv_track_header &header, const char *name)
{
    EXPECT_STREQ(header.name, name);
    // Starts at the name's own NUL and runs to the end of the field.
    for (size_t i = std::strlen(name); i < sizeof header.name; ++i)
        EXPECT_EQ(header.name[i], 0) << "name byte " << i;
}

TEST(TrackHeaders, AudioHeaderDescribesTheOggStream)
{
    tolv_track_header header;
    // Filled with 0xAB so any field the call leaves unset fails the zero checks.
    std::memset(&header, 0xAB, sizeof header);
    ASSERT_TRUE(makeAudioTrackHeader(streamParams(), 12345, header));
    EXPECT_EQ(header.index, 0);
    expectZeroPaddedName(header, "Tolv Audio Track 0");
    EXPECT_EQ(header.audio.channels, 2);
    EXPECT_EQ(header.audio.sample_rate, 48000);
    // Sixteen bits, though streamParams sets no sample size.
    EXPECT_EQ(header.audio.bits_per_sample, 16);
    EXPECT_EQ(header.audio.reserved0, 0);
    EXPECT_EQ(header.audio.reserved1, 0);
    EXPECT_EQ(header.audio.data_size, 12345u);
    EXPECT_EQ(header.audio.reserved2, 0);
}

TEST(TrackHeaders, AudioStreamTooLargeForTheSizeFieldIsRefused)
{
    tolv_track_header header{};
    // UINT32_MAX still fits; one byte more makes the call return false.
    EXPECT_TRUE(makeAudioTrackHeader(streamParams(), std::numeric_limits<uint32_t>::max(), header));
    EXPECT_EQ(header.audio.data_size, std::numeric_limits<uint32_t>::max());
    // The sum is done in size_t, so it gives 2^32 and does not wrap to 0.
    EXPECT_FALSE(makeAudioTrackHeader(streamParams(), size_t{std::numeric_limits<uint32_t>::max()} + 1, header));
}

TEST(TrackHeaders, VideoHeaderCarriesTheOutputSizeUnrounded)
{
    const tolv_track_header header = makeVideoTrackHeader(streamParams());
    EXPECT_EQ(header.index, 0);
    expectZeroPaddedName(header, "Tolv Video Track 0");
    EXPECT_EQ(header.video.width, 321);
    EXPECT_EQ(header.video.height, 241);
    EXPECT_EQ(header.video.time_base_num, 1);
    EXPECT_EQ(header.video.time_base_den, 30);
    EXPECT_EQ(header.video.bitrate, 5000);
    EXPECT_EQ(header.video.reserved0, 0);
    EXPECT_EQ(header.video.reserved1, 0);
}

}  // namespace

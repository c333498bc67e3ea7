/*
 * Tests for OggFile, which turns interleaved 16-bit little-endian PCM into a Vorbis stream held in
 * memory. A stream is built by one create, any number of encode calls with the end flag false, and
 * one encode(nullptr, 0, true) that finishes it. streamData and streamSize expose the bytes
 * written so far. The tests read those bytes back in two ways: with libogg, to check page flags,
 * granules and serials, and with a Vorbis decoder, to check format, length and tone. A spy on the
 * libvorbis analysis calls shows how each chunk is cut, scaled and deinterleaved before encoding.
 */
#include "engine/OggFile.h"

#include "OggFileVorbisSpy.h"
#include "support/VorbisDecode.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- Reading the stream back ----

struct PageInfo {
    // Header plus body length; summed over all pages it must equal streamSize whenever the stream
    // holds only whole pages.
    size_t bytes = 0;
    bool beginOfStream = false;
    bool endOfStream = false;
    bool continued = false;  // begins with the rest of a packet from the page before
    // Taken from ogg_page_granulepos; the tests expect 0 on header pages and the total frame count
    // on the last page.
    int64_t granule = 0;
    int packetsEnding = 0;  // packets whose last byte lies on this page
    // Every page of one logical stream carries the same serial, so a mismatch means pages from two
    // streams.
    uint32_t serial = 0;
};

// The pages of a stream as written, and the packets they carry.
struct PageWalk {
    std::vector<PageInfo> pages;
    // Packet payloads in stream order, so two encodes can be compared packet by packet.
    std::vector<std::vector<unsigned char>> packets;
};

// The whole buffer goes into the sync layer at once, and only complete pages come out, so a
// trailing partial page never appears in the walk. The packet stream is keyed to the first page's
// serial, so libogg refuses pages with another serial and their packets are not collected.
PageWalk walkPages(const void *data, size_t size)
{
    PageWalk walk;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char *buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
    // Skipped on empty input so that a null data pointer never reaches memcpy.
    if (size != 0)
        std::memcpy(buffer, data, size);
    ogg_sync_wrote(&sync, static_cast<long>(size));

    // Value-initialised, and cleared further down only if a page actually initialised it.
    ogg_stream_state stream{};
    bool streamStarted = false;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        PageInfo info;
        info.bytes = static_cast<size_t>(page.header_len + page.body_len);
        info.beginOfStream = ogg_page_bos(&page) != 0;
        info.endOfStream = ogg_page_eos(&page) != 0;
        info.continued = ogg_page_continued(&page) != 0;
        info.granule = ogg_page_granulepos(&page);
        info.serial = static_cast<uint32_t>(ogg_page_serialno(&page));
        if (!streamStarted) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamStarted = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        // A packet spanning several pages is counted on the page where it ends, which is where
        // libogg completes it.
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            ++info.packetsEnding;
            walk.packets.emplace_back(packet.packet, packet.packet + packet.bytes);
        }
        walk.pages.push_back(info);
    }
    if (streamStarted)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return walk;
}

PageWalk walkPages(const OggFile &ogg)
{
    return walkPages(ogg.streamData(), ogg.streamSize());
}

// A properly ended stream has exactly one page with the end-of-stream flag, and it is the last
// page.
size_t endOfStreamPages(const PageWalk &walk)
{
    size_t count = 0;
    for (const PageInfo &page : walk.pages)
        count += page.endOfStream ? 1 : 0;
    return count;
}

// Copies the bytes into the decoder's input and turns its error text into the assertion message,
// so ASSERT_TRUE reports why decoding failed.
testing::AssertionResult decodeStream(const OggFile &ogg, VorbisAudio &audio)
{
    const auto *bytes = static_cast<const uint8_t *>(ogg.streamData());
    std::string error;
    if (!decodeVorbis(std::vector<uint8_t>(bytes, bytes + ogg.streamSize()), audio, error))
        return testing::AssertionFailure() << error;
    return testing::AssertionSuccess();
}

// Takes every channels-th sample starting at the channel's offset; for stereo, channel 1 gets
// indices 1, 3, 5 and so on.
std::vector<float> channelOf(const VorbisAudio &audio, int channel)
{
    std::vector<float> samples;
    for (size_t i = static_cast<size_t>(channel); i < audio.samples.size(); i += static_cast<size_t>(audio.channels))
        samples.push_back(audio.samples[i]);
    return samples;
}

// ---- Test signals ----

// Interleaved 16-bit little-endian PCM: a sine per channel.
std::vector<unsigned char> sinePcm(int channels, int rate, int frames, const std::vector<double> &frequencies,
                                   double amplitude)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels) * 2);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double value = amplitude * std::sin(2 * kPi * frequencies[static_cast<size_t>(c)] * i / rate);
            // With amplitude 0.5 the peak is lround(16383.5) = 16384, because lround rounds halves
            // away from zero.
            const auto sample = static_cast<int16_t>(std::lround(value * 32767.0));
            const auto bits = static_cast<uint16_t>(sample);
            // Low byte first, giving the little-endian order OggFile reads.
            bytes.push_back(static_cast<unsigned char>(bits & 0xff));
            bytes.push_back(static_cast<unsigned char>(bits >> 8));
        }
    }
    return bytes;
}

// Amplitude of the component at `frequency`, skipping the edges where the
// codec's windows start and end.
double toneAmplitude(const std::vector<float> &samples, long rate, double frequency)
{
    // Drops the first and last tenth of the samples; for 48000 samples that is 4800 at each end,
    // leaving n = 38400.
    const size_t skip = samples.size() / 10;
    double re = 0, im = 0;
    size_t n = 0;
    for (size_t i = skip; i + skip < samples.size(); ++i, ++n) {
        const double phase = 2 * kPi * frequency * static_cast<double>(i) / static_cast<double>(rate);
        re += samples[i] * std::cos(phase);
        im -= samples[i] * std::sin(phase);
    }
    // This is a single-bin DFT: a sine of amplitude A sums to about A·n/2 in magnitude, so
    // doubling and dividing by n gives back A.
    return n == 0 ? 0.0 : 2.0 * std::hypot(re, im) / static_cast<double>(n);
}

void encodeInChunks(OggFile &ogg, const std::vector<unsigned char> &pcm, size_t chunkBytes)
{
    // The last chunk may be shorter; for example, 192000 bytes in 10000-byte chunks is 19 full
    // chunks and one of 2000 bytes.
    for (size_t offset = 0; offset < pcm.size(); offset += chunkBytes) {
        const size_t size = std::min(chunkBytes, pcm.size() - offset);
        ogg.encode(pcm.data() + offset, static_cast<unsigned>(size), false);
    }
}

// ---- Round trip ----

struct RoundTripCase {
    const char *name;
    int channels;
    int rate;
    float quality;
    size_t chunkBytes;
    std::vector<double> frequencies;
};

void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

class OggFileRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(OggFileRoundTrip, KeepsFormatLengthToneAndLevel)
{
    const RoundTripCase &c = GetParam();
    const int frames = c.rate;  // one second
    const double amplitude = 0.5;
    const std::vector<unsigned char> pcm = sinePcm(c.channels, c.rate, frames, c.frequencies, amplitude);

    OggFile ogg;
    ASSERT_EQ(ogg.create(c.channels, c.rate, c.quality), 0);
    encodeInChunks(ogg, pcm, c.chunkBytes);
    // Ends the input; only this call should produce the end-of-stream page.
    ogg.encode(nullptr, 0, true);

    VorbisAudio decoded;
    ASSERT_TRUE(decodeStream(ogg, decoded));
    EXPECT_EQ(decoded.channels, c.channels);
    EXPECT_EQ(decoded.sampleRate, c.rate);
    // The decoder trims to the last page's granule, which is checked below to equal the input
    // frame count.
    EXPECT_EQ(decoded.frames(), frames);
    for (int ch = 0; ch < c.channels && ch < decoded.channels; ++ch) {
        const std::vector<float> samples = channelOf(decoded, ch);
        const double own = toneAmplitude(samples, c.rate, c.frequencies[static_cast<size_t>(ch)]);
        EXPECT_NEAR(own, amplitude, 0.05) << "channel " << ch;
        // The other channel's tone must not have leaked in.
        if (c.channels == 2) {
            const double other = toneAmplitude(samples, c.rate, c.frequencies[static_cast<size_t>(1 - ch)]);
            EXPECT_LT(other, 0.02) << "channel " << ch;
        }
    }
    const PageWalk walk = walkPages(ogg);
    EXPECT_EQ(endOfStreamPages(walk), 1u);
    EXPECT_TRUE(walk.pages.back().endOfStream);
    EXPECT_EQ(walk.pages.back().granule, frames);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , OggFileRoundTrip,
    testing::Values(RoundTripCase{"Stereo48kInChunksOf10000", 2, 48000, 0.5f, 10000, {440.0, 1250.0}},
                    RoundTripCase{"StereoInOneChunk", 2, 44100, 0.2f, 44100 * 4, {330.0, 900.0}},
                    RoundTripCase{"MonoInChunksOf4096", 1, 48000, 0.5f, 4096, {1000.0}},
                    RoundTripCase{"MonoLowestQualityOddChunks", 1, 22050, -0.1f, 1002, {500.0}},
                    RoundTripCase{"StereoBestQualityTinyChunks", 2, 32000, 1.0f, 12, {700.0, 200.0}}),
    [](const testing::TestParamInfo<RoundTripCase> &info) { return std::string(info.param.name); });
// clang-format on

// ---- Stream structure ----

TEST(OggFile, HeaderPagesHoldOnlyTheThreeHeaderPacketsAndTheComment)
{
    OggFile ogg;
    ASSERT_EQ(ogg.create(2, 48000, 0.5f), 0);
    const auto *start = static_cast<const unsigned char *>(ogg.streamData());
    // A copy taken before any audio is encoded, so the finished stream can be checked to start
    // with these exact bytes.
    const std::vector<unsigned char> headerBytes(start, start + ogg.streamSize());
    const PageWalk headersOnly = walkPages(headerBytes.data(), headerBytes.size());
    ASSERT_FALSE(headersOnly.pages.empty());
    int headerPackets = 0;
    for (const PageInfo &page : headersOnly.pages)
        headerPackets += page.packetsEnding;
    // Vorbis has three header packets (identification, comment, setup), and no audio packet may
    // share their pages.
    EXPECT_EQ(headerPackets, 3);
    EXPECT_TRUE(headersOnly.pages.front().beginOfStream);

    const std::vector<unsigned char> pcm = sinePcm(2, 48000, 48000, {440.0, 880.0}, 0.5);
    encodeInChunks(ogg, pcm, 8192);
    ogg.encode(nullptr, 0, true);

    const PageWalk walk = walkPages(ogg);
    // The header pages are unchanged at the front and the first audio page
    // starts a fresh packet.
    ASSERT_GT(walk.pages.size(), headersOnly.pages.size());
    ASSERT_GT(ogg.streamSize(), headerBytes.size());
    EXPECT_EQ(std::memcmp(ogg.streamData(), headerBytes.data(), headerBytes.size()), 0);
    for (const PageInfo &page : headersOnly.pages)
        EXPECT_EQ(page.granule, 0);
    // The page right after the last header page is the first one carrying audio.
    const PageInfo &firstAudio = walk.pages[headersOnly.pages.size()];
    EXPECT_FALSE(firstAudio.continued);
    EXPECT_GT(firstAudio.granule, 0);
    for (const PageInfo &page : walk.pages)
        EXPECT_EQ(page.serial, walk.pages.front().serial);

    VorbisAudio decoded;
    ASSERT_TRUE(decodeStream(ogg, decoded));
    EXPECT_FALSE(decoded.vendor.empty());
    // The comment header holds a single tag, and the vendor string is left to libvorbis.
    EXPECT_EQ(decoded.comments, std::vector<std::string>{"Tolv Encoder=OggFile::create"});
}

TEST(OggFile, EndingRightAfterCreateGivesAValidEmptyStream)
{
    OggFile ogg;
    ASSERT_EQ(ogg.create(2, 48000, 0.5f), 0);
    const size_t headerBytes = ogg.streamSize();
    ogg.encode(nullptr, 0, true);
    // Even with no audio, ending must append at least the page that carries the end-of-stream
    // flag.
    EXPECT_GT(ogg.streamSize(), headerBytes);

    VorbisAudio decoded;
    ASSERT_TRUE(decodeStream(ogg, decoded));
    EXPECT_EQ(decoded.channels, 2);
    EXPECT_EQ(decoded.frames(), 0);
    const PageWalk walk = walkPages(ogg);
    EXPECT_EQ(endOfStreamPages(walk), 1u);
    EXPECT_TRUE(walk.pages.back().endOfStream);
}

TEST(OggFile, EmptyCallWithoutEndOnlyDrainsAndAudioCanFollow)
{
    const std::vector<unsigned char> pcm = sinePcm(1, 48000, 48000, {440.0}, 0.5);
    OggFile ogg;
    ASSERT_EQ(ogg.create(1, 48000, 0.5f), 0);
    // The size is in bytes: 48000 bytes of mono 16-bit is 24000 frames, the first half of the
    // 96000-byte signal.
    ogg.encode(pcm.data(), 48000, false);  // the first half
    const size_t before = ogg.streamSize();
    ogg.encode(nullptr, 0, false);
    // GE rather than GT, because a drain without new audio may have no full page to add.
    EXPECT_GE(ogg.streamSize(), before);
    EXPECT_EQ(endOfStreamPages(walkPages(ogg)), 0u);

    ogg.encode(pcm.data() + 48000, 48000, false);
    ogg.encode(nullptr, 0, true);
    VorbisAudio decoded;
    ASSERT_TRUE(decodeStream(ogg, decoded));
    EXPECT_EQ(decoded.frames(), 48000);
    EXPECT_EQ(endOfStreamPages(walkPages(ogg)), 1u);
}

TEST(OggFile, StreamNeverHoldsAPartialPage)
{
    const std::vector<unsigned char> pcm = sinePcm(2, 48000, 24000, {440.0, 880.0}, 0.5);
    OggFile ogg;
    ASSERT_EQ(ogg.create(2, 48000, 0.5f), 0);
    // 3000-byte calls are 750 stereo frames each; 32 calls cover the 96000 bytes.
    for (size_t offset = 0; offset < pcm.size(); offset += 3000) {
        ogg.encode(pcm.data() + offset, static_cast<unsigned>(std::min<size_t>(3000, pcm.size() - offset)), false);
        size_t pageBytes = 0;
        for (const PageInfo &page : walkPages(ogg).pages)
            pageBytes += page.bytes;
        // Holding after every call shows that encode appends only whole pages.
        ASSERT_EQ(pageBytes, ogg.streamSize()) << "after " << offset + 3000 << " bytes";
    }
}

// ---- What reaches libvorbis ----

TEST(OggFile, StereoChunkOf10000BytesIsFedAsPiecesOf1024_1024_452Frames)
{
    const std::vector<unsigned char> pcm = sinePcm(2, 48000, 2500, {440.0, 880.0}, 0.5);
    // 2500 stereo frames at 4 bytes each; cut at 1024 frames, that gives 1024 + 1024 + 452.
    ASSERT_EQ(pcm.size(), 10000u);
    OggFile ogg;
    ASSERT_EQ(ogg.create(2, 48000, 0.5f), 0);
    {
        VorbisAnalysisSpy spy(2);
        ogg.encode(pcm.data(), 10000, false);
        EXPECT_EQ(spy.requestedFrames(), (std::vector<int>{1024, 1024, 452}));
        EXPECT_EQ(spy.writtenFrames(), (std::vector<int>{1024, 1024, 452}));
    }
    {
        VorbisAnalysisSpy spy(2);
        ogg.encode(nullptr, 0, true);
        // The end of input reaches libvorbis as a single write of 0 frames.
        EXPECT_EQ(spy.writtenFrames(), std::vector<int>{0});  // the end of input, once
    }
}

TEST(OggFile, MonoChunkOf4096BytesIsOnePieceOf2048Frames)
{
    // 2048 mono frames are 4096 bytes, the same as 1024 stereo frames, so the pieces are bounded
    // by 4096 bytes rather than by a frame count.
    const std::vector<unsigned char> pcm = sinePcm(1, 48000, 2048, {440.0}, 0.5);
    OggFile ogg;
    ASSERT_EQ(ogg.create(1, 48000, 0.5f), 0);
    VorbisAnalysisSpy spy(1);
    ogg.encode(pcm.data(), 4096, false);
    EXPECT_EQ(spy.writtenFrames(), std::vector<int>{2048});
}

TEST(OggFile, SamplesAreScaledBy2PowMinus15AndDeinterleavedLeftFirst)
{
    // Each sample is divided by 32768: -32768 gives -1.0, 32767 gives 0.999969482421875 and 16384
    // gives 0.5. In stereo the even indices go to the left channel and the odd ones to the right.
    const int16_t samples[] = {-32768, 32767, 0, 1, -1, 16384};
    std::vector<unsigned char> pcm;
    for (int16_t s : samples) {
        const auto bits = static_cast<uint16_t>(s);
        pcm.push_back(static_cast<unsigned char>(bits & 0xff));
        pcm.push_back(static_cast<unsigned char>(bits >> 8));
    }

    OggFile stereo;
    ASSERT_EQ(stereo.create(2, 48000, 0.5f), 0);
    {
        VorbisAnalysisSpy spy(2);
        stereo.encode(pcm.data(), static_cast<unsigned>(pcm.size()), false);
        ASSERT_EQ(spy.writes().size(), 1u);
        const AnalysisWrite &write = spy.writes()[0];
        EXPECT_EQ(write.frames, 3);
        EXPECT_EQ(write.channels[0], (std::vector<float>{-1.0f, 0.0f, -1.0f / 32768}));
        EXPECT_EQ(write.channels[1], (std::vector<float>{0.999969482421875f, 1.0f / 32768, 0.5f}));
    }

    OggFile mono;
    ASSERT_EQ(mono.create(1, 48000, 0.5f), 0);
    {
        VorbisAnalysisSpy spy(1);
        mono.encode(pcm.data(), static_cast<unsigned>(pcm.size()), false);
        ASSERT_EQ(spy.writes().size(), 1u);
        EXPECT_EQ(spy.writes()[0].channels[0],
                  (std::vector<float>{-1.0f, 0.999969482421875f, 0.0f, 1.0f / 32768, -1.0f / 32768, 0.5f}));
    }
}

// A piece shorter than one frame must not tell libvorbis that the input has
// ended: the audio after it would be lost.
TEST(OggFile, ChunkShorterThanAFrameDoesNotEndTheInput)
{
    const std::vector<unsigned char> pcm = sinePcm(2, 48000, 48000, {440.0, 880.0}, 0.5);
    // Three bytes are less than one 4-byte stereo frame, so this piece holds zero whole frames.
    const unsigned char stray[3] = {1, 2, 3};
    OggFile ogg;
    ASSERT_EQ(ogg.create(2, 48000, 0.5f), 0);
    {
        VorbisAnalysisSpy spy(2);
        // 96000 bytes is 24000 frames; the two halves together make the 48000 frames expected
        // after decoding.
        ogg.encode(pcm.data(), 96000, false);
        ogg.encode(stray, 3, false);
        ogg.encode(pcm.data() + 96000, 96000, false);
        // A 0-frame write would mean end of input to libvorbis, so none may appear before the
        // final call.
        for (int frames : spy.writtenFrames())
            EXPECT_GT(frames, 0);
    }
    ogg.encode(nullptr, 0, true);

    VorbisAudio decoded;
    ASSERT_TRUE(decodeStream(ogg, decoded));
    EXPECT_EQ(decoded.frames(), 48000);
    EXPECT_EQ(endOfStreamPages(walkPages(ogg)), 1u);
    // The right channel's tone survives intact, so the stray bytes did not shift the byte
    // alignment of the audio that followed them.
    EXPECT_NEAR(toneAmplitude(channelOf(decoded, 1), 48000, 880.0), 0.5, 0.05);
}

TEST(OggFile, TrailingBytesOfAnIncompleteFrameAreDropped)
{
    const std::vector<unsigned char> pcm = sinePcm(2, 48000, 2500, {440.0, 880.0}, 0.5);
    std::vector<unsigned char> chunk = pcm;
    // 2500 whole frames plus one byte; that byte must not turn into a frame, so the pieces stay
    // 1024, 1024 and 452, followed by the 0-frame end.
    chunk.push_back(0x7f);  // 10,001 bytes
    OggFile ogg;
    ASSERT_EQ(ogg.create(2, 48000, 0.5f), 0);
    VorbisAnalysisSpy spy(2);
    ogg.encode(chunk.data(), static_cast<unsigned>(chunk.size()), false);
    ogg.encode(nullptr, 0, true);
    EXPECT_EQ(spy.writtenFrames(), (std::vector<int>{1024, 1024, 452, 0}));
}

// libvorbis's output depends on how its input is cut, so a large chunk must
// reach it in exactly the pieces that 4096-byte chunks would.
TEST(OggFile, OneLargeChunkEncodesLikeChunksOf4096Bytes)
{
    const std::vector<unsigned char> pcm = sinePcm(2, 44100, 44100, {440.0, 660.0}, 0.4);
    OggFile whole, chunked;
    ASSERT_EQ(whole.create(2, 44100, 0.4f), 0);
    ASSERT_EQ(chunked.create(2, 44100, 0.4f), 0);
    whole.encode(pcm.data(), static_cast<unsigned>(pcm.size()), false);
    whole.encode(nullptr, 0, true);
    encodeInChunks(chunked, pcm, 4096);
    chunked.encode(nullptr, 0, true);

    const PageWalk a = walkPages(whole);
    const PageWalk b = walkPages(chunked);
    ASSERT_GT(a.packets.size(), 3u);
    // Equal packets show that one 88200-byte call was cut into the same 4096-byte pieces as the
    // chunked feed.
    EXPECT_EQ(a.packets, b.packets);
}

// ---- Lifecycle and failures ----

struct RefusedSetup {
    const char *name;
    int channels;
    int rate;
    float quality;
};

void PrintTo(const RefusedSetup &c, std::ostream *os)
{
    *os << c.name;
}

class OggFileRefuses : public testing::TestWithParam<RefusedSetup> {};

TEST_P(OggFileRefuses, CreateReturnsMinusOneAndWritesNothing)
{
    const RefusedSetup &c = GetParam();
    OggFile ogg;
    EXPECT_EQ(ogg.create(c.channels, c.rate, c.quality), OggFile::kCreateFailed);
    // Failure is reported as -1, and nothing is written to the stream.
    EXPECT_EQ(OggFile::kCreateFailed, -1);
    EXPECT_EQ(ogg.streamSize(), 0u);
    // reset after a failed create must be harmless, and so must the destructor that follows it.
    ogg.reset();  // and the destructor clears once more
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, OggFileRefuses,
                         testing::Values(RefusedSetup{"NegativeSampleRate", 2, -48000, 0.5f},
                                         RefusedSetup{"SampleRateTooHigh", 2, 1000000, 0.5f},
                                         RefusedSetup{"QualityBelowMinimum", 2, 48000, -0.5f},
                                         RefusedSetup{"ZeroSampleRate", 2, 0, 0.5f},
                                         RefusedSetup{"ZeroChannels", 0, 48000, 0.5f},
                                         RefusedSetup{"SixChannels", 6, 48000, 0.5f}),
                         [](const testing::TestParamInfo<RefusedSetup> &info) { return std::string(info.param.name); });
// clang-format on

TEST(OggFile, ResetKeepsTheBytesAndMayBeRepeated)
{
    const std::vector<unsigned char> pcm = sinePcm(2, 48000, 4800, {440.0, 880.0}, 0.5);
    OggFile ogg;
    ASSERT_EQ(ogg.create(2, 48000, 0.5f), 0);
    ogg.encode(pcm.data(), static_cast<unsigned>(pcm.size()), false);
    ogg.encode(nullptr, 0, true);
    const std::vector<unsigned char> before(static_cast<const unsigned char *>(ogg.streamData()),
                                            static_cast<const unsigned char *>(ogg.streamData()) + ogg.streamSize());
    // A second reset must be a no-op, and the finished bytes must remain readable and decodable.
    ogg.reset();
    ogg.reset();
    ASSERT_EQ(ogg.streamSize(), before.size());
    EXPECT_EQ(std::memcmp(ogg.streamData(), before.data(), before.size()), 0);
    VorbisAudio decoded;
    EXPECT_TRUE(decodeStream(ogg, decoded));
    EXPECT_EQ(decoded.frames(), 4800);
}

TEST(OggFile, NeverCreatedObjectIsDestroyedCleanly)
{
    OggFile ogg;
    EXPECT_EQ(ogg.streamSize(), 0u);
    ogg.reset();
}

TEST(OggFile, TwoStreamsCreatedInTheSameSecondShareTheSerialNumber)
{
    // Two streams created within one wall-clock second are expected to share a serial. Attempts
    // that straddle a second boundary are retried, up to 50 times.
    for (int attempt = 0; attempt < 50; ++attempt) {  // a loaded machine may cross several seconds
        const std::time_t start = std::time(nullptr);
        OggFile first, second;
        ASSERT_EQ(first.create(1, 48000, 0.5f), 0);
        ASSERT_EQ(second.create(1, 48000, 0.5f), 0);
        if (std::time(nullptr) != start)
            continue;  // crossed a second boundary; try again
        const PageWalk a = walkPages(first);
        const PageWalk b = walkPages(second);
        ASSERT_FALSE(a.pages.empty());
        ASSERT_FALSE(b.pages.empty());
        EXPECT_EQ(a.pages.front().serial, b.pages.front().serial);
        return;
    }
    FAIL() << "could not create two streams within one second";
}

// The serial number must not come from srand/rand: another user of that
// process-wide generator would see its sequence restarted.
TEST(OggFile, SerialNumberLeavesTheProcessWideGeneratorAlone)
{
    // Records the first two values of the seed-1234 sequence. After reseeding, one value is drawn,
    // create runs, and the next draw must be the second value, so create neither reseeded nor drew
    // from rand.
    std::srand(1234);
    const int first = std::rand();
    const int second = std::rand();

    std::srand(1234);
    EXPECT_EQ(std::rand(), first);
    OggFile ogg;
    ASSERT_EQ(ogg.create(2, 48000, 0.5f), 0);
    EXPECT_EQ(std::rand(), second);
}

}  // namespace

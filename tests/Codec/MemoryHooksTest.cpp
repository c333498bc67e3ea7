#include "EncoderTestSupport.h"
#include "support/TempDir.h"
#include "support/TolvReader.h"
#include "tolv_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace codectest;

// Hooks that count every call, keep the live blocks, can refuse one chosen
// allocation, or every block from a size on, and remember the block of one
// chosen allocation. One set per process, like the hook table itself.
struct HookLog {
    int allocations = 0;
    int reallocations = 0;
    int frees = 0;
    int refuseAllocation = 0;          // the 1-based number of the malloc to refuse; 0 refuses none
    int refuseReallocation = 0;        // the 1-based number of the realloc to refuse; 0 refuses none
    size_t refuseFromSize = SIZE_MAX;  // mallocs and reallocs of at least this many bytes are refused
    int refused = 0;
    int rememberAllocation = 0;  // the 1-based number of the malloc whose block is remembered; 0 remembers none
    void *remembered = nullptr;
    std::set<void *> live;
};
HookLog hookLog;

void *countingMalloc(size_t size)
{
    if (++hookLog.allocations == hookLog.refuseAllocation || size >= hookLog.refuseFromSize) {
        ++hookLog.refused;
        return nullptr;
    }
    void *block = std::malloc(size);
    hookLog.live.insert(block);
    if (hookLog.allocations == hookLog.rememberAllocation)
        hookLog.remembered = block;
    return block;
}

void *countingRealloc(void *ptr, size_t size)
{
    if (++hookLog.reallocations == hookLog.refuseReallocation || size >= hookLog.refuseFromSize) {
        ++hookLog.refused;
        return nullptr;
    }
    void *block = std::realloc(ptr, size);
    if (block != nullptr) {
        hookLog.live.erase(ptr);
        hookLog.live.insert(block);
    }
    return block;
}

void countingFree(void *ptr)
{
    ++hookLog.frees;
    hookLog.live.erase(ptr);
    std::free(ptr);
}

class MemoryHooks : public testing::Test {
protected:
    void SetUp() override
    {
        hookLog = HookLog();
        const tolv_memory_handlers counting = {countingFree, countingMalloc, countingRealloc};
        tolv_set_memory_handlers(&counting);
    }
    void TearDown() override
    {
        const tolv_memory_handlers standard = {std::free, std::malloc, std::realloc};
        tolv_set_memory_handlers(&standard);
    }

    TempDir dir;
};

TEST_F(MemoryHooks, LibraryFunctionsCallTheInstalledHooks)
{
    void *block = tolv_malloc(16);
    ASSERT_NE(block, nullptr);
    block = tolv_realloc(block, 64);
    ASSERT_NE(block, nullptr);
    tolv_free(block);
    EXPECT_EQ(hookLog.allocations, 1);
    EXPECT_EQ(hookLog.reallocations, 1);
    EXPECT_EQ(hookLog.frees, 1);
    EXPECT_TRUE(hookLog.live.empty());
}

TEST_F(MemoryHooks, EncoderAllocatesAndFreesEverythingThroughTheHooks)
{
    const tolv_encoder_info info = movieInfo(64, 48);
    EncoderPtr encoder = createEncoder(dir.file("movie.tvc"), info);
    ASSERT_TRUE(encoder);
    const std::vector<uint8_t> audio(1000, 0x42);
    const tolv_track_header audioHeader = audioTrackHeader(uint32_t(audio.size()));
    ASSERT_EQ(tolv_encoder_add_audio_track(encoder.get(), &audioHeader, audio.data()), 0);
    ASSERT_EQ(addVideoTrack(encoder.get(), info), 0);
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_EQ(encodePicture(encoder.get(), movingPattern(64, 48, frame), frameTime(frame, 30), false), 0);
    encoder.reset();

    TolvReader reader;
    ASSERT_TRUE(reader.load(dir.file("movie.tvc"))) << reader.error();
    ASSERT_EQ(reader.packets().size(), 5u);
    // The encoder object, the copy of the audio data, and the blocks that every
    // frame passes through, made for the first: the kept packets' bytes and
    // places and the copy that is scrambled.
    EXPECT_EQ(hookLog.allocations, 2 + 3);
    EXPECT_EQ(hookLog.frees, hookLog.allocations);
    EXPECT_TRUE(hookLog.live.empty());
}

int64_t packetCount(const std::string &path)
{
    TolvReader reader;
    EXPECT_TRUE(reader.load(path)) << reader.error();
    return int64_t(reader.packets().size());
}

using EncodeFrame = std::function<int(tolv_encoder *, const I420Picture &, int64_t pts, bool preview)>;

// Encodes a movie of 160 frames in `path` with `encodeFrame`, without previews
// for the first 64 (the warm-up) and with one now and then after. Gives the
// hook log after the warm-up and after the last frame, and checks that every
// frame was written.
void warmUpAndMeasure(const std::string &path, const EncodeFrame &encodeFrame, HookLog &warm, HookLog &measured)
{
    // Fine detail at this size and rate: packets of up to about 11 KB, a key
    // frame every 32 frames, in the warm-up and in the frames measured.
    const int warmUpFrames = 64, measuredFrames = 96;
    const tolv_encoder_info info = movieInfo(160, 120, 30, 2000);
    EncoderPtr encoder = createEncoder(path, info);
    ASSERT_TRUE(encoder);
    ASSERT_EQ(addVideoTrack(encoder.get(), info), 0);
    for (int frame = 0; frame < warmUpFrames; ++frame)
        ASSERT_EQ(encodeFrame(encoder.get(), busyPattern(160, 120, frame), frameTime(frame, 30), false), 0);
    warm = hookLog;
    for (int frame = warmUpFrames; frame < warmUpFrames + measuredFrames; ++frame)
        ASSERT_EQ(encodeFrame(encoder.get(), busyPattern(160, 120, frame), frameTime(frame, 30), frame % 10 == 0), 0);
    measured = hookLog;
    encoder.reset();
    ASSERT_EQ(packetCount(path), warmUpFrames + measuredFrames);
}

// Encodes the picture in the two-step form into `encoded` and writes it.
int encodeInTwoSteps(tolv_encoder *encoder, vpx_image_t *picture, tolv_encoded_picture *encoded,
                     const I420Picture &content, int64_t pts, bool preview)
{
    content.copyToImage(*picture);
    tolv_encoder_encode_picture(encoder, picture, pts, encoded);
    return tolv_encoder_write_encoded(encoder, encoded, preview);
}

enum class Form { OneCall, TwoSteps };

class AfterWarmUp : public MemoryHooks, public testing::WithParamInterface<Form> {};

TEST_P(AfterWarmUp, AFrameAllocatesNothing)
{
    PicturePtr picture(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, 160, 120, 16));
    EncodedPicturePtr encoded(tolv_encoded_picture_create());
    ASSERT_NE(encoded, nullptr);
    const EncodeFrame inTwoSteps = [&](tolv_encoder *encoder, const I420Picture &content, int64_t pts, bool preview) {
        return encodeInTwoSteps(encoder, picture.get(), encoded.get(), content, pts, preview);
    };
    HookLog warm, measured;
    warmUpAndMeasure(dir.file("movie.tvc"), GetParam() == Form::TwoSteps ? inTwoSteps : EncodeFrame(encodePicture),
                     warm, measured);
    encoded.reset();
    picture.reset();

    EXPECT_EQ(measured.allocations, warm.allocations);
    EXPECT_EQ(measured.reallocations, warm.reallocations);
    EXPECT_EQ(measured.live, warm.live);
    EXPECT_TRUE(hookLog.live.empty());
    EXPECT_EQ(hookLog.frees, hookLog.allocations);
}

INSTANTIATE_TEST_SUITE_P(, AfterWarmUp, testing::Values(Form::OneCall, Form::TwoSteps),
                         [](const testing::TestParamInfo<Form> &info) {
                             return std::string(info.param == Form::OneCall ? "OneCall" : "TwoSteps");
                         });

// Frame n of a picture whose top n/frames of rows are fresh noise: each
// packet is larger than the one before.
I420Picture growingNoise(int width, int height, int frame, int frames)
{
    I420Picture picture = movingPattern(width, height, frame);
    const int noisyRows = height * (frame + 1) / frames;
    uint32_t seed = 12345u + uint32_t(frame) * 7919u;
    for (int y = 0; y < noisyRows; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            picture.y[size_t(y) * width + x] = uint8_t(seed >> 24);
        }
    }
    return picture;
}

TEST_F(MemoryHooks, TheTwoStepFormGrowsItsBuffersInFewSteps)
{
    const int frames = 40, width = 256, height = 192;
    // A bit rate far beyond what the picture needs keeps the quantiser at its
    // floor, so that packet sizes follow the noise.
    const tolv_encoder_info info = movieInfo(width, height, 30, 200'000);
    const std::string path = dir.file("movie.tvc");
    PicturePtr picture(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, width, height, 16));
    EncodedPicturePtr encoded(tolv_encoded_picture_create());
    ASSERT_NE(encoded, nullptr);
    {
        EncoderPtr encoder = createEncoder(path, info);
        ASSERT_TRUE(encoder);
        ASSERT_EQ(addVideoTrack(encoder.get(), info), 0);
        for (int frame = 0; frame < frames; ++frame)
            ASSERT_EQ(encodeInTwoSteps(encoder.get(), picture.get(), encoded.get(),
                                       growingNoise(width, height, frame, frames), frameTime(frame, 30), true),
                      0);
    }
    encoded.reset();
    picture.reset();

    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    ASSERT_EQ(reader.packets().size(), size_t(frames));
    size_t largest = 0;
    int newLargest = 0;
    for (const auto &packet : reader.packets()) {
        if (packet.payload.size() > largest) {
            largest = packet.payload.size();
            ++newLargest;
        }
    }
    ASSERT_GE(newLargest, frames / 2) << "the movie should keep making larger packets";
    EXPECT_LE(hookLog.reallocations, 6) << "largest packet " << largest << " bytes";
    EXPECT_TRUE(hookLog.live.empty());
}

struct RefusedAllocation {
    const char *name;
    int allocation;                 // which allocation is refused
    int createResult;               // *err of tolv_encoder_create
    int audioResult;                // of tolv_encoder_add_audio_track, when created
    std::vector<int> frameResults;  // of each encode call
    std::string errorLines;         // standard error of the whole run
    size_t packetsInFile;
};

void PrintTo(const RefusedAllocation &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedAllocationTest : public MemoryHooks, public testing::WithParamInterface<RefusedAllocation> {};

// Runs create, audio track, video track, three frames, destroy, refusing one
// allocation; checks each result, the error lines and the file left behind.
TEST_P(RefusedAllocationTest, FailsThatStepWithItsCodeAndLeavesAReadableFile)
{
    const RefusedAllocation &c = GetParam();
    hookLog.refuseAllocation = c.allocation;
    const std::string path = dir.file("movie.tvc");
    const tolv_encoder_info info = movieInfo(64, 48);
    const std::vector<uint8_t> audio(100, 0x42);
    const tolv_track_header audioHeader = audioTrackHeader(uint32_t(audio.size()));
    const tolv_track_header videoHeader = videoTrackHeader(info);

    testing::internal::CaptureStderr();
    int err = 1;
    tolv_encoder *encoder = tolv_encoder_create(path.c_str(), &info, &err);
    int audioResult = 0;
    std::vector<int> frameResults;
    if (encoder) {
        audioResult = tolv_encoder_add_audio_track(encoder, &audioHeader, audio.data());
        EXPECT_EQ(tolv_encoder_add_video_track(encoder, &videoHeader), 0);
        for (int frame = 0; frame < 3; ++frame)
            frameResults.push_back(encodePicture(encoder, movingPattern(64, 48, frame), frameTime(frame, 30), false));
        tolv_encoder_destroy(encoder);
    }
    const std::string errorLines = testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, c.createResult);
    EXPECT_EQ(encoder == nullptr, c.createResult != 0);
    EXPECT_EQ(audioResult, c.audioResult);
    EXPECT_EQ(frameResults, c.frameResults);
    EXPECT_EQ(errorLines, c.errorLines);
    EXPECT_TRUE(hookLog.live.empty());

    if (c.createResult != 0) {
        EXPECT_FALSE(fileExists(path));
        return;
    }
    const std::vector<uint8_t> bytes = readFile(path);
    if (c.audioResult != 0) {
        // The audio header stays in the file, uncounted.
        ASSERT_GE(bytes.size(), 72u + 96);
        EXPECT_EQ(std::memcmp(bytes.data() + 72, &audioHeader, 96), 0);
        EXPECT_EQ(littleEndian32(bytes, 40), 0u) << "audio_track_count";
        EXPECT_EQ(littleEndian32(bytes, 48), 1u) << "video_track_count";
        return;
    }
    TolvReader reader;
    ASSERT_TRUE(reader.parse(bytes)) << reader.error();
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.trailingBytes(), 0u);
    EXPECT_EQ(reader.packets().size(), c.packetsInFile);
    std::vector<I420Picture> pictures;
    EXPECT_TRUE(reader.decodeVideo(pictures)) << reader.error();
}

const std::string kFrameLine = "Tolv error: tolv_encoder_video_encode_frame() : Couldn't write packet.\n";
const std::string kCopyLine =
    "Tolv error: tolv_encoder_write_video_packet() : Couldn't allocate memory for packet data copy.\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Steps, RefusedAllocationTest,
    testing::Values(
        RefusedAllocation{"EncoderObject", 1, -21000, 0, {},
                          "Tolv error: tolv_encoder_create() : Couldn't allocate encoder.\n", 0},
        RefusedAllocation{"AudioDataCopy", 2, 0, -21009, {0, 0, 0},
                          "Tolv error: tolv_encoder_add_audio_track() : Couldn't allocate memory for track data "
                          "copy.\n",
                          3},
        // The first frame makes the blocks that every frame passes through.
        // Whichever can't be had, its packet is lost; once a packet is lost
        // the frames after it can't be decoded: the encoder writes none of
        // them, and the file ends cleanly before it.
        RefusedAllocation{"KeptPacketBytes", 3, 0, 0, {-21014, -21014, -21014},
                          kCopyLine + kFrameLine + kFrameLine + kFrameLine, 0},
        RefusedAllocation{"KeptPacketPlaces", 4, 0, 0, {-21014, -21014, -21014},
                          kCopyLine + kFrameLine + kFrameLine + kFrameLine, 0},
        RefusedAllocation{"CopyBuffer", 5, 0, 0, {-21014, -21014, -21014},
                          kCopyLine + kFrameLine + kFrameLine + kFrameLine, 0}),
    [](const testing::TestParamInfo<RefusedAllocation> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(MemoryHooks, EncodedPictureWithoutMemoryIsNotMade)
{
    hookLog.refuseAllocation = 1;
    EXPECT_EQ(tolv_encoded_picture_create(), nullptr);
    EXPECT_EQ(hookLog.refused, 1);
    tolv_encoded_picture *encoded = tolv_encoded_picture_create();
    ASSERT_NE(encoded, nullptr);
    tolv_encoded_picture_destroy(encoded);
    tolv_encoded_picture_destroy(nullptr);
    EXPECT_TRUE(hookLog.live.empty());
}

// A later packet larger than the blocks that the frames before it fitted in,
// which can't be grown: that packet is lost like a first one, after the
// frames before it, which stay in the file and decode.
TEST_F(MemoryHooks, ALaterPacketThatCannotBeKeptEndsTheMovieAfterTheFramesBefore)
{
    hookLog.refuseReallocation = 1;
    const int frames = 40, width = 256, height = 192;
    // As in TheTwoStepFormGrowsItsBuffersInFewSteps: each packet is larger
    // than the one before.
    const tolv_encoder_info info = movieInfo(width, height, 30, 200'000);
    const std::string path = dir.file("movie.tvc");
    EncoderPtr encoder = createEncoder(path, info);
    ASSERT_TRUE(encoder);
    ASSERT_EQ(addVideoTrack(encoder.get(), info), 0);
    testing::internal::CaptureStderr();
    std::vector<int> results;
    for (int frame = 0; frame < frames; ++frame)
        results.push_back(
            encodePicture(encoder.get(), growingNoise(width, height, frame, frames), frameTime(frame, 30), false));
    encoder.reset();
    const std::string errorLines = testing::internal::GetCapturedStderr();
    EXPECT_EQ(hookLog.refused, 1);
    const int lost = int(std::find(results.begin(), results.end(), TOLV_ENCODER_ERROR_WRITE_PACKET) - results.begin());
    ASSERT_GT(lost, 0) << "the first packet already outgrew the blocks";
    ASSERT_LT(lost, frames) << "no packet outgrew the blocks";
    std::vector<int> expected(size_t(frames), TOLV_ENCODER_ERROR_WRITE_PACKET);
    std::fill_n(expected.begin(), lost, 0);
    EXPECT_EQ(results, expected);
    std::string expectedLines = kCopyLine;
    for (int frame = lost; frame < frames; ++frame)
        expectedLines += kFrameLine;
    EXPECT_EQ(errorLines, expectedLines);
    EXPECT_TRUE(hookLog.live.empty());

    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    EXPECT_TRUE(reader.hasEndRecord());
    EXPECT_EQ(reader.trailingBytes(), 0u);
    EXPECT_EQ(reader.packets().size(), size_t(lost));
    std::vector<I420Picture> pictures;
    EXPECT_TRUE(reader.decodeVideo(pictures)) << reader.error();
}

const std::string kDecodeLine = "Tolv error: tolv_encoder_video_encode_frame() : Couldn't decode frame.\n";

// Every packet goes through the decoder as it is written, whether a preview
// is asked for or not: that is the check that it is sound. A packet damaged
// after its encode (here in the block where the two-step form keeps it: the
// third, after the encoder object and the encoded picture) is refused, and so
// is every packet after it up to the next key frame, since the decoder has
// had no key frame to start from; each is reported by the call that writes
// it, in either form, none with a preview. After the key frame all is well.
TEST_F(MemoryHooks, EveryPacketIsDecodedWhenItIsWrittenWithoutAPreview)
{
    hookLog.rememberAllocation = 3;
    const int frames = 40;
    const std::string path = dir.file("movie.tvc");
    const tolv_encoder_info info = movieInfo(64, 48);
    PicturePtr picture(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, 64, 48, 16));
    EncodedPicturePtr encoded(tolv_encoded_picture_create());
    ASSERT_NE(encoded, nullptr);
    std::vector<int> results;
    std::string errorLines;
    {
        EncoderPtr encoder = createEncoder(path, info);
        ASSERT_TRUE(encoder);
        ASSERT_EQ(addVideoTrack(encoder.get(), info), 0);
        movingPattern(64, 48, 0).copyToImage(*picture);
        tolv_encoder_encode_picture(encoder.get(), picture.get(), frameTime(0, 30), encoded.get());
        ASSERT_NE(hookLog.remembered, nullptr);
        // The key frame's tag now announces an inter frame, which can't come
        // first, with a first partition longer than the whole packet.
        std::memset(hookLog.remembered, 0xFF, 3);
        testing::internal::CaptureStderr();
        results.push_back(tolv_encoder_write_encoded(encoder.get(), encoded.get(), false));
        for (int frame = 1; frame < 3; ++frame)
            results.push_back(encodeInTwoSteps(encoder.get(), picture.get(), encoded.get(),
                                               movingPattern(64, 48, frame), frameTime(frame, 30), false));
        for (int frame = 3; frame < frames; ++frame)
            results.push_back(encodePicture(encoder.get(), movingPattern(64, 48, frame), frameTime(frame, 30), false));
        errorLines = testing::internal::GetCapturedStderr();
    }
    encoded.reset();
    picture.reset();

    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    ASSERT_EQ(reader.packets().size(), size_t(frames)) << "every packet is written whole";
    int nextKeyFrame = 1;
    while (nextKeyFrame < frames && !reader.packets()[size_t(nextKeyFrame)].isKey())
        ++nextKeyFrame;
    ASSERT_GT(nextKeyFrame, 4) << "the frames before it include both forms";
    ASSERT_LT(nextKeyFrame, frames) << "the frames after it show that the decoder starts afresh";

    std::vector<int> expected(size_t(frames), 0);
    std::fill_n(expected.begin(), nextKeyFrame, TOLV_ENCODER_ERROR_DECODE);
    EXPECT_EQ(results, expected);
    // Either form, the same line: the one tolv_encoder.h gives the code.
    std::string expectedLines;
    for (int frame = 0; frame < nextKeyFrame; ++frame)
        expectedLines += kDecodeLine;
    EXPECT_EQ(errorLines, expectedLines);
    EXPECT_TRUE(hookLog.live.empty());
}

}  // namespace

#include "EncoderTestSupport.h"
#include "support/TempDir.h"
#include "support/TolvReader.h"
#include "tolv_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace codectest;

// Hooks that count every call, keep the live blocks and can refuse one
// chosen allocation. One set per process, like the hook table itself.
struct HookLog {
    int allocations = 0;
    int reallocations = 0;
    int frees = 0;
    int refuseAllocation = 0;  // the 1-based number of the malloc to refuse; 0 refuses none
    std::set<void *> live;
};
HookLog hookLog;

void *countingMalloc(size_t size)
{
    if (++hookLog.allocations == hookLog.refuseAllocation)
        return nullptr;
    void *block = std::malloc(size);
    hookLog.live.insert(block);
    return block;
}

void *countingRealloc(void *ptr, size_t size)
{
    ++hookLog.reallocations;
    hookLog.live.erase(ptr);
    void *block = std::realloc(ptr, size);
    hookLog.live.insert(block);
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
    int err = 1;
    tolv_encoder *encoder = tolv_encoder_create(dir.file("movie.tvc").c_str(), &info, &err);
    ASSERT_NE(encoder, nullptr);
    const std::vector<uint8_t> audio(1000, 0x42);
    const tolv_track_header audioHeader = audioTrackHeader(uint32_t(audio.size()));
    ASSERT_EQ(tolv_encoder_add_audio_track(encoder, &audioHeader, audio.data()), 0);
    const tolv_track_header videoHeader = videoTrackHeader(info);
    ASSERT_EQ(tolv_encoder_add_video_track(encoder, &videoHeader), 0);
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_EQ(encodePicture(encoder, movingPattern(64, 48, frame), frameTime(frame, 30), false), 0);
    tolv_encoder_destroy(encoder);

    TolvReader reader;
    ASSERT_TRUE(reader.load(dir.file("movie.tvc"))) << reader.error();
    // The encoder object, the copy of the audio data and one copy per packet.
    EXPECT_EQ(hookLog.allocations, 2 + int(reader.packets().size()));
    EXPECT_EQ(hookLog.frees, hookLog.allocations);
    EXPECT_TRUE(hookLog.live.empty());
}

struct RefusedAllocation {
    const char *name;
    int allocation;                  // which allocation is refused
    int createResult;                // *err of tolv_encoder_create
    int audioResult;                 // of tolv_encoder_add_audio_track, when created
    std::vector<int> frameResults;   // of each encode call
    std::string errorLines;          // standard error of the whole run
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

const std::string frameLine = "Tolv error: tolv_encoder_video_encode_frame() : Couldn't write packet.\n";
const std::string copyLine =
    "Tolv error: tolv_encoder_write_video_packet() : Couldn't allocate memory for packet data copy.\n";

INSTANTIATE_TEST_SUITE_P(
    Steps, RefusedAllocationTest,
    testing::Values(
        RefusedAllocation{"EncoderObject", 1, -21000, 0, {},
                          "Tolv error: tolv_encoder_create() : Couldn't allocate encoder.\n", 0},
        RefusedAllocation{"AudioDataCopy", 2, 0, -21009, {0, 0, 0},
                          "Tolv error: tolv_encoder_add_audio_track() : Couldn't allocate memory for track data "
                          "copy.\n",
                          3},
        // Once a packet is lost the frames after it can't be decoded: the
        // encoder writes none of them, and the file ends cleanly before it.
        RefusedAllocation{"FirstPacketCopy", 3, 0, 0, {-21014, -21014, -21014},
                          copyLine + frameLine + frameLine + frameLine, 0},
        RefusedAllocation{"SecondPacketCopy", 4, 0, 0, {0, -21014, -21014}, copyLine + frameLine + frameLine, 1}),
    [](const testing::TestParamInfo<RefusedAllocation> &info) { return std::string(info.param.name); });

}  // namespace

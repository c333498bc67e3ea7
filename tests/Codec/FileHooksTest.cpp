/*
 * Checks the file layer's table of hooks. The standard table does real reads, writes, seeks and
 * tells on disk, including positions past 4 GiB. A table of recording fakes shows that every
 * operation reaches its hook with its arguments unchanged and that each hook's answer comes back
 * as it is. It also checks that a failed open closes nothing and that a refused allocation fails
 * before any hook is called. The hook table stays set between calls, so TearDown puts the standard
 * table back after each test, and the tests that use the fakes first reset the global hookCalls.
 */
#include "EncoderTestSupport.h"
#include "support/TempDir.h"
#include "tolv_file.h"
#include "tolv_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using codectest::readFile;

// The fields go open, close, read, write, seek, tell, eof, the same order as the fake tables
// below.
const tolv_file_handlers kStandardHooks = {tolv_file_open, fclose, fread, fwrite, tolv_file_seek, tolv_file_tell, feof};

class FileHooks : public testing::Test {
protected:
    // This runs even when an ASSERT ends a test early, so a fake table never reaches the next
    // test.
    void TearDown() override { tolv_set_file_handlers(&kStandardHooks); }

    TempDir dir;
};

TEST_F(FileHooks, ReadingAMissingPathFailsAndLeavesNoFile)
{
    tolv_file *file = nullptr;
    testing::internal::CaptureStderr();
    // Passing true opens for reading (the fake open sees "rb" for it), so the missing path can't
    // be opened; the call returns the open-failure code and logs one line, and *file stays null.
    EXPECT_EQ(tolv_file_create(&file, dir.file("missing").c_str(), true), -20001);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tolv error: tolv_file_create() : Couldn't open file.\n");
    EXPECT_EQ(file, nullptr);
}

TEST_F(FileHooks, CreatingForWritingEmptiesAnExistingFile)
{
    const std::string path = dir.file("existing");
    // The temporary stream is flushed and closed at the end of this statement, so the file already
    // holds text when create runs.
    std::ofstream(path) << "old contents";
    tolv_file *file = nullptr;
    // Passing false opens with "wb" (as the fake open shows), which empties the file, so nothing
    // is left after destroy.
    ASSERT_EQ(tolv_file_create(&file, path.c_str(), false), 0);
    ASSERT_NE(file, nullptr);
    tolv_file_destroy(file);
    EXPECT_TRUE(readFile(path).empty());
}

TEST_F(FileHooks, DestroyingNullDoesNothing)
{
    tolv_file_destroy(nullptr);
}

TEST_F(FileHooks, StandardHooksWriteReadSeekAndTell)
{
    const std::string path = dir.file("data");
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);

    tolv_file *file = nullptr;
    ASSERT_EQ(tolv_file_create(&file, path.c_str(), false), 0);
    // The call writes 10 items of 10 bytes and returns the item count, 10, which leaves the
    // position at 100.
    EXPECT_EQ(tolv_file_write(file, bytes.data(), 10, 10), 10u);
    EXPECT_EQ(tolv_file_get_position(file), 100);
    tolv_file_destroy(file);

    file = nullptr;
    ASSERT_EQ(tolv_file_create(&file, path.c_str(), true), 0);
    uint8_t byte = 0;
    // Each byte holds its own index, so reading at offset 42 gives 42.
    EXPECT_EQ(tolv_file_set_position(file, 42, SEEK_SET), 0);
    EXPECT_EQ(tolv_file_read(file, &byte, 1, 1), 1u);
    EXPECT_EQ(byte, 42);
    EXPECT_EQ(tolv_file_eof(file), 0);
    // Offset -1 from the end is position 99. Only 1 of the 2 items asked for can be read, and that
    // short read sets end of file.
    EXPECT_EQ(tolv_file_set_position(file, -1, SEEK_END), 0);
    EXPECT_EQ(tolv_file_read(file, &byte, 1, 2), 1u);
    EXPECT_EQ(byte, 99);
    EXPECT_NE(tolv_file_eof(file), 0);
    // Positions beyond 4 GiB need the 64-bit seek and tell.
    const int64_t far = 5'000'000'000;
    // Seeking past the end of a 100-byte file is allowed, and tell must give back the full 64-bit
    // value.
    EXPECT_EQ(tolv_file_set_position(file, far, SEEK_SET), 0);
    EXPECT_EQ(tolv_file_get_position(file), far);
    tolv_file_destroy(file);
}

// Replacement hooks that record what reaches them and answer with values of
// their own, so the test sees that results come back unchanged.
struct HookCalls {
    // Holds the names of the hooks in the order they were called.
    std::vector<std::string> calls;
    std::string mode;
    const void *buffer = nullptr;
    size_t size = 0, count = 0;
    int64_t offset = 0;
    int origin = 0;
    FILE *stream = nullptr;
};
HookCalls hookCalls;
// Only its address is used, as a FILE pointer that the fakes hand out and compare but never
// dereference.
int fakeStream;  // stands for the stream the fake open hook hands out
FILE *const fakeHandle = reinterpret_cast<FILE *>(&fakeStream);

FILE *fakeOpen(const char *, const char *mode)
{
    hookCalls.calls.push_back("open");
    hookCalls.mode = mode;
    return fakeHandle;
}
int fakeClose(FILE *stream)
{
    hookCalls.calls.push_back("close");
    hookCalls.stream = stream;
    return 0;
}
size_t fakeRead(void *buffer, size_t size, size_t count, FILE *stream)
{
    hookCalls.calls.push_back("read");
    hookCalls.buffer = buffer, hookCalls.size = size, hookCalls.count = count, hookCalls.stream = stream;
    // Each fake returns a value of its own, so a matching result proves it passed through
    // unchanged. Tell's value does not fit in 32 bits.
    return 11;
}
size_t fakeWrite(const void *buffer, size_t size, size_t count, FILE *stream)
{
    hookCalls.calls.push_back("write");
    hookCalls.buffer = buffer, hookCalls.size = size, hookCalls.count = count, hookCalls.stream = stream;
    return 22;
}
int fakeSeek(FILE *stream, int64_t offset, int origin)
{
    hookCalls.calls.push_back("seek");
    hookCalls.offset = offset, hookCalls.origin = origin, hookCalls.stream = stream;
    return -33;
}
int64_t fakeTell(FILE *stream)
{
    hookCalls.calls.push_back("tell");
    hookCalls.stream = stream;
    return 44'000'000'000;
}
int fakeEof(FILE *stream)
{
    hookCalls.calls.push_back("eof");
    hookCalls.stream = stream;
    return 55;
}

TEST_F(FileHooks, ReplacedHooksServeEveryOperation)
{
    hookCalls = HookCalls();
    const tolv_file_handlers fake = {fakeOpen, fakeClose, fakeRead, fakeWrite, fakeSeek, fakeTell, fakeEof};
    tolv_set_file_handlers(&fake);

    tolv_file *file = nullptr;
    // The path does not exist, but the fake open ignores it, so create succeeds. The path goes
    // only to the hook.
    ASSERT_EQ(tolv_file_create(&file, "/no/such/folder/at/all", true), 0);
    EXPECT_EQ(hookCalls.mode, "rb");
    EXPECT_EQ(file->stream, fakeHandle);

    char buffer[8];
    EXPECT_EQ(tolv_file_read(file, buffer, 2, 3), 11u);
    EXPECT_EQ(hookCalls.buffer, buffer);
    EXPECT_EQ(hookCalls.size, 2u);
    EXPECT_EQ(hookCalls.count, 3u);
    EXPECT_EQ(hookCalls.stream, fakeHandle);
    EXPECT_EQ(tolv_file_write(file, buffer, 4, 1), 22u);
    EXPECT_EQ(hookCalls.size, 4u);
    EXPECT_EQ(hookCalls.count, 1u);
    EXPECT_EQ(tolv_file_set_position(file, 6'000'000'000, SEEK_END), -33);
    EXPECT_EQ(hookCalls.offset, 6'000'000'000);
    EXPECT_EQ(hookCalls.origin, SEEK_END);
    EXPECT_EQ(tolv_file_get_position(file), 44'000'000'000);
    EXPECT_EQ(tolv_file_eof(file), 55);
    // Clearing this first shows that the handle seen afterwards came from destroy's close, not
    // from the earlier eof call.
    hookCalls.stream = nullptr;
    tolv_file_destroy(file);
    EXPECT_EQ(hookCalls.stream, fakeHandle);

    file = nullptr;
    ASSERT_EQ(tolv_file_create(&file, "anything", false), 0);
    EXPECT_EQ(hookCalls.mode, "wb");
    tolv_file_destroy(file);

    // Each create calls open once and each destroy calls close once, with the operations of the
    // first file in between.
    const std::vector<std::string> expected = {"open", "read",  "write", "seek", "tell",
                                               "eof",  "close", "open",  "close"};
    EXPECT_EQ(hookCalls.calls, expected);
}

FILE *refusingOpen(const char *, const char *)
{
    hookCalls.calls.push_back("open");
    return nullptr;
}

TEST_F(FileHooks, AFailedOpenClosesNothingAndReleasesTheObject)
{
    hookCalls = HookCalls();
    const tolv_file_handlers fake = {refusingOpen, fakeClose, fakeRead, fakeWrite, fakeSeek, fakeTell, fakeEof};
    tolv_set_file_handlers(&fake);
    tolv_file *file = nullptr;
    testing::internal::CaptureStderr();
    // Open returns null, so create fails with the open-failure code. The sequence checked below
    // shows that close is never called on the null stream.
    EXPECT_EQ(tolv_file_create(&file, "anything", false), -20001);
    // The error line is read only to end the capture; its text is not checked here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(hookCalls.calls, std::vector<std::string>{"open"});
}

void *refusingMalloc(size_t)
{
    return nullptr;
}

TEST_F(FileHooks, ARefusedAllocationFailsBeforeOpening)
{
    hookCalls = HookCalls();
    const tolv_file_handlers fake = {fakeOpen, fakeClose, fakeRead, fakeWrite, fakeSeek, fakeTell, fakeEof};
    tolv_set_file_handlers(&fake);
    // The fields go free, malloc, realloc. Only malloc refuses.
    const tolv_memory_handlers refusing = {std::free, refusingMalloc, std::realloc};
    tolv_set_memory_handlers(&refusing);

    tolv_file *file = nullptr;
    testing::internal::CaptureStderr();
    const int result = tolv_file_create(&file, "anything", false);
    const std::string errorLines = testing::internal::GetCapturedStderr();
    // The memory table is put back here because TearDown restores only the file hooks.
    const tolv_memory_handlers standard = {std::free, std::malloc, std::realloc};
    tolv_set_memory_handlers(&standard);

    EXPECT_EQ(result, -20000);
    EXPECT_EQ(errorLines, "Tolv error: tolv_file_create() : Couldn't allocate file.\n");
    EXPECT_EQ(file, nullptr);
    // An empty sequence shows the allocation comes before open, so no stream is opened and then
    // left behind.
    EXPECT_TRUE(hookCalls.calls.empty());
}

}  // namespace

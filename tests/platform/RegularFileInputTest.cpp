// FFmpeg's reads of an open regular file: positions it asks for, the size,
// and nothing else.
#include "platform/ffmpeg/RegularFileInput.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace {

constexpr int64_t kFileSize = 1000;
constexpr int64_t kInvalid = AVERROR(EINVAL);

class RegularFileInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = dir.file("data.bin");
        std::ofstream(path, std::ios::binary) << std::string(kFileSize, 'x');
        ASSERT_EQ(input.open(path), 0);
    }

    // What the I/O context's own seek callback answers, as FFmpeg calls it.
    int64_t seek(int64_t offset, int whence) { return input.io()->seek(input.io()->opaque, offset, whence); }

    TempDir dir;
    ffmpeg::RegularFileInput input;
};

// avio_seek hands on a position from the start (SEEK_SET, forced or not) or
// asks for the size; a position before the start, or any other kind of seek
// (whose sum could pass the range of int64_t), is refused and moves nothing.
TEST_F(RegularFileInputTest, TakesAPositionFromTheStartOrGivesTheSizeAndRefusesTheRest)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct {
        const char *name;
        int64_t offset;
        int whence;
        int64_t expected;
    } cases[] = {
        {"from the start", 10, SEEK_SET, 10},
        {"forced from the start", 20, SEEK_SET | AVSEEK_FORCE, 20},
        {"past the end", kMax, SEEK_SET, kMax},
        {"the size", 0, AVSEEK_SIZE, kFileSize},
        {"the size, forced", 0, AVSEEK_SIZE | AVSEEK_FORCE, kFileSize},
        {"before the start", -1, SEEK_SET, kInvalid},
        {"the lowest offset", kMin, SEEK_SET, kInvalid},
        {"from here", 10, SEEK_CUR, kInvalid},
        {"from the end", 0, SEEK_END, kInvalid},
        {"from the end, beyond the range", kMax, SEEK_END, kInvalid},
        {"from the end, before the start", kMin, SEEK_END, kInvalid},
        {"the size from here", 0, AVSEEK_SIZE | SEEK_CUR, kInvalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(seek(5, SEEK_SET), 5);
        EXPECT_EQ(seek(c.offset, c.whence), c.expected);
        if (c.expected == kInvalid) {
            // Still where it was: the next byte read is byte 5, and 995 remain.
            uint8_t buffer[kFileSize];
            EXPECT_EQ(input.io()->read_packet(input.io()->opaque, buffer, sizeof buffer), kFileSize - 5);
        }
    }
}

}  // namespace

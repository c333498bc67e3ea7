#include "EncoderTestSupport.h"
#include "tolv_crypt.h"
#include "tolv_file.h"
#include "tolv_memory.h"

#include <gtest/gtest.h>

namespace {

// A null pointer where one is required is the caller's mistake: the library
// stops with the condition named, in every build type.
class AssertionDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AssertionDeathTest, ScramblerWithoutBuffer)
{
    EXPECT_DEATH(tolv_crypt_encrypt(nullptr, 4), "buf != NULL");
}

TEST_F(AssertionDeathTest, MemoryHandlersWithoutTable)
{
    EXPECT_DEATH(tolv_set_memory_handlers(nullptr), "memory_handlers != NULL");
}

TEST_F(AssertionDeathTest, EncoderCreatedWithoutPath)
{
    const tolv_encoder_info info = codectest::movieInfo(64, 48);
    int err = 0;
    EXPECT_DEATH(tolv_encoder_create(nullptr, &info, &err), "path != NULL && info != NULL");
}

TEST_F(AssertionDeathTest, FrameEncodedWithoutEncoder)
{
    EXPECT_DEATH(tolv_encoder_video_encode_frame(nullptr, 0, false), "encoder != NULL");
}

TEST_F(AssertionDeathTest, FileCreatedOverAFileObject)
{
    tolv_file existing{};
    tolv_file *file = &existing;
    EXPECT_DEATH(tolv_file_create(&file, "anything", false), "file\\[0\\] == NULL");
}

}  // namespace

/*
 * Tests that BlockBuffer maps a byte offset to the piece holding it, whether it holds several
 * pieces or one. Also checks that reads or copies past the total length fail with the bad-offset
 * error.
 */
#include "platform/avfoundation/BlockBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BlockBuffer, InPiecesGivesThePieceAtAnOffsetAndCopiesAcrossPieces)
{
    // The empty middle piece adds no bytes, so offset 3 falls at the start of {4, 5}.
    avf::BlockBuffer buffer(std::vector<std::vector<uint8_t>>{{1, 2, 3}, {}, {4, 5}});
    size_t lengthAtOffset = 0, totalLength = 0;
    char *data = nullptr;
    ASSERT_EQ(buffer.getDataPointer(0, &lengthAtOffset, &totalLength, &data), avf::kBlockBufferNoErr);
    EXPECT_EQ(lengthAtOffset, 3u);
    EXPECT_EQ(totalLength, 5u);
    EXPECT_EQ(data[0], 1);
    // Offset 4 is index 1 of the last piece: one byte is left there, and it is 5.
    ASSERT_EQ(buffer.getDataPointer(4, &lengthAtOffset, nullptr, &data), avf::kBlockBufferNoErr);
    EXPECT_EQ(lengthAtOffset, 1u);
    EXPECT_EQ(data[0], 5);
    // Offset 5 equals the total length, so no byte lies there.
    EXPECT_EQ(buffer.getDataPointer(5, nullptr, nullptr, nullptr), avf::kBlockBufferBadOffsetErr);

    std::vector<uint8_t> bytes(4);
    ASSERT_EQ(buffer.copyDataBytes(1, 4, bytes.data()), avf::kBlockBufferNoErr);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 3, 4, 5}));
    // Bytes 2 through 5 would need a sixth byte, past the 5 the buffer holds.
    EXPECT_EQ(buffer.copyDataBytes(2, 4, bytes.data()), avf::kBlockBufferBadOffsetErr);
}

TEST(BlockBuffer, InOnePieceReachesEveryByteFromOffsetZero)
{
    avf::BlockBuffer buffer(std::vector<uint8_t>{7, 8, 9});
    size_t lengthAtOffset = 0, totalLength = 0;
    ASSERT_EQ(buffer.getDataPointer(0, &lengthAtOffset, &totalLength, nullptr), avf::kBlockBufferNoErr);
    EXPECT_EQ(lengthAtOffset, 3u);
    EXPECT_EQ(totalLength, 3u);
}

}  // namespace

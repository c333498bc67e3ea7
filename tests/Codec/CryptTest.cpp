#include "tolv_crypt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> sampleBlock(size_t size)
{
    std::vector<uint8_t> block(size);
    for (size_t i = 0; i < size; ++i)
        block[i] = static_cast<uint8_t>(i * 7 + 3);
    return block;
}

// The key bytes of a block of this length: scrambling zeros yields them.
std::vector<uint8_t> keyStream(int32_t length)
{
    std::vector<uint8_t> key(static_cast<size_t>(length), 0);
    tolv_crypt_encrypt(key.data(), length);
    return key;
}

class CryptRoundTrip : public testing::TestWithParam<int32_t> {};

TEST_P(CryptRoundTrip, DecryptRestoresAndTwiceEncryptRestores)
{
    const int32_t length = GetParam();
    const std::vector<uint8_t> plain = sampleBlock(static_cast<size_t>(length));

    std::vector<uint8_t> block = plain;
    tolv_crypt_encrypt(block.data(), length);
    EXPECT_NE(block, plain);
    tolv_crypt_decrypt(block.data(), length);
    EXPECT_EQ(block, plain);

    tolv_crypt_encrypt(block.data(), length);
    tolv_crypt_encrypt(block.data(), length);
    EXPECT_EQ(block, plain);
}

INSTANTIATE_TEST_SUITE_P(Lengths, CryptRoundTrip, testing::Values(1, 2, 255, 256, 257, 4096, 100'000));

TEST(Crypt, ScramblingWithAnotherLengthDoesNotRestore)
{
    const std::vector<uint8_t> plain = sampleBlock(300);
    std::vector<uint8_t> block = plain;
    tolv_crypt_encrypt(block.data(), 300);
    tolv_crypt_decrypt(block.data(), 299);
    EXPECT_NE(block, plain);
}

TEST(Crypt, NothingChangesForZeroOrNegativeLength)
{
    for (int32_t length : {0, -1, -256, INT32_MIN}) {
        std::vector<uint8_t> block = sampleBlock(16);
        tolv_crypt_encrypt(block.data(), length);
        EXPECT_EQ(block, sampleBlock(16)) << "length " << length;
        tolv_crypt_decrypt(block.data(), length);
        EXPECT_EQ(block, sampleBlock(16)) << "length " << length;
    }
}

TEST(Crypt, LengthsNotDifferingByMultipleOf256DifferAtFirstByte)
{
    for (int32_t other : {11, 12, 265, 267, 1000})
        EXPECT_NE(keyStream(10)[0], keyStream(other)[0]) << "lengths 10 and " << other;
}

TEST(Crypt, LengthsDifferingByMultipleOf256ShareTheKeyStream)
{
    const std::vector<uint8_t> shortKey = keyStream(10);
    for (int32_t other : {266, 522, 10 + 256 * 1000}) {
        const std::vector<uint8_t> longKey = keyStream(other);
        EXPECT_TRUE(std::equal(shortKey.begin(), shortKey.end(), longKey.begin())) << "lengths 10 and " << other;
    }
}

TEST(Crypt, KeyByteIsLengthPlusAddendPlusPositionTimesMultiplier)
{
    // Derive the two constants from short blocks, then check every key byte
    // of a block long enough that position x multiplier passes 2^31: the key
    // must still follow the formula modulo 256.
    const int32_t length = 1 << 24;
    const std::vector<uint8_t> key = keyStream(length);
    const uint8_t multiplier = static_cast<uint8_t>(key[1] - key[0]);
    const uint8_t addend = static_cast<uint8_t>(key[0] - static_cast<uint8_t>(length));
    EXPECT_EQ(static_cast<uint8_t>(keyStream(1)[0] - 1), addend);
    EXPECT_EQ(static_cast<uint8_t>(keyStream(2)[1] - keyStream(2)[0]), multiplier);

    size_t mismatches = 0;
    for (size_t i = 0; i < key.size(); ++i)
        mismatches += key[i] != static_cast<uint8_t>(uint32_t(length) + addend + uint32_t(i) * multiplier);
    EXPECT_EQ(mismatches, 0u);
}

// Every stored movie file holds its payloads scrambled with exactly this key
// stream, so the bytes are fixed here, worked out by hand from the key
// formula (byte i of a block of length n is XORed with the low 8 bits of
// n + 0x5B + i * 0xA7) and not by running the scrambler.
TEST(Crypt, KnownBlocksGiveTheBytesThatStoredFilesHold)
{
    const std::string text = "Tolv movie file.";
    const std::vector<uint8_t> plain(text.begin(), text.end());
    const std::vector<uint8_t> scrambled = {0x3F, 0x7D, 0xD5, 0x16, 0x27, 0xC3, 0x3A, 0x8A,
                                            0xCA, 0x2F, 0xD1, 0xFE, 0x56, 0x8A, 0xE8, 0x1A};
    std::vector<uint8_t> block = plain;
    tolv_crypt_encrypt(block.data(), 16);
    EXPECT_EQ(block, scrambled);
    block = scrambled;
    tolv_crypt_decrypt(block.data(), 16);
    EXPECT_EQ(block, plain);

    // Longer than 256 bytes: the key wraps in its length and in its position.
    std::vector<uint8_t> zeros(300, 0);
    tolv_crypt_encrypt(zeros.data(), 300);
    EXPECT_EQ(std::vector<uint8_t>(zeros.begin(), zeros.begin() + 8),
              (std::vector<uint8_t>{0x87, 0x2E, 0xD5, 0x7C, 0x23, 0xCA, 0x71, 0x18}));
    EXPECT_EQ(std::vector<uint8_t>(zeros.end() - 4, zeros.end()), (std::vector<uint8_t>{0x9F, 0x46, 0xED, 0x94}));
}

}  // namespace

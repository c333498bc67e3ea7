/*
 * Tests a packet backlog that stores each frame's bytes together with a time and flags, checking
 * that entries come back intact after the backlog grows, after it is cleared, and after an
 * allocation is refused. Before each test the fixture installs allocation hooks through
 * tolv_set_memory_handlers, so setting refuseGrowth makes malloc and realloc return null. After
 * each test it releases the backlog and restores the standard functions. Packets are generated
 * from their index alone, so expectHolds can rebuild what every slot should contain and compare
 * bytes, pts and flags.
 */
#include "tolv_memory.h"
#include "tolv_packet_backlog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Hooks that can refuse to grow a block, as a machine short of memory would.
bool refuseGrowth = false;

void *refusableMalloc(size_t size)
{
    return refuseGrowth ? nullptr : std::malloc(size);
}

void *refusableRealloc(void *ptr, size_t size)
{
    // While refusal is on, std::realloc is never called, so the block passed in stays allocated
    // and unchanged.
    return refuseGrowth ? nullptr : std::realloc(ptr, size);
}

class PacketBacklog : public testing::Test {
protected:
    void SetUp() override
    {
        // The flag is global, so it is reset here; otherwise a test that stopped while refusing
        // would make the next test's first append fail.
        refuseGrowth = false;
        const tolv_memory_handlers refusable = {std::free, refusableMalloc, refusableRealloc};
        tolv_set_memory_handlers(&refusable);
    }
    void TearDown() override
    {
        // Released while the refusable hooks are still installed; both sets free with std::free,
        // so it does not matter which set is active at this point.
        tolv_packet_backlog_release(&backlog);
        const tolv_memory_handlers standard = {std::free, std::malloc, std::realloc};
        tolv_set_memory_handlers(&standard);
    }

    // Packet n: its own size and bytes, so that a mix-up shows.
    static std::vector<uint8_t> packet(int n)
    {
        // Sizes cycle within 1 to 20000 bytes. Packet 0 is 1 byte, packet 1 is 998 bytes, and
        // packet 21 is 20937 % 20000 + 1 = 938 bytes.
        std::vector<uint8_t> bytes(size_t(n) * 997 % 20000 + 1);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(n * 31 + i);
        return bytes;
    }

    // Packet n with a time and flags of its own as well.
    bool append(int n)
    {
        const std::vector<uint8_t> bytes = packet(n);
        // The pts is n times 333'667 and the flags are n % 3; expectHolds recomputes both from the
        // index.
        return tolv_packet_backlog_append_frame(&backlog, bytes.data(), bytes.size(), int64_t(n) * 333'667,
                                                uint32_t(n % 3));
    }

    void expectHolds(int first, int count)
    {
        // ASSERT returns from this method on a wrong count, so the loop never asks for an index
        // past what the backlog holds.
        ASSERT_EQ(backlog.count, size_t(count));
        for (int i = 0; i < count; ++i) {
            size_t size = 0;
            const uint8_t *bytes = tolv_packet_backlog_packet(&backlog, size_t(i), &size);
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), packet(first + i)) << "packet " << i;
            EXPECT_EQ(tolv_packet_backlog_entry(&backlog, size_t(i))->pts, int64_t(first + i) * 333'667)
                << "packet " << i;
            EXPECT_EQ(tolv_packet_backlog_entry(&backlog, size_t(i))->flags, uint32_t((first + i) % 3))
                << "packet " << i;
        }
    }

    tolv_packet_backlog backlog{};
};

TEST_F(PacketBacklog, GivesBackEveryPacketInOrderAfterGrowingAndAfterClearing)
{
    // Well past both starting sizes.
    for (int n = 0; n < 150; ++n)
        ASSERT_TRUE(append(n));
    expectHolds(0, 150);

    // The address is kept so the test can check that clearing reuses the buffer and that 100 later
    // packets fit without moving it.
    const uint8_t *storage = backlog.bytes;
    tolv_packet_backlog_clear(&backlog);
    EXPECT_EQ(backlog.count, 0u);
    for (int n = 200; n < 300; ++n)
        ASSERT_TRUE(append(n));
    expectHolds(200, 100);
    EXPECT_EQ(backlog.bytes, storage) << "the storage is kept";
}

TEST_F(PacketBacklog, KeepsItsPacketsWhenItCannotGrow)
{
    int held = 0;
    // Appends while the next packet still fits in the byte capacity, and always appends packet 0
    // so an empty backlog gets storage. When the loop ends, the next packet needs more bytes than
    // the backlog has.
    while (backlog.bytes_used + packet(held).size() <= backlog.bytes_capacity || held == 0) {
        ASSERT_TRUE(append(held));
        ++held;
    }
    refuseGrowth = true;
    // The append that needs growth must fail and leave every packet already held unchanged.
    EXPECT_FALSE(append(held));
    expectHolds(0, held);

    refuseGrowth = false;
    // Once allocation succeeds again, the same packet is accepted after the held ones.
    ASSERT_TRUE(append(held));
    expectHolds(0, held + 1);
}

}  // namespace

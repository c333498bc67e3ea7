// The bytes of one audio sample buffer: usually in one piece, but a block
// buffer may also be made of several pieces one after the other, as a
// platform's may be, so readers must not take the first piece for the whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace avf {

// Status of the buffer calls: 0 on success.
inline constexpr int kBlockBufferNoErr = 0;
inline constexpr int kBlockBufferBadOffsetErr = -1;

class BlockBuffer {
public:
    explicit BlockBuffer(std::vector<uint8_t> bytes);
    // The pieces in order; empty pieces are dropped.
    explicit BlockBuffer(std::vector<std::vector<uint8_t>> parts);

    // A pointer to the byte at `offset`, how many bytes follow it in the same
    // piece and the buffer's total length; each out-parameter may be null.
    int getDataPointer(size_t offset, size_t *lengthAtOffset, size_t *totalLength, char **dataPointer);

    // Copies `length` bytes from `offset` to `destination`, across pieces.
    int copyDataBytes(size_t offset, size_t length, void *destination) const;

private:
    std::vector<std::vector<uint8_t>> pieces;
    size_t totalBytes = 0;
};

}  // namespace avf

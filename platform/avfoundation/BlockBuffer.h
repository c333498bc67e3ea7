// The bytes of one audio sample buffer, in one piece.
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
    explicit BlockBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // A pointer to the byte at `offset`, how many bytes follow it in one
    // piece and the buffer's total length; each out-parameter may be null.
    int getDataPointer(size_t offset, size_t *lengthAtOffset, size_t *totalLength, char **dataPointer);

    // Copies `length` bytes from `offset` to `destination`.
    int copyDataBytes(size_t offset, size_t length, void *destination) const;

    size_t dataLength() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace avf

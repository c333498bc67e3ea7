// One decoded picture as 32-bit ARGB pixels, rows padded to a 64-byte
// multiple. Its address is valid between lockBaseAddress and unlockBaseAddress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace avf {

inline constexpr int kPixelBufferNoErr = 0;
inline constexpr int kPixelBufferNotLockedErr = -1;

class PixelBuffer {
public:
    PixelBuffer(int width, int height);
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer &) = delete;
    PixelBuffer &operator=(const PixelBuffer &) = delete;

    int lockBaseAddress(uint64_t flags);
    int unlockBaseAddress(uint64_t flags);
    void *baseAddress() const { return lockCount_ > 0 ? pixels_ : nullptr; }
    size_t bytesPerRow() const { return bytesPerRow_; }
    size_t width() const { return static_cast<size_t>(width_); }
    size_t height() const { return static_cast<size_t>(height_); }
    uint32_t pixelFormatType() const;

    // For the layer that fills it.
    uint8_t *pixels() { return pixels_; }

private:
    int width_;
    int height_;
    size_t bytesPerRow_;
    uint8_t *pixels_;
    int lockCount_ = 0;
};

}  // namespace avf

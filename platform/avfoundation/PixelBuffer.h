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
    void *baseAddress() const { return lockCount > 0 ? pixelData : nullptr; }
    size_t bytesPerRow() const { return rowBytes; }
    size_t width() const { return static_cast<size_t>(pixelWidth); }
    size_t height() const { return static_cast<size_t>(pixelHeight); }

    // For the layer that fills it.
    uint8_t *pixels() { return pixelData; }

private:
    int pixelWidth;
    int pixelHeight;
    size_t rowBytes;
    uint8_t *pixelData;
    int lockCount = 0;
};

}  // namespace avf

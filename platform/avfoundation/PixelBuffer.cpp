#include "platform/avfoundation/PixelBuffer.h"

#include "platform/avfoundation/AvfTypes.h"

#include <cstdlib>
#include <new>

namespace avf {

namespace {
constexpr size_t kRowAlignment = 64;
// libswscale's unscaled conversion from RGB24 writes one byte past the last
// pixel it makes: room for it, and for wider stores, after the last row.
constexpr size_t kTailPadding = 64;
}  // namespace

PixelBuffer::PixelBuffer(int width, int height)
    : pixelWidth(width), pixelHeight(height),
      rowBytes((static_cast<size_t>(width) * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment)
{
    const size_t size = rowBytes * static_cast<size_t>(height) + kTailPadding;
    pixelData = static_cast<uint8_t *>(std::aligned_alloc(kRowAlignment, size));
    if (!pixelData)
        throw std::bad_alloc();
}

PixelBuffer::~PixelBuffer()
{
    std::free(pixelData);
}

int PixelBuffer::lockBaseAddress(uint64_t)
{
    ++lockCount;
    return kPixelBufferNoErr;
}

int PixelBuffer::unlockBaseAddress(uint64_t)
{
    if (lockCount == 0)
        return kPixelBufferNotLockedErr;
    --lockCount;
    return kPixelBufferNoErr;
}

}  // namespace avf

/*
 * An offscreen world is one heap record that holds its pixel block and its pixmap, and the pixmap
 * points back to the world, so every pixmap call reaches the pixels through it. Lock counts are
 * kept but neither move nor guard the pixels.
 */
#include "platform/quicktime/QtGraphics.h"

#include "platform/quicktime/GWorldRecord.h"
#include "util/FaultPoints.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qt {

namespace {
constexpr long kRowAlignment = 16;
// libswscale's unscaled conversion from RGB24 writes one byte past the last
// pixel it makes: room for it, and for wider stores, after the last row.
constexpr size_t kTailPadding = 64;
}  // namespace

OSErr QTNewGWorld(GWorldPtr *offscreenGWorld, OSType pixelFormat, const Rect *bounds, CTabHandle, GDHandle, UInt32)
{
    if (!offscreenGWorld || !bounds)
        return paramErr;
    *offscreenGWorld = nullptr;
    if (faults::hit(faultpoint::kQTNewGWorld))
        return kFaultErr;
    if (pixelFormat != k32ARGBPixelFormat)
        return kFormatNotSupportedErr;
    const int width = bounds->right - bounds->left;
    const int height = bounds->bottom - bounds->top;
    if (width <= 0 || height <= 0)
        return paramErr;

    auto *world = new (std::nothrow) GWorldRecord;
    if (!world)
        return memFullErr;
    world->bounds = *bounds;
    world->width = width;
    world->height = height;
    // Rows are rounded up to 16 bytes: a width of 30 gives 120 bytes, stored as 128.
    world->rowBytes = (long(width) * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    const size_t size = static_cast<size_t>(world->rowBytes) * static_cast<size_t>(height);
    // aligned_alloc wants a size that is a multiple of the alignment; rowBytes times height is
    // one, and the 64-byte tail keeps it one.
    world->pixels = static_cast<uint8_t *>(std::aligned_alloc(kRowAlignment, size + kTailPadding));
    if (!world->pixels) {
        delete world;
        return memFullErr;
    }
    // Only the rows are zeroed, not the tail padding.
    std::memset(world->pixels, 0, size);
    world->pixMap.world = world;
    *offscreenGWorld = world;
    return noErr;
}

void DisposeGWorld(GWorldPtr world)
{
    if (!world)
        return;
    std::free(world->pixels);
    delete world;
}

PixMapHandle GetGWorldPixMap(GWorldPtr world)
{
    return world ? &world->pixMap : nullptr;
}

Boolean LockPixels(PixMapHandle pixMap)
{
    if (!pixMap || faults::hit(faultpoint::kLockPixels))
        return false;
    ++pixMap->lockCount;
    return true;
}

void UnlockPixels(PixMapHandle pixMap)
{
    if (pixMap && pixMap->lockCount > 0)
        --pixMap->lockCount;
}

Ptr GetPixBaseAddr(PixMapHandle pixMap)
{
    // The pixmap must belong to a world that has not been disposed.
    return pixMap ? reinterpret_cast<Ptr>(pixMap->world->pixels) : nullptr;
}

long QTGetPixMapHandleRowBytes(PixMapHandle pixMap)
{
    return pixMap ? pixMap->world->rowBytes : 0;
}

}  // namespace qt

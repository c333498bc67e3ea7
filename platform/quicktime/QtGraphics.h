// Offscreen graphics worlds: 32-bit ARGB pixels a movie draws into.
#pragma once

#include "platform/quicktime/QtTypes.h"

namespace qt {

// A world of `bounds`' size in `pixelFormat` (only k32ARGBPixelFormat), all
// pixels zero, rows 16-byte aligned. Fails on empty bounds.
OSErr QTNewGWorld(GWorldPtr *offscreenGWorld, OSType pixelFormat, const Rect *bounds, CTabHandle colorTable,
                  GDHandle device, UInt32 flags);
void DisposeGWorld(GWorldPtr world);

PixMapHandle GetGWorldPixMap(GWorldPtr world);
Boolean LockPixels(PixMapHandle pixMap);
void UnlockPixels(PixMapHandle pixMap);
// The first pixel; meant to be used while the pixels are locked.
Ptr GetPixBaseAddr(PixMapHandle pixMap);
long QTGetPixMapHandleRowBytes(PixMapHandle pixMap);

}  // namespace qt

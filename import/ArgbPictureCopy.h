// Fills an importer's RGB24 frame buffer from a platform picture of 32-bit
// ARGB pixels whose size need not be the frame's: only the part both share is
// copied, so a smaller picture is never read beyond its end, and the part of
// the frame it does not cover is black.
#pragma once

#include <cstddef>
#include <cstdint>

// `argb` holds sourceHeight rows of sourceWidth pixels, rows bytesPerRow
// apart; `rgb24` holds height rows of width pixels, rows width x 3 apart.
void copyArgbPicture(const uint8_t *argb, size_t bytesPerRow, int sourceWidth, int sourceHeight, uint8_t *rgb24,
                     int width, int height);

// The frame conversion both importers share: 32-bit pixels in the byte order
// alpha, red, green, blue become packed RGB24 with rows width x 3 bytes apart.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies `height` rows of `width` pixels; source row r starts at
// argb + r * argbBytesPerRow (rows may be padded), destination row r at
// rgb24 + r * width * 3. Alpha is dropped.
void copyArgbToRgb24(const uint8_t *argb, size_t argbBytesPerRow, int width, int height, uint8_t *rgb24);

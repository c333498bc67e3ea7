/*
 * Converts row by row, reading 4 source bytes and writing 3 target bytes per pixel, and dropping
 * byte 0 of each source pixel.
 */
#include "import/ArgbToRgb24.h"

void copyArgbToRgb24(const uint8_t *argb, size_t argbBytesPerRow, int width, int height, uint8_t *rgb24)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t rgbBytesPerRow = static_cast<size_t>(width) * 3;
    for (int row = 0; row < height; ++row) {
        // Source rows are stepped by the caller's stride, so padding at the end of each row is
        // skipped.
        const uint8_t *source = argb + static_cast<size_t>(row) * argbBytesPerRow;
        uint8_t *target = rgb24 + static_cast<size_t>(row) * rgbBytesPerRow;
        for (int x = 0; x < width; ++x, source += 4, target += 3) {
            target[0] = source[1];
            target[1] = source[2];
            target[2] = source[3];
        }
    }
}

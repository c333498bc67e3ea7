/*
 * Copies the part that a 32-bit ARGB source and an RGB24 frame share, then clears to black
 * whatever the source does not reach.
 */
#include "import/ArgbPictureCopy.h"

#include "import/ArgbToRgb24.h"

#include <algorithm>
#include <cstring>

void copyArgbPicture(const uint8_t *argb, size_t bytesPerRow, int sourceWidth, int sourceHeight, uint8_t *rgb24,
                     int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // A null source copies nothing, so the whole frame turns black. Example: a 640 x 480 frame and
    // a 600 x 500 source give copyWidth 600 and copyHeight 480.
    const int copyWidth = argb != nullptr ? std::max(0, std::min(width, sourceWidth)) : 0;
    const int copyHeight = argb != nullptr ? std::max(0, std::min(height, sourceHeight)) : 0;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // When the widths match, one call converts every row. Otherwise each row is converted on its
    // own and its right part is cleared; in the example that is 40 pixels, or 120 bytes, per row.
    if (copyWidth == width) {
        copyArgbToRgb24(argb, bytesPerRow, copyWidth, copyHeight, rgb24);
    } else {
        for (int row = 0; row < copyHeight; ++row) {
            uint8_t *target = rgb24 + static_cast<size_t>(row) * rowBytes;
            copyArgbToRgb24(argb + static_cast<size_t>(row) * bytesPerRow, bytesPerRow, copyWidth, 1, target);
            std::memset(target + static_cast<size_t>(copyWidth) * 3, 0, rowBytes - static_cast<size_t>(copyWidth) * 3);
        }
    }
    // Rows below copyHeight are zeroed in one block; in the example there are none.
    if (copyHeight < height)
        std::memset(rgb24 + static_cast<size_t>(copyHeight) * rowBytes, 0,
                    static_cast<size_t>(height - copyHeight) * rowBytes);
}

// Inside the layer: an offscreen graphics world of 32-bit ARGB pixels and
// its pixel map.
#pragma once

#include "platform/quicktime/QtTypes.h"

#include <cstdint>

namespace qt {

struct PixMapRecord {
    GWorldRecord *world = nullptr;
    int lockCount = 0;
};

struct GWorldRecord {
    Rect bounds{};
    int width = 0;
    int height = 0;
    long rowBytes = 0;
    uint8_t *pixels = nullptr;
    PixMapRecord pixMap;
};

}  // namespace qt

// Which picture sides the Tolv encoder takes: it rounds each side up to an
// even number, and the rounded side must not exceed TOLV_MAX_FRAME_SIDE. So
// the sides taken are 1 to 16382; an odd 16383 would become 16384.
#pragma once

#include "tolv_encoder.h"

inline bool isEncodablePictureSide(int side)
{
    // The first bound keeps the rounding from overflowing.
    return side >= 1 && side <= TOLV_MAX_FRAME_SIDE && side + (side & 1) <= TOLV_MAX_FRAME_SIDE;
}

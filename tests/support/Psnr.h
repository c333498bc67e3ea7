// Peak signal-to-noise ratio of 8-bit pictures, in dB; infinity when the two
// are identical.
#pragma once

#include <cstdint>

struct I420Picture;

// One plane of width x height samples, each read at its own row stride.
double planePsnr(const uint8_t *a, int aStride, const uint8_t *b, int bStride, int width, int height);

// Luma plane only; the pictures must have the same size.
double lumaPsnr(const I420Picture &a, const I420Picture &b);

// All three planes together, each sample weighing the same; same size required.
double picturePsnr(const I420Picture &a, const I420Picture &b);

// Converting a double that no int64_t holds (no number, or beyond 64 bits) is
// undefined, and such values reach us: FFmpeg's unknown duration, a time
// scaled past the range, a number from a batch-list file.
#pragma once

#include <cstdint>

// `value` truncated toward zero; 0 for no number, and the nearest limit of
// int64_t for a value beyond them.
int64_t saturatingInt64(double value);

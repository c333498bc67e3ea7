/* Exact conversion of time stamps between time bases, for the library's own
 * use. The products involved (a time stamp in 100-ns ticks times a time-base
 * denominator of up to a billion) don't fit 64 bits, so they are formed
 * without ever being held whole. */
#ifndef TOLV_TIME_H
#define TOLV_TIME_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stores value * multiplier / divisor, rounded to the nearest integer with halves away from zero, in *result; false (and *result untouched) when the divisor is 0 or the result doesn't fit 64 bits. */
bool tolv_time_scale(int64_t value, uint64_t multiplier, uint64_t divisor, int64_t *result);

#ifdef __cplusplus
}
#endif

#endif

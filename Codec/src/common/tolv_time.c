/*
 * Scales a signed time stamp by an unsigned ratio without overflow: the magnitude splits into
 * whole multiples of the divisor, multiplied directly, and a remainder, multiplied bit by bit; the
 * two sum with rounding and the sign returns.
 */
#include "tolv_time.h"

#include <assert.h>
#include <stddef.h>

/* part * multiplier / divisor for part < divisor, by binary long
 * multiplication that keeps the running remainder below the divisor, so no
 * intermediate value exceeds 64 bits. */
static uint64_t tolv_time_mul_div(uint64_t part, uint64_t multiplier, uint64_t divisor, uint64_t *remainder)
{
    uint64_t quotient = 0;
    uint64_t rest = 0;
    for (int bit = 63; bit >= 0; --bit) {
        quotient <<= 1;
        /* Tests 2*rest >= divisor without forming 2*rest, which could overflow. */
        if (rest >= divisor - rest) {
            rest -= divisor - rest;
            quotient += 1;
        } else {
            rest += rest;
        }
        if ((multiplier >> bit) & 1u) {
            if (rest >= divisor - part) {
                rest -= divisor - part;
                quotient += 1;
            } else {
                rest += part;
            }
        }
    }
    *remainder = rest;
    return quotient;
}

bool tolv_time_scale(int64_t value, uint64_t multiplier, uint64_t divisor, int64_t *result)
{
    assert(result != NULL);
    if (divisor == 0)
        return false;

    /* 0u minus the value yields INT64_MIN's magnitude, 2^63, without signed overflow. */
    const uint64_t magnitude = value < 0 ? 0u - (uint64_t)value : (uint64_t)value;
    const uint64_t whole = magnitude / divisor;
    if (multiplier != 0 && whole > UINT64_MAX / multiplier)
        return false;

    uint64_t remainder = 0;
    uint64_t scaled = whole * multiplier;
    uint64_t fraction = tolv_time_mul_div(magnitude % divisor, multiplier, divisor, &remainder);
    /* Remainder of at least half the divisor rounds up: 25*3/10 gives 6, plus 1 remainder 5, and 5
       >= 5 makes 8. */
    if (remainder >= divisor - remainder)
        fraction += 1;
    if (scaled > UINT64_MAX - fraction)
        return false;
    scaled += fraction;

    if (value < 0) {
        if (scaled > (uint64_t)INT64_MAX + 1u)
            return false;
        *result = scaled == (uint64_t)INT64_MAX + 1u ? INT64_MIN : -(int64_t)scaled;
    } else {
        if (scaled > (uint64_t)INT64_MAX)
            return false;
        *result = (int64_t)scaled;
    }
    return true;
}

#include "tolv_crypt.h"

#include <assert.h>
#include <stddef.h>

/* Every writer and reader of the format uses these two, unchanged. */
#define TOLV_CRYPT_ADDEND 0x5Bu
#define TOLV_CRYPT_MULTIPLIER 0xA7u

static void tolv_crypt_apply(uint8_t *buf, int32_t len)
{
    /* Unsigned arithmetic: only the low 8 bits of the key matter, and letting
     * them wrap must not overflow for long blocks. */
    uint32_t key = (uint32_t)len + TOLV_CRYPT_ADDEND;
    for (int32_t i = 0; i < len; ++i) {
        buf[i] ^= (uint8_t)key;
        key += TOLV_CRYPT_MULTIPLIER;
    }
}

void tolv_crypt_encrypt(uint8_t *buf, int32_t len)
{
    assert(buf != NULL);
    tolv_crypt_apply(buf, len);
}

void tolv_crypt_decrypt(uint8_t *buf, int32_t len)
{
    assert(buf != NULL);
    tolv_crypt_apply(buf, len);
}

/* The scrambler that hides the payload bytes of a Tolv movie file: the audio
 * track data and every video packet payload. It is a positional XOR whose key
 * stream depends on the block's total length, so a block is always scrambled
 * and unscrambled as a whole, with its own length. */
#ifndef TOLV_CRYPT_H
#define TOLV_CRYPT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Scrambles the first len bytes of buf in place; a len of 0 or less changes nothing. */
void tolv_crypt_encrypt(uint8_t *buf, int32_t len);

/* Restores a block scrambled with the same len (the same operation as tolv_crypt_encrypt). */
void tolv_crypt_decrypt(uint8_t *buf, int32_t len);

#ifdef __cplusplus
}
#endif

#endif

/* Copying decoded VP8 pictures, for the encoder's own use. */
#ifndef TOLV_PICTURE_H
#define TOLV_PICTURE_H

#include <vpx/vpx_image.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Copies the three I420 planes of source into destination row by row, each at its own strides, over the area both pictures have (the smaller width and the smaller height, halved rounding up for the chroma planes); the rest of destination keeps what it held. */
void tolv_picture_copy_i420(const vpx_image_t *source, vpx_image_t *destination);

#ifdef __cplusplus
}
#endif

#endif

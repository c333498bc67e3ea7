/*
 * Copies a decoded I420 picture one plane at a time. A helper copies a rectangle of one plane row
 * by row, and the public copy calls it once for luma and twice for chroma, with sizes taken from
 * the smaller display size of the two images.
 */
#include "tolv_picture.h"

#include <assert.h>
#include <string.h>

static unsigned int tolv_picture_min(unsigned int a, unsigned int b)
{
    return a < b ? a : b;
}

static void tolv_picture_copy_plane(const vpx_image_t *source, vpx_image_t *destination, int plane,
                                    unsigned int columns, unsigned int rows)
{
    const unsigned char *from = source->planes[plane];
    unsigned char *to = destination->planes[plane];
    /* Only columns bytes go per row, and each side steps by its own stride, so the bytes past
       those columns in either image are never read or written. */
    for (unsigned int row = 0; row < rows; ++row) {
        memcpy(to, from, columns);
        from += source->stride[plane];
        to += destination->stride[plane];
    }
}

void tolv_picture_copy_i420(const vpx_image_t *source, vpx_image_t *destination)
{
    assert(source != NULL && destination != NULL);
    /* A decoded picture can be smaller than the image it is copied into: read
     * no row or column that it doesn't have. */
    const unsigned int width = tolv_picture_min(source->d_w, destination->d_w);
    const unsigned int height = tolv_picture_min(source->d_h, destination->d_h);
    tolv_picture_copy_plane(source, destination, VPX_PLANE_Y, width, height);
    /* For example, a 7 by 5 area copies chroma planes of 4 columns by 3 rows. */
    tolv_picture_copy_plane(source, destination, VPX_PLANE_U, (width + 1) / 2, (height + 1) / 2);
    tolv_picture_copy_plane(source, destination, VPX_PLANE_V, (width + 1) / 2, (height + 1) / 2);
}

/*
 * Moves I420 pictures between libvpx images, whose rows may be padded out to a stride, and the
 * tightly packed planes of I420Picture, and turns them into packed RGB. fromImage and copyToImage
 * both go through copyPlane, one plane at a time, with the picture's own width as its stride.
 * toRgb24 shares each chroma sample among a 2x2 block of luma samples.
 */
#include "support/I420Picture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Each row offset is widened to size_t before multiplying, so large pictures do not overflow int
// arithmetic.
void copyPlane(const uint8_t *from, int fromStride, uint8_t *to, int toStride, int columns, int rows)
{
    for (int row = 0; row < rows; ++row)
        std::memcpy(to + static_cast<size_t>(row) * toStride, from + static_cast<size_t>(row) * fromStride,
                    static_cast<size_t>(columns));
}

uint8_t clampByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

// chromaWidth() reads `width`, and v takes u.size(), so this relies on width, height, y, u, v
// being declared in that order.
I420Picture::I420Picture(int width, int height)
    : width(width), height(height), y(static_cast<size_t>(width) * height),
      u(static_cast<size_t>(chromaWidth()) * chromaHeight()), v(u.size())
{}

I420Picture I420Picture::fromImage(const vpx_image_t &image)
{
    if (image.fmt != VPX_IMG_FMT_I420)
        throw std::invalid_argument("not an I420 image");
    // Only the visible d_w x d_h area is kept; any stride padding is dropped.
    I420Picture picture(static_cast<int>(image.d_w), static_cast<int>(image.d_h));
    copyPlane(image.planes[VPX_PLANE_Y], image.stride[VPX_PLANE_Y], picture.y.data(), picture.width, picture.width,
              picture.height);
    copyPlane(image.planes[VPX_PLANE_U], image.stride[VPX_PLANE_U], picture.u.data(), picture.chromaWidth(),
              picture.chromaWidth(), picture.chromaHeight());
    copyPlane(image.planes[VPX_PLANE_V], image.stride[VPX_PLANE_V], picture.v.data(), picture.chromaWidth(),
              picture.chromaWidth(), picture.chromaHeight());
    return picture;
}

void I420Picture::copyToImage(vpx_image_t &image) const
{
    // Only the format and the size are checked; each of the image's strides must already hold a
    // full row.
    if (image.fmt != VPX_IMG_FMT_I420 || image.d_w < static_cast<unsigned>(width) ||
        image.d_h < static_cast<unsigned>(height))
        throw std::invalid_argument("the image is not an I420 image of at least the picture's size");
    copyPlane(y.data(), width, image.planes[VPX_PLANE_Y], image.stride[VPX_PLANE_Y], width, height);
    copyPlane(u.data(), chromaWidth(), image.planes[VPX_PLANE_U], image.stride[VPX_PLANE_U], chromaWidth(),
              chromaHeight());
    copyPlane(v.data(), chromaWidth(), image.planes[VPX_PLANE_V], image.stride[VPX_PLANE_V], chromaWidth(),
              chromaHeight());
}

std::vector<uint8_t> I420Picture::toRgb24() const
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // For example, row 3, column 5 reads chroma row 1, column 2.
            const size_t chroma = static_cast<size_t>(row / 2) * chromaWidth() + column / 2;
            // The coefficients are scaled by 256, and the +128 rounds before the shift by 8. For
            // example, Y=255 with neutral chroma gives c=239, then (298*239+128)>>8 = 278, which
            // is clamped to 255.
            const int c = y[static_cast<size_t>(row) * width + column] - 16;
            const int d = u[chroma] - 128;
            const int e = v[chroma] - 128;
            uint8_t *pixel = &rgb[(static_cast<size_t>(row) * width + column) * 3];
            pixel[0] = clampByte((298 * c + 409 * e + 128) >> 8);
            pixel[1] = clampByte((298 * c - 100 * d - 208 * e + 128) >> 8);
            pixel[2] = clampByte((298 * c + 516 * d + 128) >> 8);
        }
    }
    return rgb;
}

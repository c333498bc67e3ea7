// A decoded or generated I420 picture held in tight planes (no row padding),
// so that tests can compare, copy and convert pictures without strides.
#pragma once

#include <cstdint>
#include <vector>

#include <vpx/vpx_image.h>

struct I420Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> y;  // height rows of width bytes
    std::vector<uint8_t> u;  // chromaHeight() rows of chromaWidth() bytes
    std::vector<uint8_t> v;

    I420Picture() = default;
    I420Picture(int width, int height);  // planes filled with 0

    int chromaWidth() const { return (width + 1) / 2; }
    int chromaHeight() const { return (height + 1) / 2; }

    // The visible d_w x d_h area of an I420 image.
    static I420Picture fromImage(const vpx_image_t &image);
    // Writes the planes into an I420 image of at least this size, at its strides.
    void copyToImage(vpx_image_t &image) const;
    // Packed RGB24, 3 * width bytes per row, BT.601 limited range (libswscale's default).
    std::vector<uint8_t> toRgb24() const;
};

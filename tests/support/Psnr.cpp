/*
 * Squared differences and sample counts build up in a SquaredError, and psnrOf turns their mean
 * into dB against a peak of 255. picturePsnr pools all three planes into one error, so each sample
 * weighs the same and chroma counts for a quarter as many samples as luma.
 */
#include "support/Psnr.h"

#include "support/I420Picture.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

struct SquaredError {
    double sum = 0;
    double samples = 0;
};

// The sums are kept in doubles so large pictures cannot overflow them.
void addPlane(SquaredError &error, const uint8_t *a, int aStride, const uint8_t *b, int bStride, int width, int height)
{
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const double difference = double(a[static_cast<size_t>(row) * aStride + column]) -
                                      double(b[static_cast<size_t>(row) * bStride + column]);
            error.sum += difference * difference;
        }
    }
    error.samples += double(width) * height;
}

double psnrOf(const SquaredError &error)
{
    // A zero width or height throws here instead of dividing by zero.
    if (error.samples == 0)
        throw std::invalid_argument("PSNR of an empty picture");
    if (error.sum == 0)
        return std::numeric_limits<double>::infinity();
    // For example, a mean squared error of 1 gives 10*log10(65025), about 48.13 dB.
    return 10.0 * std::log10(255.0 * 255.0 / (error.sum / error.samples));
}

void requireSameSize(const I420Picture &a, const I420Picture &b)
{
    if (a.width != b.width || a.height != b.height)
        throw std::invalid_argument("PSNR of pictures of different sizes");
}

}  // namespace

double planePsnr(const uint8_t *a, int aStride, const uint8_t *b, int bStride, int width, int height)
{
    SquaredError error;
    addPlane(error, a, aStride, b, bStride, width, height);
    return psnrOf(error);
}

double lumaPsnr(const I420Picture &a, const I420Picture &b)
{
    requireSameSize(a, b);
    // The planes are tight, so each stride is the width.
    return planePsnr(a.y.data(), a.width, b.y.data(), b.width, a.width, a.height);
}

double picturePsnr(const I420Picture &a, const I420Picture &b)
{
    requireSameSize(a, b);
    SquaredError error;
    addPlane(error, a.y.data(), a.width, b.y.data(), b.width, a.width, a.height);
    // The sizes were already checked, so b's chroma width equals a's.
    addPlane(error, a.u.data(), a.chromaWidth(), b.u.data(), b.chromaWidth(), a.chromaWidth(), a.chromaHeight());
    addPlane(error, a.v.data(), a.chromaWidth(), b.v.data(), b.chromaWidth(), a.chromaWidth(), a.chromaHeight());
    return psnrOf(error);
}

// Receives the two preview pictures of every frame an Encoder encodes.
#pragma once

#include <cstdint>

class EncoderListener {
public:
    // Called synchronously after each successfully encoded frame. Both
    // pictures are RGB24 of width x height; originalRgb is the picture that
    // entered the VP8 encoder, compressedRgb the same after encoding and
    // decoding. A picture that was not made for this frame (its preview is
    // switched off) is null. The pictures are overwritten by the next frame:
    // copy what you keep.
    virtual void onFrameEncoded(const uint8_t *originalRgb, int originalStride, const uint8_t *compressedRgb,
                                int compressedStride, int width, int height) = 0;
};

// What an importer delivers to, synchronously on the thread that called
// Decoder::decodeAudio or Decoder::decodeVideo. Importers never destroy it.
#pragma once

#include "import/AudioChunk.h"

#include <cstdint>

class DecoderListener {
public:
    virtual void onAudio(const AudioChunk *chunk) = 0;

    // Packed RGB, 3 bytes per pixel, top row first, rows `stride` bytes apart.
    // The pixels belong to the importer and are overwritten by the next frame:
    // a listener that keeps the picture copies it.
    virtual void onVideoFrame(const uint8_t *rgb24, int width, int height, int stride, int64_t time) = 0;

    virtual ~DecoderListener() = default;
};

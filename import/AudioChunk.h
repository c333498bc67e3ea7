// One piece of a movie's audio as an importer delivers it.
#pragma once

#include <cstdint>
#include <memory>

struct AudioChunk {
    int64_t time = 0;   // 100-ns ticks; which instant it marks is the importer's to state
    uint32_t size = 0;  // bytes in data
    // Signed 16-bit little-endian PCM, channels interleaved (left first). A new
    // array for every chunk: a listener that wants the bytes later keeps this pointer.
    std::shared_ptr<uint8_t[]> data;
};

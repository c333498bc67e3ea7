// Inside the layer: what makes the sample buffers of one track output.
#pragma once

#include "platform/avfoundation/Error.h"
#include "platform/avfoundation/SampleBuffer.h"

namespace avf {

struct SampleResult {
    SampleBufferPtr sample;  // the next buffer, or null at the end or on failure
    ErrorPtr error;          // set when reading failed
};

class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual SampleResult next() = 0;
};

}  // namespace avf

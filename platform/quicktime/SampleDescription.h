// Inside the layer: the sample description a track's media carries, as the
// bytes a description handle holds.
#pragma once

#include "platform/quicktime/QtTypes.h"

#include <cstdint>
#include <vector>

extern "C" {
struct AVStream;
}

namespace qt {

struct SampleDescriptionContents {
    OSType mediaType;                    // SoundMediaType or VideoMediaType
    OSType dataFormat;                   // the codec's four-character code
    AudioStreamBasicDescription format;  // sound only
    AudioChannelLayout layout;           // sound only
};

std::vector<uint8_t> describeStream(const AVStream *stream);

// False when the bytes are not a sample description.
bool readSampleDescription(const std::vector<uint8_t> &bytes, SampleDescriptionContents &contents);

// The channel count a layout describes; 0 when it can't be told.
UInt32 channelsOfLayout(const AudioChannelLayout &layout, ByteCount size);

}  // namespace qt

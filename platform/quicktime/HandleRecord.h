// Inside the layer: the contents behind a Handle.
#pragma once

#include "platform/quicktime/QtTypes.h"

#include <cstdint>
#include <vector>

namespace qt {

struct HandleRecord {
    std::vector<uint8_t> bytes;
};

}  // namespace qt

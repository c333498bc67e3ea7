#include "platform/avfoundation/BlockBuffer.h"

#include <cstring>

namespace avf {

int BlockBuffer::getDataPointer(size_t offset, size_t *lengthAtOffset, size_t *totalLength, char **dataPointer)
{
    if (offset > bytes_.size() || (offset == bytes_.size() && !bytes_.empty()))
        return kBlockBufferBadOffsetErr;
    if (lengthAtOffset)
        *lengthAtOffset = bytes_.size() - offset;
    if (totalLength)
        *totalLength = bytes_.size();
    if (dataPointer)
        *dataPointer = reinterpret_cast<char *>(bytes_.data()) + offset;
    return kBlockBufferNoErr;
}

int BlockBuffer::copyDataBytes(size_t offset, size_t length, void *destination) const
{
    if (offset > bytes_.size() || length > bytes_.size() - offset)
        return kBlockBufferBadOffsetErr;
    if (length > 0)
        std::memcpy(destination, bytes_.data() + offset, length);
    return kBlockBufferNoErr;
}

}  // namespace avf

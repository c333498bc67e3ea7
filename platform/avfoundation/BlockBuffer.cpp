/*
 * Holds bytes as one or more contiguous pieces, addressed by a single offset across them. Empty
 * pieces are never stored, so each stored piece has at least one byte and totalBytes is their sum.
 * getDataPointer points into the piece holding an offset and tells how much of that piece follows.
 * copyDataBytes gathers a range that may span pieces.
 */
#include "platform/avfoundation/BlockBuffer.h"

#include <algorithm>
#include <cstring>

namespace avf {

BlockBuffer::BlockBuffer(std::vector<uint8_t> bytes)
{
    totalBytes = bytes.size();
    if (!bytes.empty())
        pieces.push_back(std::move(bytes));
}

BlockBuffer::BlockBuffer(std::vector<std::vector<uint8_t>> parts)
{
    for (auto &piece : parts) {
        if (piece.empty())
            continue;
        totalBytes += piece.size();
        pieces.push_back(std::move(piece));
    }
}

int BlockBuffer::getDataPointer(size_t offset, size_t *lengthAtOffset, size_t *totalLength, char **dataPointer)
{
    // An empty buffer accepts only offset 0 and gives no data to point to.
    if (pieces.empty()) {
        if (offset != 0)
            return kBlockBufferBadOffsetErr;
        if (lengthAtOffset)
            *lengthAtOffset = 0;
        if (totalLength)
            *totalLength = 0;
        if (dataPointer)
            *dataPointer = nullptr;
        return kBlockBufferNoErr;
    }
    size_t pieceStart = 0;
    for (auto &piece : pieces) {
        // E.g. with pieces of 4 and 2 bytes, offset 5 lands 1 into the second piece, with 1 byte
        // left there and 6 in all; offset 6 or more falls through to the error.
        if (offset < pieceStart + piece.size()) {
            const size_t inPiece = offset - pieceStart;
            if (lengthAtOffset)
                *lengthAtOffset = piece.size() - inPiece;
            if (totalLength)
                *totalLength = totalBytes;
            if (dataPointer)
                *dataPointer = reinterpret_cast<char *>(piece.data()) + inPiece;
            return kBlockBufferNoErr;
        }
        pieceStart += piece.size();
    }
    return kBlockBufferBadOffsetErr;
}

int BlockBuffer::copyDataBytes(size_t offset, size_t length, void *destination) const
{
    // Checked this way so offset plus length cannot overflow; a zero length at offset totalBytes
    // succeeds and copies nothing.
    if (offset > totalBytes || length > totalBytes - offset)
        return kBlockBufferBadOffsetErr;
    auto *target = static_cast<uint8_t *>(destination);
    size_t pieceStart = 0;
    for (const auto &piece : pieces) {
        if (length == 0)
            break;
        const size_t pieceEnd = pieceStart + piece.size();
        if (offset < pieceEnd) {
            const size_t inPiece = offset - pieceStart;
            // Takes no more than the rest of this piece, so a range spanning pieces continues at
            // the start of the next one.
            const size_t count = std::min(length, piece.size() - inPiece);
            std::memcpy(target, piece.data() + inPiece, count);
            target += count;
            offset += count;
            length -= count;
        }
        pieceStart = pieceEnd;
    }
    return kBlockBufferNoErr;
}

}  // namespace avf

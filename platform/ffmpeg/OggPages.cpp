#include "platform/ffmpeg/OggPages.h"

extern "C" {
#include <libavutil/bswap.h>
#include <libavutil/crc.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ffmpeg {

namespace {

constexpr int64_t kHeaderSize = 27;  // capture pattern to segment count
constexpr int64_t kChecksumAt = 22;
constexpr int64_t kSegmentCountAt = 26;
constexpr int64_t kLargestPage = kHeaderSize + 255 + 255 * 255;
constexpr char kCapturePattern[] = "OggS";

// Where a page starts, as far as the bytes there tell: the capture pattern
// and stream structure version 0.
bool looksLikeAPageStart(const uint8_t *bytes, int64_t available)
{
    const int64_t compared = std::min<int64_t>(available, 4);
    if (std::memcmp(bytes, kCapturePattern, static_cast<size_t>(compared)) != 0)
        return false;
    return available <= 4 || bytes[4] == 0;
}

// The size of the page starting at `bytes`, or -1 when its header and
// segment table don't fit in `available` bytes.
int64_t pageSize(const uint8_t *bytes, int64_t available)
{
    if (available < kHeaderSize)
        return -1;
    const int64_t segments = bytes[kSegmentCountAt];
    if (available < kHeaderSize + segments)
        return -1;
    int64_t size = kHeaderSize + segments;
    for (int64_t i = 0; i < segments; ++i)
        size += bytes[kHeaderSize + i];
    return size;
}

// A whole page, its checksum over every byte with the checksum's own set to 0.
bool isWholePage(const uint8_t *bytes, int64_t available)
{
    if (available < kHeaderSize || !looksLikeAPageStart(bytes, available))
        return false;
    const int64_t size = pageSize(bytes, available);
    if (size < 0 || size > available)
        return false;
    const AVCRC *table = av_crc_get_table(AV_CRC_32_IEEE);
    static const uint8_t kZeros[4] = {};
    uint32_t crc = av_crc(table, 0, bytes, kChecksumAt);
    crc = av_crc(table, crc, kZeros, sizeof kZeros);
    crc = av_crc(table, crc, bytes + kChecksumAt + 4, static_cast<size_t>(size - kChecksumAt - 4));
    return av_bswap32(crc) == AV_RL32(bytes + kChecksumAt);
}

}  // namespace

bool endsInsideAnOggPage(const RegularFile &file)
{
    const int64_t fileSize = file.size();
    if (fileSize <= 0)
        return false;
    // The last page may be cut anywhere, and the whole one before it may be
    // as large as a page can be.
    const int64_t tailSize = std::min(fileSize, 2 * kLargestPage);
    std::vector<uint8_t> tail(static_cast<size_t>(tailSize));
    for (int64_t got = 0; got < tailSize;) {
        const int read = file.readAt(fileSize - tailSize + got, tail.data() + got, static_cast<int>(tailSize - got));
        if (read <= 0)
            return false;
        got += read;
    }

    int64_t page = tailSize - kHeaderSize;
    while (page >= 0 && !isWholePage(tail.data() + page, tailSize - page))
        --page;
    if (page < 0)
        return false;
    // From the last whole page found on: each page follows the one before.
    while (page < tailSize) {
        const int64_t left = tailSize - page;
        if (!looksLikeAPageStart(tail.data() + page, left))
            return false;
        const int64_t size = pageSize(tail.data() + page, left);
        if (size < 0 || size > left)
            return true;
        page += size;
    }
    return false;
}

}  // namespace ffmpeg

// Reads a Tolv movie file (.tvc) back for tests: walks it the way any reader
// of the format must (file header, audio tracks with their data, caption
// track headers, video track headers, packets up to the end record), takes
// the scrambled blocks out plain, and decodes the VP8 packets with libvpx.
// Each field is parsed from its byte offset, independently of the writer's
// own records, so a layout mistake of the writer shows. A malformed or
// truncated file is refused with a reason instead of being read past its end.
//
//   TolvReader reader;
//   ASSERT_TRUE(reader.load(path)) << reader.error();
//   EXPECT_EQ(reader.header().videoTrackCount, 1u);
//   std::vector<I420Picture> pictures;
//   ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
#pragma once

#include "support/I420Picture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TolvFileHeader {
    std::string magic;      // 4 bytes, "FWS "
    std::string formatTag;  // 4 bytes, "TOLV"
    uint32_t version = 0;
    int32_t frameRateNum = 0;
    int32_t frameRateDen = 0;
    int32_t timeBaseNum = 0;
    int32_t timeBaseDen = 0;
    int32_t bitrate = 0;
    int64_t duration = 0;
    uint32_t audioTrackCount = 0;
    uint32_t captionTrackCount = 0;
    uint32_t videoTrackCount = 0;
    uint32_t maxPacketSize = 0;
    int32_t audioChannels = 0;
    int32_t audioSampleRate = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct TolvAudioTrack {
    int32_t index = 0;
    std::string name;  // up to the first NUL
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 0;
    uint32_t dataSize = 0;
    std::vector<uint8_t> headerBytes;  // the 96 bytes as stored
    std::vector<uint8_t> data;         // the Ogg Vorbis stream, unscrambled
};

struct TolvVideoTrack {
    int32_t index = 0;
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t timeBaseNum = 0;
    int32_t timeBaseDen = 0;
    int32_t bitrate = 0;
    std::vector<uint8_t> headerBytes;  // the 96 bytes as stored
};

struct TolvPacket {
    static constexpr uint32_t kFrameFlag = 2;
    static constexpr uint32_t keyFlag = 4;
    static constexpr uint32_t kEndFlag = 8;

    int64_t pts = 0;
    uint32_t flags = 0;
    uint64_t offset = 0;           // of the packet header in the file
    std::vector<uint8_t> payload;  // unscrambled

    bool isKey() const { return (flags & keyFlag) != 0; }
};

class TolvReader {
public:
    // Reads and walks the file; false with error() when it can't be read or is malformed.
    bool load(const std::string &path);
    // Walks a file image held in memory.
    bool parse(std::vector<uint8_t> bytes);
    const std::string &error() const { return errorText; }

    const std::vector<uint8_t> &bytes() const { return fileBytes; }
    const TolvFileHeader &header() const { return fileHeader; }
    const std::vector<TolvAudioTrack> &audioTracks() const { return audioTrackList; }
    const std::vector<std::array<uint8_t, 72>> &captionTracks() const { return captionTrackList; }
    const std::vector<TolvVideoTrack> &videoTracks() const { return videoTrackList; }
    const std::vector<TolvPacket> &packets() const { return packetList; }

    // False when the file stopped at a packet boundary without one (a writer that never finished).
    bool hasEndRecord() const { return endRecordFound; }
    // The end record's own header (pts and size should be 0, flags TOLV_PACKET_END).
    const TolvPacket &endRecord() const { return endRecordPacket; }
    // Bytes after the end record; a sound file has none.
    uint64_t trailingBytes() const { return trailingByteCount; }

    // Decodes every packet in file order with libvpx's VP8 decoder; false with error() on a decode failure.
    bool decodeVideo(std::vector<I420Picture> &pictures);

private:
    bool fail(const std::string &reason);

    std::string errorText;
    std::vector<uint8_t> fileBytes;
    TolvFileHeader fileHeader;
    std::vector<TolvAudioTrack> audioTrackList;
    std::vector<std::array<uint8_t, 72>> captionTrackList;
    std::vector<TolvVideoTrack> videoTrackList;
    std::vector<TolvPacket> packetList;
    bool endRecordFound = false;
    TolvPacket endRecordPacket;
    uint64_t trailingByteCount = 0;
};

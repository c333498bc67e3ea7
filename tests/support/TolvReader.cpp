/*
 * Loads a Tolv file into memory and splits it into its headers, tracks and packets so tests can
 * inspect them. load reads the whole file, up to 1 GiB, and hands the bytes to parse. parse walks
 * them in a fixed order: the file header, each audio track header followed by its data, the
 * caption headers, the video track headers, then packets until an end-flagged one or the end of
 * the file. Audio data and packet payloads are passed through tolv_crypt_decrypt, while fileBytes
 * keeps the bytes as read. decodeVideo later feeds the parsed payloads, in file order, to a VP8
 * decoder, and every failure stores its reason through fail.
 */
#include "support/TolvReader.h"

#include "tolv_crypt.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

namespace {

// These are fixed record sizes, and parse advances `position` by exactly these amounts, so a
// layout change must also update the field offsets read below.
constexpr size_t kFileHeaderSize = 72;
constexpr size_t kTrackHeaderSize = 96;
constexpr size_t kCaptionHeaderSize = 72;
constexpr size_t kPacketHeaderSize = 16;
// Test files are small; anything larger is surely not one of ours.
constexpr std::streamoff kLargestFile = std::streamoff(1) << 30;

// Reads little-endian integers at fixed offsets of a bounded record.
class Record {
public:
    // The size bounds this one record, not the file: parse passes the record's fixed size, so any
    // offset past it aborts in check.
    Record(const uint8_t *bytes, size_t size) : fileBytes(bytes), fileSize(size) {}

    // The value is little-endian, so bytes 01 00 00 00 read as 1.
    uint32_t u32(size_t offset) const
    {
        check(offset, 4);
        return uint32_t(fileBytes[offset]) | uint32_t(fileBytes[offset + 1]) << 8 |
               uint32_t(fileBytes[offset + 2]) << 16 | uint32_t(fileBytes[offset + 3]) << 24;
    }
    int32_t i32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }
    // The low word comes first and the high word at offset + 4; for example, u32 values of 2 and 1
    // give 2 + 2^32.
    int64_t i64(size_t offset) const
    {
        return static_cast<int64_t>(uint64_t(u32(offset)) | uint64_t(u32(offset + 4)) << 32);
    }
    std::string text(size_t offset, size_t size) const
    {
        check(offset, size);
        return std::string(reinterpret_cast<const char *>(fileBytes + offset), size);
    }
    // A NUL-padded name: the text up to the first NUL.
    std::string name(size_t offset, size_t size) const
    {
        const std::string field = text(offset, size);
        return field.substr(0, field.find('\0'));
    }

private:
    // The parser chooses every offset against a size it has already checked, so an overrun can
    // only be an offset error in this reader, and it aborts instead of reporting.
    void check(size_t offset, size_t size) const
    {
        if (offset + size > fileSize)
            std::abort();  // a mistake in this reader, never in the file
    }

    const uint8_t *fileBytes;
    size_t fileSize;
};

// The bytes are copied first, so fileBytes stays as read; an empty span is never passed to the
// decrypt call.
std::vector<uint8_t> unscrambled(const uint8_t *bytes, uint32_t size)
{
    std::vector<uint8_t> plain(bytes, bytes + size);
    if (!plain.empty())
        tolv_crypt_decrypt(plain.data(), static_cast<int32_t>(size));
    return plain;
}

}  // namespace

// It returns false so callers can write `return fail(...)`; errorText keeps only the latest
// reason.
bool TolvReader::fail(const std::string &reason)
{
    errorText = reason;
    return false;
}

bool TolvReader::load(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return fail("cannot open " + path);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg gives -1 when the size can't be taken, and the cap bounds the allocation below.
    if (size < 0 || size > kLargestFile)
        return fail("cannot take the size of " + path + " or it is too large");
    file.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The read is skipped for an empty file, and parse then fails with a short header.
    if (size > 0 && !file.read(reinterpret_cast<char *>(bytes.data()), size))
        return fail("cannot read " + path);
    return parse(std::move(bytes));
}

bool TolvReader::parse(std::vector<uint8_t> bytes)
{
    *this = TolvReader();
    // The reset just before this clears the lists and end record of any earlier parse, so one
    // reader can be reused.
    fileBytes = std::move(bytes);
    size_t position = 0;
    // This never wraps around, because every advance of `position` is checked against it first.
    auto remaining = [&] { return fileBytes.size() - position; };

    if (remaining() < kFileHeaderSize)
        return fail("shorter than a file header");
    const Record file(fileBytes.data(), kFileHeaderSize);
    fileHeader.magic = file.text(0, 4);
    fileHeader.formatTag = file.text(4, 4);
    fileHeader.version = file.u32(8);
    fileHeader.frameRateNum = file.i32(12);
    fileHeader.frameRateDen = file.i32(16);
    fileHeader.timeBaseNum = file.i32(20);
    fileHeader.timeBaseDen = file.i32(24);
    fileHeader.bitrate = file.i32(28);
    fileHeader.duration = file.i64(32);
    fileHeader.audioTrackCount = file.u32(40);
    fileHeader.captionTrackCount = file.u32(44);
    fileHeader.videoTrackCount = file.u32(48);
    fileHeader.maxPacketSize = file.u32(52);
    fileHeader.audioChannels = file.i32(56);
    fileHeader.audioSampleRate = file.i32(60);
    fileHeader.width = file.i32(64);
    fileHeader.height = file.i32(68);
    // The fields are filled before this check, so a rejected file still shows what was read.
    if (fileHeader.magic != "FWS " || fileHeader.formatTag != "TOLV" || fileHeader.version != 10)
        return fail("not a Tolv file of version 10");
    position = kFileHeaderSize;

    // The next track header, its index, name and bytes taken into `track`;
    // the other fields are the kind's own.
    const auto takeTrackHeader = [this, &position](auto &track) {
        // Offsets 0 to 67 are common to both kinds, and offsets 68 onward are read by the caller
        // for its own kind.
        const Record header(fileBytes.data() + position, kTrackHeaderSize);
        track.index = header.i32(0);
        track.name = header.name(4, 64);
        track.headerBytes.assign(fileBytes.begin() + position, fileBytes.begin() + position + kTrackHeaderSize);
        position += kTrackHeaderSize;
        return header;
    };

    for (uint32_t i = 0; i < fileHeader.audioTrackCount; ++i) {
        if (remaining() < kTrackHeaderSize)
            return fail("audio track header " + std::to_string(i) + " is cut off");
        TolvAudioTrack audio;
        const Record track = takeTrackHeader(audio);
        audio.channels = track.i32(68);
        audio.sampleRate = track.i32(72);
        audio.bitsPerSample = track.i32(76);
        audio.dataSize = track.u32(88);
        // dataSize comes from the file, so it is checked against the bytes left before any copy is
        // made.
        if (remaining() < audio.dataSize)
            return fail("the data of audio track " + std::to_string(i) + " is cut off");
        audio.data = unscrambled(fileBytes.data() + position, audio.dataSize);
        position += audio.dataSize;
        audioTrackList.push_back(std::move(audio));
    }

    for (uint32_t i = 0; i < fileHeader.captionTrackCount; ++i) {
        if (remaining() < kCaptionHeaderSize)
            return fail("caption track header " + std::to_string(i) + " is cut off");
        // Caption headers are kept raw and undecoded, and no data follows them.
        std::array<uint8_t, kCaptionHeaderSize> caption;
        std::memcpy(caption.data(), fileBytes.data() + position, kCaptionHeaderSize);
        captionTrackList.push_back(caption);
        position += kCaptionHeaderSize;
    }

    for (uint32_t i = 0; i < fileHeader.videoTrackCount; ++i) {
        if (remaining() < kTrackHeaderSize)
            return fail("video track header " + std::to_string(i) + " is cut off");
        TolvVideoTrack video;
        const Record track = takeTrackHeader(video);
        video.width = track.i32(68);
        video.height = track.i32(72);
        video.timeBaseNum = track.i32(76);
        video.timeBaseDen = track.i32(80);
        video.bitrate = track.i32(84);
        videoTrackList.push_back(std::move(video));
    }

    while (remaining() > 0) {
        if (remaining() < kPacketHeaderSize)
            return fail("packet header at offset " + std::to_string(position) + " is cut off");
        const Record record(fileBytes.data() + position, kPacketHeaderSize);
        TolvPacket packet;
        packet.offset = position;
        packet.pts = record.i64(0);
        const uint32_t size = record.u32(8);
        packet.flags = record.u32(12);
        position += kPacketHeaderSize;
        // The end packet's size is not checked against what remains; its payload is only
        // zero-filled to that length, and trailingByteCount counts the bytes after its header so
        // that a test can check that nothing follows it.
        if (packet.flags & TolvPacket::kEndFlag) {
            endRecordFound = true;
            endRecordPacket = packet;
            endRecordPacket.payload.resize(size);  // only its length is kept: nothing may follow
            trailingByteCount = remaining();
            return true;
        }
        if (remaining() < size)
            return fail("the payload of the packet at offset " + std::to_string(packet.offset) + " is cut off");
        packet.payload = unscrambled(fileBytes.data() + position, size);
        position += size;
        packetList.push_back(std::move(packet));
    }
    // Running out of bytes without an end packet still succeeds, with endRecordFound left false.
    return true;
}

bool TolvReader::decodeVideo(std::vector<I420Picture> &pictures)
{
    // Every packet in packetList is fed to the decoder in file order.
    pictures.clear();
    vpx_codec_ctx_t decoder;
    if (vpx_codec_dec_init(&decoder, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK)
        return fail("cannot initialise a VP8 decoder");
    for (size_t i = 0; i < packetList.size(); ++i) {
        const std::vector<uint8_t> &payload = packetList[i].payload;
        // A payload too long for the decoder's unsigned length is also treated as a decode
        // failure.
        if (payload.size() > std::numeric_limits<unsigned int>::max() ||
            vpx_codec_decode(&decoder, payload.data(), static_cast<unsigned int>(payload.size()), nullptr, 0) !=
                VPX_CODEC_OK) {
            const std::string reason = vpx_codec_error(&decoder);
            vpx_codec_destroy(&decoder);
            return fail("packet " + std::to_string(i) + " does not decode: " + reason);
        }
        vpx_codec_iter_t frames = nullptr;
        // One packet can yield zero or more frames, and the iterator starts fresh for each packet.
        while (const vpx_image_t *image = vpx_codec_get_frame(&decoder, &frames))
            pictures.push_back(I420Picture::fromImage(*image));
    }
    // The decoder is destroyed on both the failure path and the success path.
    vpx_codec_destroy(&decoder);
    return true;
}

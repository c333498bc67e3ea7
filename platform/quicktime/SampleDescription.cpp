/*
 * Converts an FFmpeg stream's codec parameters into a fixed-size SampleDescriptionContents and
 * copies it out as raw bytes. readSampleDescription accepts bytes back only when they are exactly
 * that size and carry a sound or video media type. channelsOfLayout reads a channel count back out
 * of the layout that describeStream wrote.
 */
#include "platform/quicktime/SampleDescription.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <bitset>
#include <cstring>

namespace qt {

namespace {

// The header fields come to 12 bytes, and each description is 20 bytes, so a layout with n
// descriptions needs 12 + 20n bytes.
constexpr size_t kLayoutHeaderSize = offsetof(AudioChannelLayout, mChannelDescriptions);

bool isPcm(AVCodecID id)
{
    // In FFmpeg's codec ID order, the PCM codecs come first among the audio IDs and end just
    // before this ADPCM codec.
    return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
}

OSType dataFormatOf(const AVCodecParameters *parameters)
{
    if (isPcm(parameters->codec_id))
        return kAudioFormatLinearPCM;
    if (parameters->codec_tag != 0) {
        // Containers keep the tag as it is stored; QuickTime's are big-endian text.
        const uint32_t tag = parameters->codec_tag;
        // Reverses the byte order, so a tag whose first stored byte is 'm' ends up with 'm' in its
        // high byte, the way FourCC builds codes.
        return (tag & 0xFF) << 24 | ((tag >> 8) & 0xFF) << 16 | ((tag >> 16) & 0xFF) << 8 | (tag >> 24);
    }
    return 0;
}

}  // namespace

std::vector<uint8_t> describeStream(const AVStream *stream)
{
    const AVCodecParameters *parameters = stream->codecpar;
    SampleDescriptionContents contents{};
    contents.dataFormat = dataFormatOf(parameters);
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
        contents.mediaType = SoundMediaType;
        const UInt32 channels = static_cast<UInt32>(std::max(0, parameters->ch_layout.nb_channels));
        AudioStreamBasicDescription &format = contents.format;
        format.mSampleRate = parameters->sample_rate;
        format.mFormatID = contents.dataFormat;
        format.mChannelsPerFrame = channels;
        if (isPcm(parameters->codec_id)) {
            const UInt32 bits = static_cast<UInt32>(av_get_bits_per_sample(parameters->codec_id));
            format.mFormatFlags = kAudioFormatFlagIsPacked | kAudioFormatFlagIsSignedInteger;
            format.mBitsPerChannel = bits;
            format.mFramesPerPacket = 1;
            // The bits are divided as integers, so 16-bit stereo gives 16 / 8 * 2 = 4 bytes per
            // frame, which is also the bytes per packet.
            format.mBytesPerFrame = bits / 8 * channels;
            format.mBytesPerPacket = format.mBytesPerFrame;
        } else {
            format.mFramesPerPacket = static_cast<UInt32>(std::max(0, parameters->frame_size));
        }
        // The low 16 bits hold the channel count, which channelsOfLayout reads back; six channels
        // give DiscreteInOrder | 6.
        contents.layout.mChannelLayoutTag = channels == 1   ? kAudioChannelLayoutTag_Mono
                                            : channels == 2 ? kAudioChannelLayoutTag_Stereo
                                                            : kAudioChannelLayoutTag_DiscreteInOrder | channels;
    } else {
        contents.mediaType = VideoMediaType;
    }
    std::vector<uint8_t> bytes(sizeof contents);
    std::memcpy(bytes.data(), &contents, sizeof contents);
    return bytes;
}

bool readSampleDescription(const std::vector<uint8_t> &bytes, SampleDescriptionContents &contents)
{
    if (bytes.size() != sizeof contents)
        return false;
    std::memcpy(&contents, bytes.data(), sizeof contents);
    return contents.mediaType == SoundMediaType || contents.mediaType == VideoMediaType;
}

UInt32 channelsOfLayout(const AudioChannelLayout &layout, ByteCount size)
{
    switch (layout.mChannelLayoutTag) {
    case kAudioChannelLayoutTag_UseChannelDescriptions: {
        const UInt32 count = layout.mNumberChannelDescriptions;
        // Two descriptions need 12 + 2 * 20 = 52 bytes; any smaller size gives 0.
        if (size < kLayoutHeaderSize + sizeof(AudioChannelDescription) * count)
            return 0;
        return count;
    }
    case kAudioChannelLayoutTag_UseChannelBitmap:
        return static_cast<UInt32>(std::bitset<32>(layout.mChannelBitmap).count());
    default: return layout.mChannelLayoutTag & 0xFFFF;
    }
}

}  // namespace qt

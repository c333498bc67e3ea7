// Plain types of the AV Foundation stand-in: times, sizes, statuses and the
// names of keys, media types and formats the importer passes.
#pragma once

#include <cstdint>

namespace avf {

// A time as a count of units and the units per second (timescale).
struct Time {
    int64_t value = 0;
    int32_t timescale = 0;
};

struct Size {
    double width = 0.0;
    double height = 0.0;
};

enum class KeyValueStatus { Unknown = 0, Loading = 1, Loaded = 2, Failed = 3, Cancelled = 4 };

enum class ReaderStatus { Unknown = 0, Reading = 1, Completed = 2, Failed = 3, Cancelled = 4 };

constexpr uint32_t FourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8) |
           uint32_t(uint8_t(code[3]));
}

// Media types of tracks.
inline constexpr const char AVMediaTypeAudio[] = "soun";
inline constexpr const char AVMediaTypeVideo[] = "vide";

// Asset options.
inline constexpr const char AVURLAssetPreferPreciseDurationAndTimingKey[] =
    "AVURLAssetPreferPreciseDurationAndTimingKey";

// Audio output settings.
inline constexpr const char AVFormatIDKey[] = "AVFormatIDKey";
inline constexpr const char AVSampleRateKey[] = "AVSampleRateKey";
inline constexpr const char AVNumberOfChannelsKey[] = "AVNumberOfChannelsKey";
inline constexpr const char AVLinearPCMBitDepthKey[] = "AVLinearPCMBitDepthKey";
inline constexpr const char AVLinearPCMIsBigEndianKey[] = "AVLinearPCMIsBigEndianKey";
inline constexpr const char AVLinearPCMIsFloatKey[] = "AVLinearPCMIsFloatKey";
inline constexpr uint32_t kAudioFormatLinearPCM = FourCC("lpcm");

// Video output settings.
inline constexpr const char kCVPixelBufferPixelFormatTypeKey[] = "PixelFormatType";
inline constexpr const char kCVPixelBufferIOSurfacePropertiesKey[] = "IOSurfaceProperties";
inline constexpr uint32_t kCVPixelFormatType_32ARGB = 32;  // bytes alpha, red, green, blue

// Flag of PixelBuffer::lockBaseAddress.
inline constexpr uint64_t kCVPixelBufferLock_ReadOnly = 1;

// Fault points of this layer (see util/FaultPoints.h).
namespace faultpoint {
inline constexpr const char kLoadTracks[] = "avf.URLAsset.loadTracks";         // the tracks fail to load
inline constexpr const char kCreateReader[] = "avf.AssetReader.create";        // no reader is made
inline constexpr const char kStartReading[] = "avf.AssetReader.startReading";  // the reader doesn't start
inline constexpr const char kCopyNextSampleBuffer[] = "avf.AssetReaderTrackOutput.copyNextSampleBuffer";  // read fails
// Not failures but platform behaviours no generated file shows:
inline constexpr const char kCancelLoadTracks[] = "avf.URLAsset.loadTracks.cancel";  // ends Cancelled, no error object
inline constexpr const char kSplitBlockBuffer[] = "avf.BlockBuffer.split";  // an audio buffer comes in two pieces
}  // namespace faultpoint

}  // namespace avf

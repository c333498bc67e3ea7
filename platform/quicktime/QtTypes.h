// Plain types, constants and result codes of the QuickTime stand-in. The
// opaque handles point at records the layer keeps to itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qt {

using OSErr = int16_t;
using OSStatus = int32_t;
using OSType = uint32_t;
using Boolean = uint8_t;
using TimeValue64 = int64_t;  // movie times, also beyond the 32-bit range (about 41 days at 1/600 s)
using TimeScale = int32_t;
using Fixed = int32_t;
using ItemCount = unsigned long;
using ByteCount = unsigned long;
using UInt32 = uint32_t;
using QTPropertyClass = OSType;
using QTPropertyID = OSType;
using QTPropertyValueType = OSType;
using QTPropertyValuePtr = void *;
using Ptr = char *;

constexpr OSType FourCC(const char (&code)[5])
{
    return (OSType(uint8_t(code[0])) << 24) | (OSType(uint8_t(code[1])) << 16) | (OSType(uint8_t(code[2])) << 8) |
           OSType(uint8_t(code[3]));
}

// Opaque objects.
struct MovieRecord;
struct TrackRecord;
struct MediaRecord;
struct HandleRecord;
struct GWorldRecord;
struct PixMapRecord;
struct GDeviceRecord;
struct ColorTableRecord;
struct ExtractionRecord;
struct CFStringRecord;
struct CFAllocatorRecord;
using Movie = MovieRecord *;
using Track = TrackRecord *;
using Media = MediaRecord *;
using Handle = HandleRecord *;
using SampleDescriptionHandle = Handle;
using SoundDescriptionHandle = Handle;
using GWorldPtr = GWorldRecord *;
using CGrafPtr = GWorldRecord *;  // an offscreen graphics world is a port
using PixMapHandle = PixMapRecord *;
using GDHandle = GDeviceRecord *;
using CTabHandle = ColorTableRecord *;
using MovieAudioExtractionRef = ExtractionRecord *;
using CFStringRef = const CFStringRecord *;
using CFAllocatorRef = const CFAllocatorRecord *;

struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct TimeRecord {
    int64_t value;
    TimeScale scale;
    uint32_t base;
};
static_assert(sizeof(TimeRecord) == 16, "a time record is 16 bytes");

struct AudioStreamBasicDescription {
    double mSampleRate;
    UInt32 mFormatID;
    UInt32 mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40, "a stream description is 40 bytes");

struct AudioChannelDescription {
    UInt32 mChannelLabel;
    UInt32 mChannelFlags;
    float mCoordinates[3];
};

struct AudioChannelLayout {
    UInt32 mChannelLayoutTag;
    UInt32 mChannelBitmap;
    UInt32 mNumberChannelDescriptions;
    AudioChannelDescription mChannelDescriptions[1];
};
static_assert(sizeof(AudioChannelLayout) == 32, "a channel layout with one description is 32 bytes");

struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void *mData;
};

struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

struct QTNewMoviePropertyElement {
    QTPropertyClass propClass;
    QTPropertyID propID;
    ByteCount propValueSize;
    QTPropertyValuePtr propValueAddress;
    OSStatus propStatus;
};

// Result codes of this layer.
inline constexpr OSErr noErr = 0;
inline constexpr OSErr paramErr = -50;
inline constexpr OSErr memFullErr = -108;
inline constexpr OSErr kMovieNotOpenedErr = -2000;  // missing, unreadable or unknown file
inline constexpr OSErr kNoAudioErr = -2001;         // the movie has no audio to extract
inline constexpr OSErr kPropertyNotSupportedErr = -2002;
inline constexpr OSErr kPropertySizeErr = -2003;        // a property value of the wrong size
inline constexpr OSErr kFormatNotSupportedErr = -2004;  // an audio or pixel format we can't make
inline constexpr OSErr kReadErr = -2005;                // reading or decoding the movie failed
inline constexpr OSErr kNotSettableErr = -2006;         // the extraction has already begun
inline constexpr OSErr kFaultErr = -2099;               // an armed fault point

// Data locations and properties of a new movie.
inline constexpr QTPropertyClass kQTPropertyClass_DataLocation = FourCC("dloc");
inline constexpr QTPropertyID kQTDataLocationPropertyID_CFStringNativePath = FourCC("cfnp");
inline constexpr QTPropertyClass kQTPropertyClass_NewMovieProperty = FourCC("mprp");
inline constexpr QTPropertyID kQTNewMoviePropertyID_Active = FourCC("actv");

// Tracks, media and times.
inline constexpr OSType SoundMediaType = FourCC("soun");
inline constexpr OSType VideoMediaType = FourCC("vide");
inline constexpr OSType AudioMediaCharacteristic = FourCC("ears");
inline constexpr OSType VisualMediaCharacteristic = FourCC("eyes");
inline constexpr long movieTrackMediaType = 1;
inline constexpr long movieTrackCharacteristic = 2;
inline constexpr short nextTimeMediaSample = 16;
inline constexpr short nextTimeEdgeOK = 1 << 14;  // a sample at the time asked about counts
// A movie without a video track of its own time scale counts in 1/600 s.
inline constexpr TimeScale kMovieTimeScale = 600;

// Pixels.
inline constexpr OSType k32ARGBPixelFormat = 32;  // bytes alpha, red, green, blue

// Sound descriptions.
inline constexpr QTPropertyClass kQTPropertyClass_SoundDescription = FourCC("sdes");
inline constexpr QTPropertyID kQTSoundDescriptionPropertyID_AudioChannelLayout = FourCC("clay");
inline constexpr QTPropertyID kQTSoundDescriptionPropertyID_AudioStreamBasicDescription = FourCC("asbd");

// Audio extraction.
inline constexpr QTPropertyClass kQTPropertyClass_MovieAudioExtraction_Movie = FourCC("xmov");
inline constexpr QTPropertyClass kQTPropertyClass_MovieAudioExtraction_Audio = FourCC("xaud");
inline constexpr QTPropertyID kQTMovieAudioExtractionMoviePropertyID_AllChannelsDiscrete = FourCC("disc");
inline constexpr QTPropertyID kQTMovieAudioExtractionMoviePropertyID_CurrentTime = FourCC("time");
inline constexpr QTPropertyID kQTMovieAudioExtractionAudioPropertyID_AudioStreamBasicDescription = FourCC("asbd");
inline constexpr QTPropertyID kQTMovieAudioExtractionAudioPropertyID_AudioChannelLayout = FourCC("clay");
inline constexpr UInt32 kQTMovieAudioExtractionComplete = 1;

// Audio formats and layouts.
inline constexpr UInt32 kAudioFormatLinearPCM = FourCC("lpcm");
inline constexpr UInt32 kAudioFormatFlagIsFloat = 1;
inline constexpr UInt32 kAudioFormatFlagIsBigEndian = 2;
inline constexpr UInt32 kAudioFormatFlagIsSignedInteger = 4;
inline constexpr UInt32 kAudioFormatFlagIsPacked = 8;
inline constexpr UInt32 kAudioFormatFlagIsNonInterleaved = 32;
inline constexpr UInt32 kAudioChannelLayoutTag_UseChannelDescriptions = 0;
inline constexpr UInt32 kAudioChannelLayoutTag_UseChannelBitmap = 1u << 16;
inline constexpr UInt32 kAudioChannelLayoutTag_Mono = (100u << 16) | 1;
inline constexpr UInt32 kAudioChannelLayoutTag_Stereo = (101u << 16) | 2;
inline constexpr UInt32 kAudioChannelLayoutTag_DiscreteInOrder = 147u << 16;  // | channel count

inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

// Fault points of this layer (see util/FaultPoints.h).
namespace faultpoint {
inline constexpr const char kNewMovieFromProperties[] = "qt.NewMovieFromProperties";
inline constexpr const char kQTNewGWorld[] = "qt.QTNewGWorld";
inline constexpr const char kLockPixels[] = "qt.LockPixels";
inline constexpr const char kGetTrackMedia[] = "qt.GetTrackMedia";
inline constexpr const char kSoundDescriptionGetPropertyInfo[] = "qt.QTSoundDescriptionGetPropertyInfo";
inline constexpr const char kSoundDescriptionGetLayout[] = "qt.QTSoundDescriptionGetProperty.clay";
inline constexpr const char kSoundDescriptionGetFormat[] = "qt.QTSoundDescriptionGetProperty.asbd";
inline constexpr const char kAudioExtractionBegin[] = "qt.MovieAudioExtractionBegin";
inline constexpr const char kSetDiscrete[] = "qt.MovieAudioExtractionSetProperty.disc";
inline constexpr const char kSetFormat[] = "qt.MovieAudioExtractionSetProperty.asbd";
inline constexpr const char kSetLayout[] = "qt.MovieAudioExtractionSetProperty.clay";
inline constexpr const char kGetCurrentTime[] = "qt.MovieAudioExtractionGetProperty.time";
inline constexpr const char kFillBuffer[] = "qt.MovieAudioExtractionFillBuffer";
inline constexpr const char kNewPtrClear[] = "qt.NewPtrClear";
// Not failures but platform behaviours no generated file shows:
inline constexpr const char kGetMovieBoxSmaller[] = "qt.GetMovieBox.smaller";  // half the natural size each way
inline constexpr const char kFillCompletesWithFrames[] =
    "qt.MovieAudioExtractionFillBuffer.completeWithFrames";  // the fill with the last frames reports completion
inline constexpr const char kFillEmpty[] = "qt.MovieAudioExtractionFillBuffer.empty";  // no frames, not complete
inline constexpr const char kNextInterestingTimeRepeats[] =
    "qt.GetMovieNextInterestingTime.repeats";  // answers with the time asked about
}  // namespace faultpoint

}  // namespace qt

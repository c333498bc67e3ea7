/*
 * Checks the output settings given to a track output against the only formats it can make: 16-bit
 * little-endian integer linear PCM for audio and 32-bit ARGB for video. Each check stops at the
 * first problem and returns a one-line reason, or an empty string when all is well. The audio
 * check fills the PCM format only when every test passes.
 */
#include "platform/avfoundation/OutputSettings.h"

#include "platform/avfoundation/AvfTypes.h"

#include <cmath>

namespace avf {

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 768000;

// Walks the settings in std::map key order, so when there are several unknown keys the
// alphabetically first one is named.
std::string unknownKey(const Dictionary &settings, std::initializer_list<const char *> known)
{
    for (const auto &entry : settings.entries()) {
        bool found = false;
        for (const char *key : known)
            found = found || entry.first == key;
        if (!found)
            return "unsupported key " + entry.first;
    }
    return {};
}

bool flagIs(const Dictionary &settings, const char *key, bool wanted)
{
    const Value *value = settings.find(key);
    if (!value)
        return true;  // absent means the default, which is the one we make
    // A value that is present but neither a flag nor an integer, such as a real, fails because
    // boolValue gives nothing.
    const auto flag = value->boolValue();
    return flag && *flag == wanted;
}

}  // namespace

std::string checkAudioSettings(const Dictionary &settings, PcmFormat &format)
{
    std::string problem =
        unknownKey(settings, {AVFormatIDKey, AVSampleRateKey, AVNumberOfChannelsKey, AVLinearPCMBitDepthKey,
                              AVLinearPCMIsBigEndianKey, AVLinearPCMIsFloatKey});
    if (!problem.empty())
        return problem;
    const Value *formatID = settings.find(AVFormatIDKey);
    // integerValue also accepts a whole real, so the ID may be passed as a double.
    if (!formatID || formatID->integerValue() != int64_t(kAudioFormatLinearPCM))
        return "only linear PCM can be read";
    const Value *rate = settings.find(AVSampleRateKey);
    // A missing or non-numeric rate becomes 0, which the range test below rejects; that test also
    // rejects a rate like 44100.5 for not being whole.
    const double sampleRate = rate && rate->doubleValue() ? *rate->doubleValue() : 0.0;
    if (!(sampleRate >= 1.0 && sampleRate <= kMaxSampleRate) || std::trunc(sampleRate) != sampleRate)
        return "sample rate " + std::to_string(sampleRate) + " is not supported";
    const Value *channels = settings.find(AVNumberOfChannelsKey);
    const int64_t channelCount = channels && channels->integerValue() ? *channels->integerValue() : 0;
    if (channelCount < 1 || channelCount > kMaxChannels)
        return "channel count " + std::to_string(channelCount) + " is not supported";
    const Value *depth = settings.find(AVLinearPCMBitDepthKey);
    // The bit depth may be left out, but when it is given it must be exactly 16.
    if (depth && depth->integerValue() != int64_t(16))
        return "only 16-bit samples can be read";
    if (!flagIs(settings, AVLinearPCMIsBigEndianKey, false))
        return "only little-endian samples can be read";
    if (!flagIs(settings, AVLinearPCMIsFloatKey, false))
        return "only integer samples can be read";
    // Both casts fit, because the rate was bounded by 768000 and the count by 8 above.
    format.sampleRate = static_cast<int>(sampleRate);
    format.channels = static_cast<int>(channelCount);
    return {};
}

std::string checkVideoSettings(const Dictionary &settings)
{
    std::string problem =
        unknownKey(settings, {kCVPixelBufferPixelFormatTypeKey, kCVPixelBufferIOSurfacePropertiesKey});
    if (!problem.empty())
        return problem;
    const Value *pixelFormat = settings.find(kCVPixelBufferPixelFormatTypeKey);
    if (!pixelFormat || pixelFormat->integerValue() != int64_t(kCVPixelFormatType_32ARGB))
        return "only 32-bit ARGB pixel buffers can be made";
    const Value *surface = settings.find(kCVPixelBufferIOSurfacePropertiesKey);
    if (surface && !surface->dictionaryValue())
        return "the surface properties must be a dictionary";
    return {};
}

}  // namespace avf

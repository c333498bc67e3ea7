// Helpers of the AV Foundation layer tests: open an asset the way the
// importer does and drain a reader.
#pragma once

#include "platform/avfoundation/avf.h"

#include "support/Waiting.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace avftest {

// Asks for precise duration and timing, then blocks until the "tracks" key has loaded. If the wait
// gives up, the EXPECT records a non-fatal failure and the asset is still returned, so callers go
// on with tracks that may not be loaded.
inline std::shared_ptr<avf::URLAsset> loadedAsset(const std::string &path)
{
    auto asset = avf::URLAsset::create(path, {{avf::AVURLAssetPreferPreciseDurationAndTimingKey, true}});
    auto loaded = std::make_shared<Latch>();  // outlives a wait that gives up
    asset->loadValuesAsynchronously({"tracks"}, [loaded] { loaded->open(); });
    EXPECT_TRUE(loaded->wait("the tracks of " + path + " to load"));
    return asset;
}

// Asks for interleaved 16-bit signed little-endian integer PCM, which is the layout readAllAudio
// assumes. For example, 2 channels give 4 bytes per sample frame.
inline avf::Dictionary audioSettings(double sampleRate, int channels)
{
    return {{avf::AVFormatIDKey, avf::kAudioFormatLinearPCM}, {avf::AVSampleRateKey, static_cast<float>(sampleRate)},
            {avf::AVNumberOfChannelsKey, channels},           {avf::AVLinearPCMBitDepthKey, 16},
            {avf::AVLinearPCMIsBigEndianKey, false},          {avf::AVLinearPCMIsFloatKey, false}};
}

// Asks for 32-bit ARGB pixel buffers and passes an empty IOSurface properties dictionary.
inline avf::Dictionary videoSettings()
{
    return {{avf::kCVPixelBufferPixelFormatTypeKey, avf::kCVPixelFormatType_32ARGB},
            {avf::kCVPixelBufferIOSurfacePropertiesKey, avf::Dictionary{}}};
}

// Both pointers stay null when the asset has no track of the asked kind. Only the output stays
// null when the reader can't be created.
struct Reading {
    std::shared_ptr<avf::AssetReader> reader;
    std::shared_ptr<avf::AssetReaderTrackOutput> output;
};

// A reader with one output on the first track of the kind; not started.
inline Reading readerFor(const std::shared_ptr<avf::URLAsset> &asset, const char *mediaType,
                         const avf::Dictionary &settings)
{
    Reading reading;
    auto tracks = asset->tracksWithMediaType(mediaType);
    if (tracks.empty())
        return reading;
    // The reader's error is received here but not passed on; a failure shows only as a null
    // reader.
    avf::ErrorPtr error;
    reading.reader = avf::AssetReader::create(asset, &error);
    if (!reading.reader)
        return reading;
    reading.output = avf::AssetReaderTrackOutput::create(tracks[0], settings);
    // The reader is returned unstarted, so the caller must start it before pulling buffers from
    // the output.
    reading.reader->addOutput(reading.output);
    return reading;
}

struct AudioPass {
    std::vector<avf::Time> times;
    std::vector<int64_t> counts;   // sample frames per buffer
    std::vector<int16_t> samples;  // all of them, interleaved
};

inline AudioPass readAllAudio(avf::AssetReaderTrackOutput &output, int channels)
{
    AudioPass pass;
    // Reads until the output returns no buffer.
    while (avf::SampleBufferPtr sample = output.copyNextSampleBuffer()) {
        size_t length = 0, total = 0;
        char *data = nullptr;
        // Stops at a buffer whose bytes aren't contiguous from offset 0, or whose pointer can't be
        // had. That buffer and all later ones are left out of the pass.
        if (sample->dataBuffer()->getDataPointer(0, &length, &total, &data) != 0 || length != total)
            break;
        pass.times.push_back(sample->outputPresentationTimeStamp());
        // Frames are bytes divided by 2 bytes times the channel count. For example, 4096 bytes of
        // stereo give 1024 frames.
        pass.counts.push_back(static_cast<int64_t>(total) / (2 * channels));
        const size_t start = pass.samples.size();
        // Grows by total/2 16-bit values, which the memcpy of total bytes then fills.
        pass.samples.resize(start + total / 2);
        std::memcpy(pass.samples.data() + start, data, total);
    }
    return pass;
}

}  // namespace avftest

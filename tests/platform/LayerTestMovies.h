// The movies that the tests of both importer layers read, and what a layer
// must make of their sound.
#pragma once

#include "support/TestMedia.h"
#include "support/ToneAmplitude.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace layertest {

// 33 x 17 png frames at 25 fps, and half a second of stereo 16-bit PCM.
inline testmedia::MovieRecipe videoAndAudio(int frames)
{
    return testmedia::movieOf(testmedia::VideoRecipe{"png", 33, 17, 25, 1, frames, 0},
                              testmedia::AudioRecipe{"pcm_s16le", 2, 48000, 0.5, 0.5, {}});
}

// The video, with sound from time 0: the movie starts there, whenever its
// video does.
inline testmedia::MovieRecipe withSoundFromTimeZero(const testmedia::VideoRecipe &video, int videoTrackTimescale)
{
    testmedia::MovieRecipe recipe =
        testmedia::movieOf(video, testmedia::AudioRecipe{"pcm_s16le", 1, 8000, 0.2, 0.5, {}});
    recipe.videoTrackTimescale = videoTrackTimescale;
    return recipe;
}

// A track and the format a layer is asked to give it in.
struct AudioFormatCase {
    const char *name;
    testmedia::AudioRecipe source;
    int rate;
    int channels;
};

inline void PrintTo(const AudioFormatCase &c, std::ostream *os)
{
    *os << c.name;
}

inline std::string caseName(const testing::TestParamInfo<AudioFormatCase> &info)
{
    return info.param.name;
}

// The conversions both layers make: the importers ask for 16-bit PCM at the
// job's rate with one or two channels, whatever the track holds.
inline const std::vector<AudioFormatCase> kAudioFormats = {
    {"same", {"pcm_s16le", 2, 48000, 0.5, 0.5, {}}, 48000, 2},
    {"resampled", {"pcm_s16le", 2, 44100, 1.0, 0.5, {}}, 48000, 2},
    {"downsampled", {"pcm_s16le", 1, 48000, 0.5, 0.5, {}}, 22050, 1},
    {"mono", {"pcm_s16le", 2, 48000, 0.5, 0.5, {}}, 22050, 1},
    {"mixdown", {"pcm_s16le", 6, 48000, 0.5, 0.5, {}}, 48000, 2},
    {"upmix", {"pcm_s16le", 1, 32000, 0.5, 0.5, {}}, 44100, 2},
    {"aac", {"aac", 2, 44100, 0.5, 0.5, {}}, 48000, 2},
    {"aacMixdown", {"aac", 6, 48000, 0.5, 0.5, {}}, 44100, 2},
};

// A movie of a default video stream and the case's track.
inline testmedia::MovieRecipe movieWithTrackOf(const AudioFormatCase &c)
{
    return testmedia::movieOf(testmedia::VideoRecipe{}, c.source);
}

// A whole track of `source` read at `rate` is as long as the source; AAC
// keeps a frame's worth of padding at the end.
inline void expectWholeTrack(int64_t frames, const testmedia::AudioRecipe &source, int rate)
{
    EXPECT_NEAR(double(frames), source.seconds * rate, source.codec == "aac" ? 1100.0 * rate / source.sampleRate : 2.0);
}

// Half a second of 5.1 at 48 kHz, a tone of its own in each channel.
inline const testmedia::AudioRecipe kSurround{"pcm_s16le", 6,   48000,
                                              0.5,         0.5, {440.0, 880.0, 1320.0, 1760.0, 2200.0, 2640.0}};

// Mixed down to stereo, each side keeps its own front channel and not the other's.
inline void expectFrontChannelsApart(const std::vector<int16_t> &stereo)
{
    EXPECT_GT(amplitudeAt(stereo, 2, 0, 48000, 440.0), 0.1);   // front left
    EXPECT_LT(amplitudeAt(stereo, 2, 0, 48000, 880.0), 0.01);  // front right
    EXPECT_GT(amplitudeAt(stereo, 2, 1, 48000, 880.0), 0.1);
    EXPECT_LT(amplitudeAt(stereo, 2, 1, 48000, 440.0), 0.01);
}

}  // namespace layertest

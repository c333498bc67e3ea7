// Movies the importer tests need: the few that both importers' cases use,
// and beyond what the shared generator makes, png frames of any size each,
// at any time, so that a picture can change size in the middle of a movie or
// come days after the one before.
#pragma once

#include "support/TempDir.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace importmedia {

// Half a second of stereo 16-bit PCM at 48 kHz.
inline const testmedia::AudioRecipe kStereoPcm{"pcm_s16le", 2, 48000, 0.5, 0.5, {}};

// A movie that a case makes in its folder; `made` says why it couldn't.
struct Movie {
    std::string path;
    testing::AssertionResult made = testing::AssertionSuccess();
};

Movie writeRecipe(const TempDir &dir, const char *name, const testmedia::MovieRecipe &recipe);
// a.mov: three png frames of 16 x 8 and kStereoPcm.
Movie withAudioAndVideo(const TempDir &dir);
// kStereoPcm alone, in a file of that name.
Movie audioOnly(const TempDir &dir, const char *name);
// claims.mkv: a video stream whose header claims a picture of width x height,
// in a format FFmpeg can't decode (AVS2), so that nothing corrects the claim;
// its three packets hold no picture.
Movie claimingPictureSize(const TempDir &dir, int width, int height);
// garbage.mov: 4,096 bytes that no demuxer recognises.
Movie garbage(const TempDir &dir);

// Copies `source` up to the middle of the payload of the sample stored last
// in it, as FFmpeg reads it; `lastSample` gives which stream that sample is of.
testing::AssertionResult writeCutInsideLastSample(const std::string &source, const std::string &destination,
                                                  int *lastSampleStream = nullptr);

// Copies `source` with one byte of a sample of its first video stream
// inverted: byte `offset` of the data of sample `sample` (from 0, in file
// order), found in the file.
testing::AssertionResult writeWithVideoSampleDamaged(const std::string &source, const std::string &destination,
                                                     int sample, int offset);

// A Magic Lantern raw video file (MLV) of `frames` pictures of 4 x 2 16-bit
// Bayer samples. Its demuxer looks for the recording's further chunks beside
// it, named after it with the extension's last two letters numbered (.m00,
// .m01, ...), and opens each one that is there.
testing::AssertionResult writeMagicLanternVideo(const std::string &path, int frames);

// The packets of a movie's first video stream, as FFmpeg reads them in file
// order: how many, and how many come before a packet shown earlier (B-frames,
// which a decoder can give out only once the later picture they follow in the
// file is decoded).
struct VideoPackets {
    int count = 0;
    int reordered = 0;
};
testing::AssertionResult readVideoPackets(const std::string &path, VideoPackets &packets);

struct PngFrame {
    int width;
    int height;
    int64_t pts;      // in the stream's time base
    int64_t pattern;  // the frame index of testmedia::expectedPixel it shows
};

// One video stream of png frames; the container follows the extension. The
// stream's size is the first frame's.
testing::AssertionResult writePngFrames(const std::string &path, const std::vector<PngFrame> &frames, int timeBaseNum,
                                        int timeBaseDen);

}  // namespace importmedia

// Small deterministic movie files for tests and the benchmark, written
// in-process with libavformat/libavcodec. The container follows the file
// name's extension: any that libavformat writes and that takes the codecs
// (.mov, .mp4, .m4a, .mkv, .webm, .avi, .wav, .asf, .ts, .mpg, .flv, .ogv,
// .nut, .mxf, .dv, ...).
//
//   MovieRecipe recipe;
//   recipe.video = VideoRecipe{};              // 64 x 48 png, 25 fps, 10 frames
//   recipe.audio.push_back(AudioRecipe{});     // 1 s of 48 kHz stereo pcm_s16le
//   ASSERT_TRUE(testmedia::writeMovie(dir.file("a.mov"), recipe));
//
// Every frame and sample is a function of its position, so a test can check
// what comes back from a decoder against expectedPixel()/expectedSample().
// Needs no GoogleTest: the benchmark makes its movies with it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing {
class AssertionResult;
}

namespace testmedia {

// Whether a file was written, and why not. A test asserts on it as on a
// testing::AssertionResult, which then carries the reason.
class WriteResult {
public:
    static WriteResult success() { return WriteResult(true, {}); }
    static WriteResult failure(std::string reason) { return WriteResult(false, std::move(reason)); }

    explicit operator bool() const { return succeeded; }
    const std::string &message() const { return failureReason; }
    // Defined with the tests' fixtures (tolv_test_support).
    operator testing::AssertionResult() const;

private:
    WriteResult(bool written, std::string reason) : succeeded(written), failureReason(std::move(reason)) {}

    bool succeeded;
    std::string failureReason;
};

struct VideoRecipe {
    // Encoder name: png, qtrle, ffv1 (exact); mjpeg, mpeg4, libx264, libvpx-vp9,
    // libtheora, mpeg1video, mpeg2video, wmv2, flv, dvvideo, ... (lossy).
    std::string codec = "png";
    int width = 64;
    int height = 48;
    int rateNum = 25;  // frames per second = rateNum / rateDen, e.g. 30000/1001
    int rateDen = 1;
    int frames = 10;
    int64_t firstPts = 0;  // presentation time of the first frame, in frame durations
    int crf = 16;          // libx264's constant rate factor
    // Film grain: each sample of each frame moves by up to this much from the
    // pattern, by a pseudo-random amount that is a function of its place.
    int grain = 0;
    // Each frame's presentation time, in frame durations (one for each of
    // `frames`, in the order they are written); empty: from firstPts on, one
    // apart. A time may repeat one before it where the container allows.
    std::vector<int64_t> frameTimes{};
    // libx264's preset: "ultrafast" writes neither B-frames nor CABAC; a
    // slower one writes both, as cameras and phones do.
    std::string preset = "ultrafast";
};

struct AudioRecipe {
    std::string codec = "pcm_s16le";  // or "aac", "libopus", "libvorbis", "mp2", "ac3", "wmav2", ...
    int channels = 2;
    int sampleRate = 48000;
    double seconds = 1.0;
    double amplitude = 0.5;           // of full scale
    std::vector<double> frequencies;  // Hz per channel (cycled); empty: 440 * (channel + 1)
    double startSeconds = 0.0;        // time of the first sample: the track starts this late
    bool markedDefault = false;       // the stream carries the default disposition
};

struct MovieRecipe {
    std::optional<VideoRecipe> video;
    std::vector<AudioRecipe> audio;  // one stream each, after the video stream (unless audioFirst)
    bool coverArt = false;           // adds a png attached picture (album art)
    int videoTrackTimescale = 0;     // the mov/mp4 muxer option; 0 leaves the muxer's choice
    bool indexFirst = false;         // mov/mp4: the index (moov) before the samples, so a
                                     // truncated copy still opens and fails while reading
    // Matroska marks the first track of each kind as default when none is;
    // set this to keep every audio stream's marks as the recipe gives them.
    bool keepDispositions = false;
    bool audioFirst = false;  // the audio streams come before the video stream in the file
    // Times before 0 stay as the recipe gives them (Matroska); else the
    // muxer shifts the whole movie to start at 0.
    bool keepNegativeTimes = false;
};

// The recipe of a movie with that video stream, and that one audio track.
MovieRecipe movieOf(const VideoRecipe &video);
MovieRecipe movieOf(const VideoRecipe &video, const AudioRecipe &audio);

// Writes the movie; the result carries FFmpeg's reason on failure.
WriteResult writeMovie(const std::string &path, const MovieRecipe &recipe);

struct Rgb {
    uint8_t r, g, b;
};

// The colour of pixel (x, y) in frame n. Smooth gradients that move with n, so
// lossy codecs keep a high PSNR (about 40 dB; near 30 dB for 4:2:0 codecs at
// odd sizes, whose last row and column lose colour) while neighbouring frames
// stay about 20 dB apart.
Rgb expectedPixel(int x, int y, int64_t frame);

// Sample `index` of `channel` as written before quantisation, in -1 .. 1.
double expectedSample(const AudioRecipe &recipe, int channel, int64_t index);

// Empty when `samples` (interleaved) are the recipe's track from its first
// sample on, quantised to 16 bits; else the first sample that differs.
std::string pcmMismatch(const std::vector<int16_t> &samples, const AudioRecipe &recipe);

// PSNR in dB of a 32-bit ARGB picture (bytes A, R, G, B; rows bytesPerRow
// apart) against frame n of the pattern; infinity when every byte matches.
double argbPsnr(const uint8_t *argb, int bytesPerRow, int width, int height, int64_t frame);

// A file of `size` pseudo-random bytes that no demuxer recognises.
WriteResult writeGarbageFile(const std::string &path, size_t size, uint32_t seed = 1);

// Copies the first `keepBytes` bytes of `source` to `destination`.
WriteResult writeTruncatedCopy(const std::string &source, const std::string &destination, size_t keepBytes);

// Moves, in an MPEG transport stream, the presentation (and decoding) time
// of every video PES packet from the `fromFrame`-th on (counting from 0) by
// `shift` units of 1/90000 s: times that jump back, as no muxer writes them.
// Returns how many it moved, -1 if the file can't be read or written.
int shiftTransportStreamVideoTimes(const std::string &path, int fromFrame, int64_t shift);

// Sets, in a Matroska file, the time of every cluster whose time is `from`
// (in the segment's time scale) to `to`: a time no muxer writes, such as one
// of 2^63 or more, which a demuxer reads back as a time before 0. Both must be
// written in eight bytes (2^56 or more). Returns how many it changed, -1 if
// the file can't be read or written.
int setMatroskaClusterTimes(const std::string &path, uint64_t from, uint64_t to);

// Rewrites, in a QuickTime/MP4 file, the format of every sample description
// (stsd entry) that is `from` into `to`, e.g. "jpeg" -> "zzzz" or "sowt" ->
// "zzzz". Returns how many it changed, -1 if the file can't be read or written.
int patchSampleDescriptionFourcc(const std::string &path, const char from[4], const char to[4]);

}  // namespace testmedia

/*
 * Writes the benchmark movies through the tests' generator. writeBenchMovie builds one recipe:
 * 1280 x 720 H.264 at 25 fps plus one 48 kHz stereo AAC track, both ten seconds long. The three
 * public writers differ only in x264 preset, crf and grain.
 */
#include "StandardMovie.h"

#include "support/TestMedia.h"

namespace {

bool writeBenchMovie(const std::string &path, const char *preset, int crf, int grain, std::string &error)
{
    constexpr int kSeconds = 10;
    testmedia::MovieRecipe recipe;
    testmedia::VideoRecipe video;
    video.codec = "libx264";
    video.width = 1280;
    video.height = 720;
    video.rateNum = 25;
    video.rateDen = 1;
    // 25 fps for 10 seconds gives 250 frames, matching the audio's length.
    video.frames = 25 * kSeconds;
    video.crf = crf;
    video.grain = grain;
    video.preset = preset;
    recipe.video = video;
    testmedia::AudioRecipe audio;
    audio.codec = "aac";
    audio.channels = 2;
    audio.sampleRate = 48000;
    audio.seconds = kSeconds;
    recipe.audio.push_back(audio);
    const testmedia::WriteResult written = testmedia::writeMovie(path, recipe);
    // error is written only on failure and left as it was otherwise.
    if (!written)
        error = written.message();
    return static_cast<bool>(written);
}

}  // namespace

bool writeStandardMovie(const std::string &path, std::string &error)
{
    return writeBenchMovie(path, "ultrafast", 16, 0, error);
}

bool writeGrainyMovie(const std::string &path, std::string &error)
{
    return writeBenchMovie(path, "ultrafast", 18, 12, error);
}

bool writeCameraMovie(const std::string &path, std::string &error)
{
    return writeBenchMovie(path, "veryfast", 14, 18, error);
}

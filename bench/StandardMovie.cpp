#include "StandardMovie.h"

#include "support/TestMedia.h"

bool writeStandardMovie(const std::string &path, std::string &error)
{
    constexpr int kSeconds = 10;
    testmedia::MovieSpec spec;
    testmedia::VideoSpec video;
    video.codec = "libx264";
    video.width = 1280;
    video.height = 720;
    video.rateNum = 25;
    video.rateDen = 1;
    video.frames = 25 * kSeconds;
    spec.video = video;
    testmedia::AudioSpec audio;
    audio.codec = "aac";
    audio.channels = 2;
    audio.sampleRate = 48000;
    audio.seconds = kSeconds;
    spec.audio.push_back(audio);
    const testing::AssertionResult written = testmedia::writeMovie(path, spec);
    if (!written)
        error = written.message();
    return static_cast<bool>(written);
}

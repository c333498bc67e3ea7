#include "support/OddTimeMovies.h"

#include <limits>

namespace oddtimes {

namespace {

using testmedia::AudioRecipe;
using testmedia::MovieRecipe;
using testmedia::VideoRecipe;

constexpr int kFrames = 50;
constexpr int kJumpFrame = 25;
constexpr int64_t kJumpBack = 72000;  // 0.8 s in 1/90000 s
// The AAC encoder's priming puts the sound 1920 units before the first
// picture, and the muxer moves both so that the sound starts at 0.
constexpr int64_t kFirstPictureInStream = 1920;

const AudioRecipe kPcm{"pcm_s16le", 2, 48000, 2.0, 0.5, {}};

// H.264, whose stream tells its frame rate: an MPEG-4 part 2 stream in a
// transport stream has none, and a movie without one is refused.
OddTimeMovie jumpingBack()
{
    OddTimeMovie movie{"jump.ts",
                       testmedia::movieOf(VideoRecipe{"libx264", 64, 48, 25, 1, kFrames, 0},
                                          AudioRecipe{"aac", 2, 48000, 2.0, 0.5, {}}),
                       90000,
                       {},
                       25.0,
                       kJumpFrame,
                       kJumpBack};
    for (int i = 0; i < kFrames; ++i)
        movie.frameTimes.push_back(kFirstPictureInStream + 3600 * i - (i >= kJumpFrame ? kJumpBack : 0));
    return movie;
}

OddTimeMovie repeatingATime()
{
    OddTimeMovie movie{"repeat.mkv",
                       testmedia::movieOf(VideoRecipe{"png", 32, 24, 25, 1, kFrames, 0}, kPcm),
                       1000,
                       {},
                       std::numeric_limits<double>::infinity()};
    for (int i = 0; i < kFrames; ++i) {
        const int64_t time = i == 10 ? 9 : i;
        movie.recipe.video->frameTimes.push_back(time);
        movie.frameTimes.push_back(40 * time);
    }
    return movie;
}

OddTimeMovie startingBeforeZero()
{
    AudioRecipe sound = kPcm;
    sound.startSeconds = -1.0;
    OddTimeMovie movie{"negative.mkv",
                       testmedia::movieOf(VideoRecipe{"png", 32, 24, 25, 1, kFrames, -25}, sound),
                       1000,
                       {},
                       std::numeric_limits<double>::infinity()};
    movie.recipe.keepNegativeTimes = true;
    for (int i = 0; i < kFrames; ++i)
        movie.frameTimes.push_back(40 * i);
    return movie;
}

}  // namespace

const std::vector<OddTimeMovie> &movies()
{
    static const std::vector<OddTimeMovie> kMovies = {jumpingBack(), repeatingATime(), startingBeforeZero()};
    return kMovies;
}

testmedia::WriteResult write(const OddTimeMovie &movie, const std::string &path)
{
    testmedia::WriteResult written = testmedia::writeMovie(path, movie.recipe);
    if (!written || movie.jumpFrame == 0)
        return written;
    // No muxer writes times that go back: they are moved in the file.
    const int moved = testmedia::shiftTransportStreamVideoTimes(path, movie.jumpFrame, -movie.jumpBack);
    if (moved != movie.recipe.video->frames - movie.jumpFrame)
        return testmedia::WriteResult::failure("moved the times of " + std::to_string(moved) + " frames of " + path);
    return written;
}

}  // namespace oddtimes

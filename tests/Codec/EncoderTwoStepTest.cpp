// The two steps of encoding a picture taken on two threads, one picture
// apart (the next picture is encoded while the one before is written and
// decoded), against the one call, which takes them back to back on one: the
// same file, the same previews, the same results, and the same lines, on the
// way and when something fails: a frame's line is the one the one call
// writes, whichever step failed.
#include "EncoderTestSupport.h"
#include "FileSizeCap.h"
#include "support/TempDir.h"
#include "support/TolvReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace codectest;

struct Scenario {
    const char *name;
    uint32_t deadline;
    int frames;
    std::function<bool(int)> preview;  // asked for frame n
    int badTimeFrame;                  // this frame gets a time the time base can't hold; -1: none
    bool diskFull;                     // files are capped at half the size of the whole movie
};

void PrintTo(const Scenario &scenario, std::ostream *os)
{
    *os << scenario.name;
}

struct EncodedRun {
    std::vector<int> results;
    std::vector<I420Picture> previews;  // the output image after each frame with a preview
    std::string errorLines;
    std::vector<uint8_t> bytes;
};

tolv_encoder_info infoFor(const Scenario &scenario)
{
    tolv_encoder_info info = movieInfo(160, 120, 25, 2000);
    info.deadline = scenario.deadline;
    // One unit per nanosecond: the largest tick count doesn't fit.
    info.time_base_den = 1000000000;
    return info;
}

int64_t timeOf(const Scenario &scenario, int frame)
{
    return frame == scenario.badTimeFrame ? std::numeric_limits<int64_t>::max() : frameTime(frame, 25);
}

// Runs the scenario's frames through `encodeFrames`, which is given the
// encoder and a function to record each frame's result and preview.
EncodedRun runScenario(const Scenario &scenario, const std::string &path, size_t cap,
                       const std::function<void(tolv_encoder *, std::vector<int> &)> &encodeFrames)
{
    EncodedRun run;
    const tolv_encoder_info info = infoFor(scenario);
    EncoderPtr encoder = createEncoder(path, info);
    if (!encoder)
        return run;
    EXPECT_EQ(addVideoTrack(encoder.get(), info), 0);
    {
        FileSizeCap capped(cap);
        encodeFrames(encoder.get(), run.results);
        run.errorLines = capped.release();
    }
    encoder.reset();
    run.bytes = readFile(path);
    return run;
}

EncodedRun oneCall(const Scenario &scenario, const std::string &path, size_t cap)
{
    std::vector<I420Picture> previews;
    EncodedRun run = runScenario(scenario, path, cap, [&](tolv_encoder *encoder, std::vector<int> &results) {
        for (int n = 0; n < scenario.frames; ++n) {
            results.push_back(
                encodePicture(encoder, busyPattern(160, 120, n), timeOf(scenario, n), scenario.preview(n)));
            if (scenario.preview(n))
                previews.push_back(I420Picture::fromImage(*tolv_encoder_get_output_image(encoder)));
        }
    });
    run.previews = std::move(previews);
    return run;
}

// Two pictures and two encoded slots; picture n+1 is encoded on a thread of
// its own while picture n is written and decoded.
EncodedRun twoSteps(const Scenario &scenario, const std::string &path, size_t cap)
{
    std::vector<I420Picture> previews;
    EncodedRun run = runScenario(scenario, path, cap, [&](tolv_encoder *encoder, std::vector<int> &results) {
        const PicturePtr pictures[2] = {PicturePtr(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, 160, 120, 16)),
                                        PicturePtr(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, 160, 120, 16))};
        const EncodedPicturePtr encoded[2] = {EncodedPicturePtr(tolv_encoded_picture_create()),
                                              EncodedPicturePtr(tolv_encoded_picture_create())};
        auto write = [&](int n) {
            results.push_back(tolv_encoder_write_encoded(encoder, encoded[n % 2].get(), scenario.preview(n)));
            if (scenario.preview(n))
                previews.push_back(I420Picture::fromImage(*tolv_encoder_get_output_image(encoder)));
        };
        for (int n = 0; n < scenario.frames; ++n) {
            busyPattern(160, 120, n).copyToImage(*pictures[n % 2]);
            std::thread encoding([&, n] {
                tolv_encoder_encode_picture(encoder, pictures[n % 2].get(), timeOf(scenario, n), encoded[n % 2].get());
            });
            if (n > 0)
                write(n - 1);
            encoding.join();
        }
        write(scenario.frames - 1);
    });
    run.previews = std::move(previews);
    return run;
}

class EncoderTwoSteps : public testing::TestWithParam<Scenario> {
protected:
    TempDir dir;
};

TEST_P(EncoderTwoSteps, WriteWhatOneCallWrites)
{
    const Scenario &scenario = GetParam();
    size_t cap = std::numeric_limits<int64_t>::max();
    if (scenario.diskFull) {
        Scenario whole = scenario;
        whole.diskFull = false;
        cap = oneCall(whole, dir.file("whole.tvc"), cap).bytes.size() / 2;
    }
    const EncodedRun expected = oneCall(scenario, dir.file("one.tvc"), cap);
    const EncodedRun actual = twoSteps(scenario, dir.file("two.tvc"), cap);

    EXPECT_EQ(actual.results, expected.results);
    EXPECT_EQ(actual.errorLines, expected.errorLines);
    EXPECT_TRUE(actual.bytes == expected.bytes) << "the files differ";
    ASSERT_EQ(actual.previews.size(), expected.previews.size());
    for (size_t i = 0; i < expected.previews.size(); ++i) {
        EXPECT_EQ(actual.previews[i].y, expected.previews[i].y) << "preview " << i;
        EXPECT_EQ(actual.previews[i].u, expected.previews[i].u) << "preview " << i;
        EXPECT_EQ(actual.previews[i].v, expected.previews[i].v) << "preview " << i;
    }

    // The scenario did what it says.
    const size_t failures =
        size_t(std::count_if(expected.results.begin(), expected.results.end(), [](int result) { return result != 0; }));
    EXPECT_EQ(failures > 0, scenario.badTimeFrame >= 0 || scenario.diskFull);
    if (scenario.diskFull)  // the file ends in the middle of a packet
        return;
    TolvReader reader;
    ASSERT_TRUE(reader.parse(expected.bytes)) << reader.error();
    EXPECT_EQ(reader.packets().size(), size_t(scenario.frames) - failures);
}

const auto everyFrame = [](int) { return true; };
const auto noFrame = [](int) { return false; };
const auto everyThird = [](int n) { return n % 3 == 2; };

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    , EncoderTwoSteps,
    testing::Values(Scenario{"GoodQualityWithPreviews", 1000000, 40, everyFrame, -1, false},
                    Scenario{"GoodQualityWithoutPreviews", 1000000, 40, noFrame, -1, false},
                    Scenario{"BestQualityWithSomePreviews", 0, 12, everyThird, -1, false},
                    Scenario{"FrameThatCannotBeEncoded", 1000000, 8, everyThird, 4, false},
                    Scenario{"DiskFullHalfWay", 1000000, 40, everyThird, -1, true}),
    [](const testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

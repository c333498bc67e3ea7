// The preview pictures when only some calls ask for one: the packets of the
// other calls go through the decoder all the same, so each preview must be
// exactly the picture that decoding every packet of the file in order gives
// for that frame.
#include "EncoderTestSupport.h"
#include "support/TempDir.h"
#include "support/TolvReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace codectest;

// Enough frames for several key frames: libvpx places one at least every 32 frames.
const int kFrameCount = 100;

struct PreviewSchedule {
    const char *name;
    std::function<bool(int frame)> asks;
};

void PrintTo(const PreviewSchedule &schedule, std::ostream *os)
{
    *os << schedule.name;
}

class EncoderPreview : public testing::TestWithParam<PreviewSchedule> {
protected:
    TempDir dir;
};

TEST_P(EncoderPreview, EachPreviewIsThePictureOfItsFrameDecodedFromTheFile)
{
    const PreviewSchedule &schedule = GetParam();
    const std::string path = dir.file("movie.tvc");
    const uint8_t untouched = 0x5A;
    std::vector<int> previewFrames;
    std::vector<I420Picture> previews;
    {
        const tolv_encoder_info info = movieInfo(96, 64);
        EncoderPtr encoder = createEncoder(path, info);
        ASSERT_TRUE(encoder);
        ASSERT_EQ(addVideoTrack(encoder.get(), info), 0);
        vpx_image_t *output = tolv_encoder_get_output_image(encoder.get());
        for (int frame = 0; frame < kFrameCount; ++frame) {
            const bool preview = schedule.asks(frame);
            fillImage(output, untouched);
            ASSERT_EQ(encodePicture(encoder.get(), movingPattern(96, 64, frame), frameTime(frame, 30), preview), 0)
                << "frame " << frame;
            if (preview) {
                previewFrames.push_back(frame);
                previews.push_back(I420Picture::fromImage(*output));
            } else {
                EXPECT_EQ(I420Picture::fromImage(*output).y, std::vector<uint8_t>(96 * 64, untouched))
                    << "frame " << frame;
            }
        }
    }

    TolvReader reader;
    ASSERT_TRUE(reader.load(path)) << reader.error();
    ASSERT_EQ(reader.packets().size(), size_t(kFrameCount));
    std::vector<int> keyFrames;
    for (int frame = 0; frame < kFrameCount; ++frame)
        if (reader.packets()[frame].isKey())
            keyFrames.push_back(frame);
    // Runs of frames without a preview span key frames; that must be seen to happen.
    ASSERT_GE(keyFrames.size(), 3u);
    ASSERT_LT(keyFrames[2], 70) << "the late schedules ask after the third key frame";

    std::vector<I420Picture> decoded;
    ASSERT_TRUE(reader.decodeVideo(decoded)) << reader.error();
    ASSERT_EQ(decoded.size(), size_t(kFrameCount));
    ASSERT_FALSE(previews.empty());
    for (size_t i = 0; i < previews.size(); ++i) {
        const I420Picture &expected = decoded[size_t(previewFrames[i])];
        EXPECT_EQ(previews[i].y, expected.y) << "preview of frame " << previewFrames[i];
        EXPECT_EQ(previews[i].u, expected.u) << "preview of frame " << previewFrames[i];
        EXPECT_EQ(previews[i].v, expected.v) << "preview of frame " << previewFrames[i];
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Schedules, EncoderPreview,
    testing::Values(PreviewSchedule{"EveryFrame", [](int) { return true; }},
                    PreviewSchedule{"EveryThirdFrame", [](int frame) { return frame % 3 == 2; }},
                    // Runs of frames without a preview that straddle key frames.
                    PreviewSchedule{"EveryTwentyThirdFrame", [](int frame) { return frame % 23 == 22; }},
                    PreviewSchedule{"FirstAfterSeveralKeyFrames",
                                    [](int frame) { return frame == 70 || frame == 71 || frame == kFrameCount - 1; }},
                    PreviewSchedule{"OnlyTheLastFrame", [](int frame) { return frame == kFrameCount - 1; }},
                    PreviewSchedule{"Toggled",
                                    [](int frame) {
                                        return frame < 4 || frame == 20 || (frame >= 33 && frame < 36) ||
                                               frame == 64 || frame == 65 || frame == 90;
                                    }}),
    [](const testing::TestParamInfo<PreviewSchedule> &info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

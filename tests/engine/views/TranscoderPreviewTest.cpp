// The previews a Transcoder hands to the two preview views of the main window
// while it encodes: each view gets only pictures made for the frame at hand,
// by one reading of its switch.
#include "engine/Transcoder.h"

#include "app/FrameView.h"
#include "engine/TranscoderRig.h"
#include "support/Psnr.h"

#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

extern "C" {
#include <libavutil/log.h>
}

#include <mutex>

namespace {

class PictureView : public FrameView {
public:
    using FrameView::FrameView;

    wxImage picture()
    {
        std::lock_guard<std::mutex> lock(imageLock);
        return image.IsOk() ? image.Copy() : wxImage();
    }
};

double psnrAgainst(const wxImage &picture, const std::vector<uint8_t> &rgb)
{
    return planePsnr(picture.GetData(), picture.GetWidth() * 3, rgb.data(), picture.GetWidth() * 3,
                     picture.GetWidth() * 3, picture.GetHeight());
}

class TranscoderPreviewTest : public testing::Test, protected TranscoderRig {
protected:
    void SetUp() override
    {
        av_log_set_level(AV_LOG_QUIET);
        frame = new wxFrame(nullptr, wxID_ANY, "previews");
        original = new PictureView(frame, 10008, wxDefaultPosition, wxSize(400, 225), wxBORDER_SUNKEN, "original");
        compressed = new PictureView(frame, 10027, wxPoint(400, 0), wxSize(400, 225), wxBORDER_SUNKEN, "compressed");
        window.setPanes(original, compressed);

        decoder->audio = false;
        decoder->frames = scriptedPatternFrames(64, 48, 25, 1, 3);
    }
    void TearDown() override
    {
        window.setPanes(nullptr, nullptr);
        frame->Destroy();
        pumpEvents();
    }

    wxFrame *frame = nullptr;
    PictureView *original = nullptr;
    PictureView *compressed = nullptr;
};

TEST_F(TranscoderPreviewTest, ViewsReceiveOnlyPicturesOfTheFrameAtHand)
{
    // The compressed preview is off for the first two frames and switched on
    // before the third is delivered. The views are looked at when the second
    // frame's preview-ready event is posted: the frame may be finished after
    // the importer has moved on to the next, but never after its event.
    window.showCompressedFrame = false;
    bool compressedEmptyWhileOff = false;
    wxImage originalBeforeThird;
    int previewsReady = 0;
    events->onPosted = [&](const PostedEvent &event) {
        if (event.type == EVT_PREVIEW_READY && ++previewsReady == 2) {
            compressedEmptyWhileOff = !compressed->picture().IsOk();
            originalBeforeThird = original->picture();
        }
    };
    decoder->beforeFrame = [&](size_t index) {
        if (index == 2)
            window.showCompressedFrame = true;
    };
    auto transcoder = makeTranscoder();
    ASSERT_EQ(transcoder->open(info, options), 0);
    ASSERT_EQ(transcoder->run(), 0);

    EXPECT_TRUE(compressedEmptyWhileOff);
    ASSERT_TRUE(originalBeforeThird.IsOk());
    EXPECT_GT(psnrAgainst(originalBeforeThird, decoder->frames[1].pixels), 30.0);

    TolvReader reader;
    ASSERT_TRUE(loadOutput(reader));
    std::vector<I420Picture> pictures;
    ASSERT_TRUE(reader.decodeVideo(pictures)) << reader.error();
    ASSERT_EQ(pictures.size(), 3u);

    const wxImage originalPicture = original->picture();
    const wxImage compressedPicture = compressed->picture();
    ASSERT_TRUE(originalPicture.IsOk());
    ASSERT_TRUE(compressedPicture.IsOk());
    EXPECT_EQ(compressedPicture.GetWidth(), 64);
    EXPECT_EQ(compressedPicture.GetHeight(), 48);
    EXPECT_GT(psnrAgainst(originalPicture, decoder->frames[2].pixels), 30.0);
    // The third frame's own decoded picture, not one left from an earlier frame.
    EXPECT_GT(psnrAgainst(compressedPicture, pictures[2].toRgb24()), 40.0);
    EXPECT_LT(psnrAgainst(compressedPicture, pictures[1].toRgb24()), 30.0);
    EXPECT_EQ(events->count(EVT_PREVIEW_READY), 3u);
}

TEST_F(TranscoderPreviewTest, SwitchedOffOriginalPreviewLeavesItsViewUntouched)
{
    window.showOriginalFrame = false;
    auto transcoder = makeTranscoder();
    ASSERT_EQ(transcoder->open(info, options), 0);
    ASSERT_EQ(transcoder->run(), 0);
    EXPECT_FALSE(original->picture().IsOk());
    EXPECT_TRUE(compressed->picture().IsOk());
}

}  // namespace

// The preview pane: taking pictures, fitting them to the client area, painting
// black bars around them, and the hand-over between a worker and the GUI.
#include "app/FrameView.h"

#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Opens the view's picture and off-screen buffer to the test.
class ProbeView : public FrameView {
public:
    using FrameView::FrameView;

    // Copies under imageLock, so the test keeps a stable picture while a worker may be replacing
    // it; without a picture it returns an invalid image.
    wxImage picture()
    {
        std::lock_guard<std::mutex> lock(imageLock);
        return image.IsOk() ? image.Copy() : wxImage();
    }
    // The raw pointer is only compared as an address, to see whether setFrame reallocated the
    // picture.
    const unsigned char *pictureData()
    {
        std::lock_guard<std::mutex> lock(imageLock);
        return image.IsOk() ? image.GetData() : nullptr;
    }
    // What a paint puts on the screen.
    wxImage composed()
    {
        // composeBuffer draws into the off-screen buffer exactly as a paint would, so the test can
        // inspect pixels without reading the screen.
        composeBuffer();
        return buffer.ConvertToImage();
    }
    wxSize bufferSize() const { return buffer.GetSize(); }
};

struct Rgb {
    unsigned char r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb pixelAt(const wxImage &image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// A solid picture with rows `stride` bytes apart; the bytes past each row's
// width hold a colour that must never show.
std::vector<uint8_t> solidPicture(int width, int height, int stride, Rgb colour)
{
    // Padding bytes start as 0xEE and are never overwritten, so a stride mistake shows up as that
    // colour.
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Three bytes per pixel, with rows stride bytes apart: for width 2 and stride 9, pixel
            // (1, 1) starts at 9 + 3 = 12, and bytes 6 to 8 of each row stay padding.
            uint8_t *p = &pixels[static_cast<size_t>(y) * stride + x * 3];
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
        }
    return pixels;
}

class FrameViewTest : public testing::Test {
protected:
    FrameViewTest()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "previews", wxDefaultPosition, wxSize(600, 400));
        view = new ProbeView(frame, 10008, wxPoint(0, 0), wxSize(400, 225), wxBORDER_NONE, "FrameView");
        frame->Show();
        pumpEvents();
    }
    ~FrameViewTest() override
    {
        frame->Destroy();
        pumpEvents();
    }

    // fitRect and painting read the client size, so the helper asserts the resize took effect
    // before a case relies on it.
    void resizeView(int width, int height)
    {
        view->SetSize(width, height);
        pumpEvents();
        ASSERT_EQ(view->GetClientSize(), wxSize(width, height));
    }

    wxFrame *frame = nullptr;
    ProbeView *view = nullptr;
};

TEST_F(FrameViewTest, ConstructionKeepsItsArgumentsAndHasNoPicture)
{
    auto *sunken = new FrameView(frame, 10027, wxPoint(5, 6), wxSize(400, 225), wxSUNKEN_BORDER, "compressed");
    EXPECT_EQ(sunken->GetId(), 10027);
    EXPECT_EQ(sunken->GetName(), "compressed");
    EXPECT_TRUE(sunken->HasFlag(wxSUNKEN_BORDER));
    EXPECT_EQ(wxString(sunken->GetClassInfo()->GetClassName()), "FrameView");
    EXPECT_EQ(wxCreateDynamicObject("FrameView"), nullptr);
    EXPECT_FALSE(view->picture().IsOk());
    EXPECT_EQ(view->bufferSize(), view->GetClientSize());
}

TEST_F(FrameViewTest, FitRectKeepsTheAspectRatio)
{
    const struct {
        int clientWidth, clientHeight, pictureWidth, pictureHeight;
        // The fitted rectangle is centred as half the client minus half the fitted size, each half
        // truncated: for a 400 x 300 client, 225 high gives 150 - 112 = 38, not (300 - 225) / 2 =
        // 37. In the 396 x 221 case full width would need 222 rows, so the height limits: 1280 x
        // 221 / 720 gives 392, and 198 - 196 gives x = 2.
        int x, y, width, height;
    } cases[] = {
        {400, 225, 640, 480, 50, 0, 300, 225},    // pillar box
        {400, 225, 1280, 720, 0, 0, 400, 225},    // exact fit
        {396, 221, 1280, 720, 2, 0, 392, 221},    // full width would be 222 high
        {400, 300, 1280, 720, 0, 38, 400, 225},   // letter box, halves truncated apart
        {400, 225, 720, 1280, 137, 0, 126, 225},  // portrait
        {401, 301, 4, 3, 0, 0, 401, 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientWidth << "x" << c.clientHeight << " " << c.pictureWidth << "x"
                                        << c.pictureHeight);
        resizeView(c.clientWidth, c.clientHeight);
        // x and y start at -1 so the test sees fitRect write them; width and height go in as the
        // picture's size and come back fitted.
        int x = -1, y = -1, width = c.pictureWidth, height = c.pictureHeight;
        view->fitRect(x, y, width, height);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(FrameViewTest, SetFrameCopiesRowsWithoutTheStridePadding)
{
    // stride 22 leaves 7 padding bytes per row; each byte's value y * 50 + i is distinct and at
    // most 114, so any shifted or padding byte is caught.
    const int width = 5, height = 3, stride = 3 * width + 7;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < 3 * width; ++i)
            pixels[static_cast<size_t>(y) * stride + i] = static_cast<uint8_t>(y * 50 + i);
    view->setFrame(pixels.data(), width, height, stride);

    const wxImage picture = view->picture();
    ASSERT_TRUE(picture.IsOk());
    ASSERT_EQ(picture.GetSize(), wxSize(width, height));
    EXPECT_FALSE(picture.HasAlpha());
    const unsigned char *data = picture.GetData();
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < 3 * width; ++i)
            ASSERT_EQ(data[y * 3 * width + i], y * 50 + i) << "row " << y << " byte " << i;
}

TEST_F(FrameViewTest, SameSizeReusesThePictureAnotherSizeReplacesIt)
{
    const std::vector<uint8_t> red = solidPicture(8, 6, 24, {255, 0, 0});
    const std::vector<uint8_t> green = solidPicture(8, 6, 30, {0, 255, 0});
    const std::vector<uint8_t> blue = solidPicture(4, 4, 12, {0, 0, 255});

    view->setFrame(red.data(), 8, 6, 24);
    const unsigned char *allocation = view->pictureData();
    view->setFrame(green.data(), 8, 6, 30);
    // Same size keeps the same allocation, yet the green copy must still be read with its own
    // stride of 30, not the earlier 24.
    EXPECT_EQ(view->pictureData(), allocation);
    // Pixel (7, 5) is the last byte range of the last row, the one a stride mix-up would reach
    // first.
    EXPECT_EQ(pixelAt(view->picture(), 7, 5), (Rgb{0, 255, 0}));

    // A new size must replace the picture whole; every pixel is checked so no red survives.
    view->setFrame(blue.data(), 4, 4, 12);
    const wxImage picture = view->picture();
    ASSERT_EQ(picture.GetSize(), wxSize(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(pixelAt(picture, x, y), (Rgb{0, 0, 255}));
}

TEST_F(FrameViewTest, PaintsBlackBarsAroundThePicture)
{
    resizeView(40, 20);
    const Rgb black{0, 0, 0};
    const wxImage empty = view->composed();
    ASSERT_EQ(empty.GetSize(), wxSize(40, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(pixelAt(empty, x, y), black) << x << "," << y;

    // A square picture in a 40 x 20 area is drawn at (10, 0), 20 x 20.
    const std::vector<uint8_t> white = solidPicture(2, 2, 9, {255, 255, 255});
    view->setFrame(white.data(), 2, 2, 9);
    const wxImage shown = view->composed();
    // The fitted square spans columns 10 to 29: columns 5 and 34 lie in the bars, 12 and 27 inside
    // the picture.
    EXPECT_EQ(pixelAt(shown, 5, 10), black);
    EXPECT_EQ(pixelAt(shown, 34, 10), black);
    EXPECT_EQ(pixelAt(shown, 12, 3), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixelAt(shown, 27, 16), (Rgb{255, 255, 255}));
}

TEST_F(FrameViewTest, ClearLeavesOnlyBlack)
{
    const std::vector<uint8_t> white = solidPicture(16, 9, 48, {255, 255, 255});
    view->setFrame(white.data(), 16, 9, 48);
    view->clear();
    EXPECT_FALSE(view->picture().IsOk());
    const wxImage shown = view->composed();
    for (int y = 0; y < shown.GetHeight(); y += 7)
        for (int x = 0; x < shown.GetWidth(); x += 7)
            ASSERT_EQ(pixelAt(shown, x, y), (Rgb{0, 0, 0})) << x << "," << y;
    // A second clear, with nothing to clear, must not fail or bring a picture back.
    view->clear();  // without a picture
    EXPECT_FALSE(view->picture().IsOk());
}

TEST_F(FrameViewTest, ResizeRefitsThePictureAtTheNextPaint)
{
    const std::vector<uint8_t> white = solidPicture(16, 9, 48, {255, 255, 255});
    view->setFrame(white.data(), 16, 9, 48);
    resizeView(90, 90);  // letter box: 90 x 50 at (0, 20)
    // The off-screen buffer follows the client size before any paint.
    EXPECT_EQ(view->bufferSize(), wxSize(90, 90));
    const wxImage shown = view->composed();
    // Rows 10 and 80 lie outside the band from row 20 to row 69, row 45 inside it.
    EXPECT_EQ(pixelAt(shown, 45, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(shown, 45, 45), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixelAt(shown, 45, 80), (Rgb{0, 0, 0}));
}

TEST_F(FrameViewTest, EmptyClientAreaPaintsWithoutFailing)
{
    const std::vector<uint8_t> white = solidPicture(16, 9, 48, {255, 255, 255});
    view->setFrame(white.data(), 16, 9, 48);
    // A zero-sized client area must paint without failing and keep the picture.
    resizeView(0, 0);
    view->Refresh();
    view->Update();
    pumpEvents();
    EXPECT_TRUE(view->picture().IsOk());
}

// The worker hands over pictures of changing size and colour while the GUI
// thread paints and clears. Every composed view shows one whole picture: a
// column through the middle never mixes two frames.
TEST_F(FrameViewTest, PicturesFromAWorkerNeverShowHalfWritten)
{
    resizeView(160, 90);
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 8; ++i) {
        const unsigned char level = static_cast<unsigned char>(40 + i * 25);
        // Each frame has its own red level, from 40 to 215. The 64 x 36 frames fill the 160 x 90
        // area exactly; the 48 x 48 ones fit to 90 x 90 at x = 35. So column 80 from row 5 to row
        // 84 lies inside every picture and is uniform when cleared: two levels in that column mean
        // a torn view.
        frames.push_back(i % 2 ? solidPicture(64, 36, 64 * 3, {level, 0, 0})
                               : solidPicture(48, 48, 48 * 3 + 4, {level, 0, 0}));
    }

    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The worker keeps replacing pictures, switching size and stride on every call, until the
        // GUI thread sets done.
        for (int n = 0; !done; ++n) {
            const int i = n % 8;
            if (i % 2)
                view->setFrame(frames[i].data(), 64, 36, 64 * 3);
            else
                view->setFrame(frames[i].data(), 48, 48, 48 * 3 + 4);
        }
    });

    int tornViews = 0;
    for (int round = 0; round < 200; ++round) {
        const wxImage shown = view->composed();
        const Rgb first = pixelAt(shown, 80, 5);
        for (int y = 6; y < 85; ++y) {
            if (!(pixelAt(shown, 80, y) == first)) {
                ++tornViews;
                break;
            }
        }
        // Clearing from the GUI thread every tenth round races with the worker's setFrame.
        if (round % 10 == 0)
            view->clear();
        // Refresh and Update also run real paints, alongside the direct composes.
        view->Refresh();
        view->Update();
    }
    done = true;
    // The worker calls setFrame on the view, so it must be joined before the fixture destroys the
    // frame.
    worker.join();
    pumpEvents();
    EXPECT_EQ(tornViews, 0);
}

}  // namespace

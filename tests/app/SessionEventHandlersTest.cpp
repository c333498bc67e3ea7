// The session events as the user sees them: gauges, status texts, previews,
// log lines with their page switching, and the summary box.
#include "app/AppController.h"
#include "app/BatchView.h"
#include "app/EventHandler.h"
#include "app/FrameView.h"
#include "app/LogView.h"

#include "AssertRecorder.h"
#include "support/ModalDialogRunner.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

// A preview that tells whether it holds a picture and counts the repaints
// asked of it.
class InspectableFrameView : public FrameView {
public:
    using FrameView::FrameView;
    bool hasPicture()
    {
        std::lock_guard<std::mutex> lock(imageLock);
        return image.IsOk();
    }
    void Refresh(bool eraseBackground = true, const wxRect *rect = nullptr) override
    {
        ++refreshes;
        FrameView::Refresh(eraseBackground, rect);
    }
    int refreshes = 0;
};

// The windows of the main window that the handlers reach through the
// controller, in a frame of the test's own.
class SessionEventHandlersTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "session");
        auto *sizer = new wxBoxSizer(wxVERTICAL);
        notebook = new wxNotebook(frame, 10010, wxDefaultPosition, wxSize(400, 200));
        batchView = new BatchView(notebook, 10009, wxDefaultPosition, wxDefaultSize,
                                  wxBORDER_SIMPLE, wxDefaultValidator);
        logView = new LogView(notebook, 10011, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE,
                              "LogView");
        notebook->AddPage(batchView, "Batch");
        notebook->AddPage(logView, "Log");
        original = new InspectableFrameView(frame, 10008, wxDefaultPosition, wxSize(160, 90),
                                            wxBORDER_SUNKEN, "original");
        compressed = new InspectableFrameView(frame, 10027, wxDefaultPosition, wxSize(160, 90),
                                              wxBORDER_SUNKEN, "compressed");
        sessionStatus = new wxStaticText(frame, 10023, "");
        sessionGauge = new wxGauge(frame, 10024, 100);
        trackStatus = new wxStaticText(frame, 10016, "");
        trackGauge = new wxGauge(frame, 10014, 100);
        for (wxWindow *window : std::vector<wxWindow *>{notebook, original, compressed,
                                                        sessionStatus, sessionGauge, trackStatus,
                                                        trackGauge})
            sizer->Add(window, 0, wxEXPAND);
        frame->SetSizerAndFit(sizer);
        frame->Show();

        AppController &controller = getAppController();
        controller.batchView = batchView;
        controller.logView = logView;
        controller.notebook = notebook;
        controller.originalView = original;
        controller.compressedView = compressed;
        controller.sessionStatusText = sessionStatus;
        controller.sessionGauge = sessionGauge;
        controller.trackStatusText = trackStatus;
        controller.trackGauge = trackGauge;
        pumpEvents();
    }
    void TearDown() override
    {
        AppController &controller = getAppController();
        controller.batchView = nullptr;
        controller.logView = nullptr;
        controller.notebook = nullptr;
        controller.originalView = nullptr;
        controller.compressedView = nullptr;
        controller.sessionStatusText = nullptr;
        controller.sessionGauge = nullptr;
        controller.trackStatusText = nullptr;
        controller.trackGauge = nullptr;
        frame->Destroy();
        pumpEvents();
    }

    EventHandler *handler() { return getAppController().eventHandler.get(); }
    wxColour logColourAt(long position)
    {
        wxTextAttr style;
        EXPECT_TRUE(logView->text->GetStyle(position, style));
        return style.GetTextColour();
    }

    wxFrame *frame = nullptr;
    wxNotebook *notebook = nullptr;
    BatchView *batchView = nullptr;
    LogView *logView = nullptr;
    InspectableFrameView *original = nullptr;
    InspectableFrameView *compressed = nullptr;
    wxStaticText *sessionStatus = nullptr;
    wxGauge *sessionGauge = nullptr;
    wxStaticText *trackStatus = nullptr;
    wxGauge *trackGauge = nullptr;
};

TEST_F(SessionEventHandlersTest, GaugesFollowTheProgressWithinTheirRange)
{
    struct Case {
        int posted;
        int shown;
    };
    // The engine's percentages can stray past either end.
    const Case cases[] = {{0, 0},   {42, 42},  {100, 100},       {101, 100},
                          {-1, 0},  {250, 100}, {INT_MIN, 0},    {INT_MAX, 100}};
    AssertRecorder asserts;
    for (const Case &c : cases) {
        postSessionProgress(handler(), c.posted);
        postTrackProgress(handler(), c.posted);
        pumpEvents();
        EXPECT_EQ(sessionGauge->GetValue(), c.shown) << c.posted;
        EXPECT_EQ(trackGauge->GetValue(), c.shown) << c.posted;
    }
    EXPECT_TRUE(asserts.failures().empty()) << asserts.failures().front();
}

TEST_F(SessionEventHandlersTest, StatusTextsShowAmpersandsAsThemselves)
{
    postSessionStatus(handler(), "Encoding movie 1 of 2");
    postTrackStatus(handler(), "Tom & Jerry.mov: video");
    pumpEvents();
    EXPECT_EQ(sessionStatus->GetLabelText(), "Encoding movie 1 of 2");
    EXPECT_EQ(trackStatus->GetLabelText(), "Tom & Jerry.mov: video");
    EXPECT_EQ(trackStatus->GetLabel(), "Tom && Jerry.mov: video");
}

TEST_F(SessionEventHandlersTest, ErrorAndWarningLinesBringTheLogPageToTheFront)
{
    struct Case {
        void (*post)(EventHandler *, const wxString &);
        wxColour colour;
        int pageAfter;
    };
    const Case cases[] = {
        {postLogError, wxColour(128, 0, 0), 1},
        {postLogWarning, wxColour(128, 64, 0), 1},
        {postLogInfo, wxColour(0, 128, 0), 0},
    };
    for (const Case &c : cases) {
        notebook->SetSelection(0);
        logView->clear();
        c.post(handler(), "line\n");
        pumpEvents();
        EXPECT_EQ(logView->text->GetValue(), "line\n");
        EXPECT_EQ(logColourAt(0), c.colour);
        EXPECT_EQ(notebook->GetSelection(), c.pageAfter);
    }
}

TEST_F(SessionEventHandlersTest, LinesKeepTheirOrderAndColours)
{
    postLogInfo(handler(), "info\n");
    postLogError(handler(), "error\n");
    postLogDebug(handler(), "debug\n");
    postLogWarning(handler(), "warning\n");
    pumpEvents();
    EXPECT_EQ(logView->text->GetValue(), "info\nerror\nwarning\n");
    EXPECT_EQ(logColourAt(0), wxColour(0, 128, 0));
    EXPECT_EQ(logColourAt(5), wxColour(128, 0, 0));
    EXPECT_EQ(logColourAt(11), wxColour(128, 64, 0));
}

TEST_F(SessionEventHandlersTest, DebugLinesChangeNothing)
{
    notebook->SetSelection(0);
    postLogDebug(handler(), "debug\n");
    pumpEvents();
    EXPECT_TRUE(logView->text->IsEmpty());
    EXPECT_EQ(notebook->GetSelection(), 0);
}

TEST_F(SessionEventHandlersTest, ControllerLogOperationsAndPages)
{
    AppController &controller = getAppController();
    controller.logNote("note\n", false);
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(logColourAt(0), wxColour(0, 128, 128));
    controller.logInfo("shown\n", true);
    EXPECT_EQ(notebook->GetSelection(), 1);

    int pageChanges = 0;
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [&](wxBookCtrlEvent &event) {
        ++pageChanges;
        event.Skip();
    });
    controller.showBatchPage();
    EXPECT_EQ(notebook->GetSelection(), 0);
    controller.showLogPage();
    EXPECT_EQ(notebook->GetSelection(), 1);
    controller.logError("again\n", true);  // already in front: no change
    EXPECT_EQ(pageChanges, 2);
}

TEST_F(SessionEventHandlersTest, ClearPreviewsDropsBothPictures)
{
    const std::vector<uint8_t> pixels(16 * 8 * 3, 200);
    original->setFrame(pixels.data(), 16, 8, 16 * 3);
    compressed->setFrame(pixels.data(), 16, 8, 16 * 3);
    ASSERT_TRUE(original->hasPicture());

    postClearPreviews(handler());
    pumpEvents();
    EXPECT_FALSE(original->hasPicture());
    EXPECT_FALSE(compressed->hasPicture());
}

TEST_F(SessionEventHandlersTest, PreviewReadyRepaintsBothViews)
{
    int originalPaints = 0;
    int compressedPaints = 0;
    original->Bind(wxEVT_PAINT, [&](wxPaintEvent &event) {
        ++originalPaints;
        event.Skip();
    });
    compressed->Bind(wxEVT_PAINT, [&](wxPaintEvent &event) {
        ++compressedPaints;
        event.Skip();
    });
    // A view not yet on the screen ignores a repaint.
    ASSERT_TRUE(pumpUntil([&] { return originalPaints > 0 && compressedPaints > 0; },
                          "the views' first paint"));
    original->refreshes = compressed->refreshes = 0;
    originalPaints = compressedPaints = 0;

    for (int i = 0; i < 10; ++i)
        postPreviewReady(handler());
    wxTheApp->ProcessPendingEvents();
    ASSERT_GE(original->refreshes, 1);
    ASSERT_GE(compressed->refreshes, 1);
    // The toolkit paints when it is ready to (a resize it still waits for
    // holds paints back); Update() paints at once whatever it may.
    EXPECT_TRUE(pumpUntil(
        [&] {
            original->Update();
            compressed->Update();
            return originalPaints > 0 && compressedPaints > 0;
        },
        "the views to be repainted"));
}

TEST_F(SessionEventHandlersTest, SummaryBoxIconFollowsTheFailures)
{
    struct Case {
        const char *text;
        int failed;
        long icon;
    };
    const Case cases[] = {
        {"2 movies encoded.", 0, wxICON_INFORMATION},
        {"1 of 2 movies failed.", 1, wxICON_EXCLAMATION},
        {"3 of 3 movies failed.", 3, wxICON_EXCLAMATION},
        {"odd count", -1, wxICON_INFORMATION},
    };
    for (const Case &c : cases) {
        AnsweringModalHook user(wxID_OK);
        user.onEnter = [&](wxDialog *dialog) {
            auto *box = dynamic_cast<wxMessageDialog *>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetMessage(), c.text);
            EXPECT_EQ(box->GetCaption(), "Tolv Encoder");
            const long style = box->GetMessageDialogStyle();
            EXPECT_TRUE(style & wxOK);
            EXPECT_FALSE(style & wxCANCEL);
            EXPECT_EQ(style & wxICON_MASK, c.icon) << c.failed;
        };
        postSessionComplete(handler(), c.text, c.failed);
        pumpEvents();
        EXPECT_EQ(user.shown, 1) << c.text;
    }
}

}  // namespace

// The session events as the user sees them: gauges, status texts, previews,
// log lines with their page switching, and the summary box.
#include "ControllerFixture.h"

#include "app/EventHandler.h"

#include "support/AssertRecorder.h"

#include <wx/msgdlg.h>

#include <vector>

namespace {

// The handlers reach the windows through the controller.
class SessionEventHandlersTest : public ControllerFixture {
protected:
    // The handlers under test are the controller's own, so posted events reach the fixture's
    // windows.
    EventHandler *handler() { return getAppController().eventHandler.get(); }
    // Reads the text colour of one character in the log; a position the control cannot report
    // records a failure.
    wxColour logColourAt(long position)
    {
        wxTextAttr style;
        EXPECT_TRUE(logView->text->GetStyle(position, style));
        return style.GetTextColour();
    }
};

TEST_F(SessionEventHandlersTest, GaugesFollowTheProgressWithinTheirRange)
{
    struct Case {
        int posted;
        int shown;
    };
    // The engine's percentages can stray past either end.
    const Case cases[] = {{0, 0}, {42, 42}, {100, 100}, {101, 100}, {-1, 0}, {250, 100}, {INT_MIN, 0}, {INT_MAX, 100}};
    // Collects wx assertion failures raised during the loop. The test requires none, so
    // out-of-range percentages must be clamped to 0..100 before they reach the gauges, as INT_MIN
    // to 0 and 250 to 100 show.
    AssertRecorder asserts;
    for (const Case &c : cases) {
        postSessionProgress(handler(), c.posted);
        postTrackProgress(handler(), c.posted);
        pumpEvents();
        EXPECT_EQ(sessionGauge->GetValue(), c.shown) << c.posted;
        EXPECT_EQ(trackGauge->GetValue(), c.shown) << c.posted;
    }
    // gtest evaluates the failure message only when the check fails, so front() is read only when
    // the list is not empty.
    EXPECT_TRUE(asserts.failures().empty()) << asserts.failures().front();
}

TEST_F(SessionEventHandlersTest, StatusTextsShowAmpersandsAsThemselves)
{
    postSessionStatus(handler(), "Encoding movie 1 of 2");
    postTrackStatus(handler(), "Tom & Jerry.mov: video");
    pumpEvents();
    EXPECT_EQ(sessionStatus->GetLabelText(), "Encoding movie 1 of 2");
    EXPECT_EQ(trackStatus->GetLabelText(), "Tom & Jerry.mov: video");
    // A label treats & as a mnemonic marker, so the stored label doubles it while the shown text
    // keeps a single ampersand.
    EXPECT_EQ(trackStatus->GetLabel(), "Tom && Jerry.mov: video");
}

TEST_F(SessionEventHandlersTest, ErrorAndWarningLinesBringTheLogPageToTheFront)
{
    struct Case {
        void (*post)(EventHandler *, const wxString &);
        wxColour colour;
        int pageAfter;
    };
    // Errors are dark red and warnings brown, and both switch the notebook to page 1, the log.
    // Info lines are green and leave page 0 in front.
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
    // The debug line is not written at all, so offsets are "info\n" at 0, "error\n" at 5 and
    // "warning\n" at 5 + 6 = 11.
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
    // The second argument decides whether the log page is brought to the front; notes are teal.
    controller.logNote("note\n", false);
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(logColourAt(0), wxColour(0, 128, 128));
    controller.logInfo("shown\n", true);
    EXPECT_EQ(notebook->GetSelection(), 1);

    int pageChanges = 0;
    // Counts page-change events from here on; Skip lets the notebook's own handling go on.
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [&](wxBookCtrlEvent &event) {
        ++pageChanges;
        event.Skip();
    });
    controller.showBatchPage();
    EXPECT_EQ(notebook->GetSelection(), 0);
    controller.showLogPage();
    EXPECT_EQ(notebook->GetSelection(), 1);
    controller.logError("again\n", true);  // already in front: no change
    // Only the two explicit switches are counted; the one made by logInfo above came before the
    // binding.
    EXPECT_EQ(pageChanges, 2);
}

TEST_F(SessionEventHandlersTest, ClearPreviewsDropsBothPictures)
{
    // A 16 x 8 RGB frame, 3 bytes a pixel, so each row is 48 bytes, every byte 200.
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
    ASSERT_TRUE(pumpUntil([&] { return originalPaints > 0 && compressedPaints > 0; }, "the views' first paint"));
    // Clears the counts from the first paint so only the repaints caused by the posts below are
    // counted.
    original->refreshes = compressed->refreshes = 0;
    originalPaints = compressedPaints = 0;

    for (int i = 0; i < 10; ++i)
        postPreviewReady(handler());
    // Handles the queued events without waiting for idle time; the checks below need only at least
    // one refresh per view from the ten posts.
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
    // Any positive failure count gives the exclamation icon; 0 and the negative count give the
    // information icon.
    const Case cases[] = {
        {"2 movies encoded.", 0, wxICON_INFORMATION},
        {"1 of 2 movies failed.", 1, wxICON_EXCLAMATION},
        {"3 of 3 movies failed.", 3, wxICON_EXCLAMATION},
        {"odd count", -1, wxICON_INFORMATION},
    };
    for (const Case &c : cases) {
        // Answers the message box with wxID_OK, running onEnter while the box is shown; shown
        // counts the boxes that appeared.
        AnsweringModalHook user(wxID_OK);
        user.onEnter = [&](wxDialog *dialog) {
            auto *box = dynamic_cast<wxMessageDialog *>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetMessage(), c.text);
            EXPECT_EQ(box->GetCaption(), "Tolv Encoder");
            const long style = box->GetMessageDialogStyle();
            EXPECT_TRUE(style & wxOK);
            EXPECT_FALSE(style & wxCANCEL);
            // Masks out the other style bits, so only the icon is compared.
            EXPECT_EQ(style & wxICON_MASK, c.icon) << c.failed;
        };
        postSessionComplete(handler(), c.text, c.failed);
        pumpEvents();
        EXPECT_EQ(user.shown, 1) << c.text;
    }
}

}  // namespace

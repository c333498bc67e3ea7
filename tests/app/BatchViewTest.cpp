/*
 * Exercises the batch list view on a shown frame: its twelve columns, the texts each row derives
 * from a job's probed movie, sorting by header, selection, and who owns the jobs. Each case builds
 * a fresh frame and view in SetUp, and TearDown destroys the frame and pumps events so the
 * deferred deletion finishes before the next case. Jobs are allocated by makeJob and handed to the
 * view, which frees them when rows are removed or deleted and when the view itself is destroyed;
 * the cases watch this through weak pointers to a job's shared info and options. Cell texts are
 * read back by row index, but display order is read from item rectangles, because sorting reorders
 * what is shown and leaves the row indices that jobAt uses unchanged.
 */
#include "app/BatchView.h"

#include "app/MovieConfigDlg.h"
#include "engine/JobRecords.h"
#include "platform/appkit/CocoaHelpers.h"

#include "support/AssertRecorder.h"
#include "support/ModalDialogRunner.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Every field a row displays is set, so a case can change one and read one cell: 1048576 bytes
// shows as "1.0 MB", 3725.9 seconds as "01:02:05" and 30000/1001 frames per second as "29.97".
BatchJob *makeJob(const wxString &path)
{
    auto *job = new BatchJob;
    ffmpegMovieInfo &info = *job->info;
    info.path = path;
    info.size = 1048576;
    info.duration = 3725.9;
    info.audioTracks.push_back({2, 44100, "", "aac"});
    info.videoTracks.push_back({1920, 1080, 30000, 1001, "", "h264"});
    return job;
}

class BatchViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "batch");
        view = new BatchView(frame, 10009, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, wxDefaultValidator);
        frame->Show();
    }
    void TearDown() override
    {
        // Destroy only schedules a top-level frame for deletion; pumping events lets the frame,
        // the view and the view's jobs go before the next case.
        frame->Destroy();
        pumpEvents();
    }

    wxString cell(unsigned row, BatchView::Column column) { return view->GetTextValue(row, column); }
    // The texts of the one row of a job made by changing a default job.
    wxString cellOf(void (*change)(ffmpegMovieInfo &), BatchView::Column column)
    {
        // Clearing first keeps the changed job at row 0, whatever earlier calls added.
        view->deleteAllJobs();
        BatchJob *job = makeJob("/movies/clip.mov");
        change(*job->info);
        view->addJob(job);
        return cell(0, column);
    }

    wxFrame *frame = nullptr;
    BatchView *view = nullptr;
};

TEST_F(BatchViewTest, TwelveInertSortableColumns)
{
    const char *titles[] = {"Name",        "Size",  "Duration", "Audio Codec", "Channels",  "Sample Rate",
                            "Video Codec", "Width", "Height",   "Frame Rate",  "Directory", "Test"};
    const int widths[] = {150, 90, 90, 90, 90, 90, 90, 90, 90, 90, 250, 32};
    ASSERT_EQ(view->GetColumnCount(), 12u);
    for (unsigned i = 0; i < 12; ++i) {
        wxDataViewColumn *column = view->GetColumn(i);
        EXPECT_EQ(column->GetTitle(), titles[i]);
        // Each keeps its width unless GTK's font needs more for the whole
        // title; measured before the header is first drawn, the width it
        // then gets may be a pixel more than the drawn header needs.
        const int needs = columnTitleWidth(column);
        if (needs <= widths[i]) {
            EXPECT_EQ(column->GetWidth(), widths[i]) << titles[i];
        } else {
            EXPECT_GE(column->GetWidth(), needs) << titles[i];
            EXPECT_LE(column->GetWidth(), needs + 1) << titles[i];
        }
        EXPECT_TRUE(column->IsSortable());
        EXPECT_TRUE(column->IsResizeable());
        EXPECT_EQ(column->GetRenderer()->GetMode(), wxDATAVIEW_CELL_INERT);
    }
    EXPECT_TRUE(view->HasFlag(wxDV_MULTIPLE));
    EXPECT_TRUE(view->HasFlag(wxDV_ROW_LINES));
    // The view is created with wxBORDER_SIMPLE, yet the expected border is none, so the view
    // replaces the style it is given.
    EXPECT_EQ(view->GetBorder(), wxBORDER_NONE);
}

TEST_F(BatchViewTest, RowShowsTheProbedMovie)
{
    view->addJob(makeJob("/Users/a/Movies/clip.mov"));
    // 3725.9 seconds is cut to 3725, which is 1 h 2 min 5 s; the directory cell is the path
    // without its file name.
    const char *expected[] = {"clip.mov", "1.0 MB", "01:02:05",        "aac", "2", "44100", "h264", "1920",
                              "1080",     "29.97",  "/Users/a/Movies", "Test"};
    ASSERT_EQ(view->GetItemCount(), 1);
    for (int column = 0; column < BatchView::COLUMN_COUNT; ++column)
        EXPECT_EQ(cell(0, BatchView::Column(column)), expected[column]) << column;
}

TEST_F(BatchViewTest, Sizes)
{
    struct Case {
        uint64_t bytes;
        const char *text;
    };
    // Up to and including 1073741824 bytes the unit stays MB, which gives "1024.0 MB"; one byte
    // more switches to GB, so the unit changes only above 1024 MB.
    static const Case kCases[] = {{1048576, "1.0 MB"},    {1073741824, "1024.0 MB"},
                                  {1073741825, "1.0 GB"}, {524288, "0.5 MB"},
                                  {0, "0.0 MB"},          {5368709120, "5.0 GB"}};
    for (const Case &c : kCases) {
        // Only a lambda without captures converts to the function pointer that cellOf takes, so
        // each case's value reaches the lambda through a static variable instead of a capture.
        static uint64_t bytes;
        bytes = c.bytes;
        EXPECT_EQ(cellOf([](ffmpegMovieInfo &i) { i.size = bytes; }, BatchView::COLUMN_SIZE), c.text) << c.bytes;
    }
}

TEST_F(BatchViewTest, Durations)
{
    struct Case {
        double seconds;
        const char *text;
    };
    // A duration that is no number or does not fit 64 bits (from a batch-list
    // file) is pinned, not converted with undefined behaviour.
    static const Case kCases[] = {
        {3725.9, "01:02:05"},
        {59.99, "00:00:59"},
        {360000, "100:00:00"},
        {0, "00:00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
        {1e300, "2562047788015215:30:07"},
        {std::numeric_limits<double>::infinity(), "2562047788015215:30:07"},
        {-std::numeric_limits<double>::infinity(), "-2562047788015215:-30:-08"},
        {-9223372036854.775808, "-2562047788:00:-54"},
    };
    // Seconds are cut toward zero, so 59.99 shows 59. Pinned values use the 64-bit limits:
    // 9223372036854775807 s is 2562047788015215 h with 1807 s (30:07) left over, and the negative
    // limit leaves -1808 s, shown as -30:-08 with each field keeping the sign. The last case cuts
    // to -9223372036854 s, which is -2562047788 h and -54 s.
    for (const Case &c : kCases) {
        static double seconds;
        seconds = c.seconds;
        EXPECT_EQ(cellOf([](ffmpegMovieInfo &i) { i.duration = seconds; }, BatchView::COLUMN_DURATION), c.text)
            << c.seconds;
    }
}

TEST_F(BatchViewTest, FrameRates)
{
    // A zero denominator shows the formatter's text for an infinite or
    // undefined quotient; the sign the C library prints for a NaN is the
    // processor's, so 0/0 may read either way.
    struct Case {
        int num, den;
        const char *text;
        const char *orText;
    };
    static const Case kCases[] = {
        {30000, 1001, "29.97", nullptr}, {25, 1, "25.00", nullptr}, {0, 1, "0.00", nullptr},
        {25, 0, "inf", nullptr},         {-25, 0, "-inf", nullptr}, {0, 0, "nan", "-nan"},
    };
    for (const Case &c : kCases) {
        static Case current;
        current = c;
        const wxString text = cellOf(
            [](ffmpegMovieInfo &i) {
                i.videoTracks[0].frameRateNum = current.num;
                i.videoTracks[0].frameRateDen = current.den;
            },
            BatchView::COLUMN_FRAME_RATE);
        // orText, when set, is a second accepted spelling of the same value.
        EXPECT_TRUE(text == c.text || (c.orText && text == c.orText)) << c.num << "/" << c.den << ": " << text;
    }
}

TEST_F(BatchViewTest, MovieWithoutAudioShowsNAInTheAudioCells)
{
    // Without audio, only the three audio cells fall back to "NA"; the video cells are still
    // filled from the video track.
    BatchJob *job = makeJob("/movies/silent.mov");
    job->info->audioTracks.clear();
    view->addJob(job);
    EXPECT_EQ(cell(0, BatchView::COLUMN_AUDIO_CODEC), "NA");
    EXPECT_EQ(cell(0, BatchView::COLUMN_CHANNELS), "NA");
    EXPECT_EQ(cell(0, BatchView::COLUMN_SAMPLE_RATE), "NA");
    EXPECT_EQ(cell(0, BatchView::COLUMN_VIDEO_CODEC), "h264");
    EXPECT_EQ(cell(0, BatchView::COLUMN_WIDTH), "1920");
}

TEST_F(BatchViewTest, MovieWithoutVideoShowsNAInTheVideoCells)
{
    // Without video, the four video cells read "NA", while the audio and name cells still show.
    BatchJob *job = makeJob("/movies/sound.mov");
    job->info->videoTracks.clear();
    view->addJob(job);
    EXPECT_EQ(cell(0, BatchView::COLUMN_VIDEO_CODEC), "NA");
    EXPECT_EQ(cell(0, BatchView::COLUMN_WIDTH), "NA");
    EXPECT_EQ(cell(0, BatchView::COLUMN_HEIGHT), "NA");
    EXPECT_EQ(cell(0, BatchView::COLUMN_FRAME_RATE), "NA");
    EXPECT_EQ(cell(0, BatchView::COLUMN_AUDIO_CODEC), "aac");
    EXPECT_EQ(cell(0, BatchView::COLUMN_NAME), "sound.mov");
}

// A batch-list file may name a codec with megabytes of text: the cell shows
// its beginning, and the job keeps it whole for the session and for saving.
TEST_F(BatchViewTest, CodecNamesOfAnyLengthShowTheirBeginning)
{
    const wxString huge = "vorbis" + wxString('x', 10 * 1000 * 1000);
    BatchJob *job = makeJob("/movies/clip.mov");
    job->info->audioTracks.front().type = huge;
    job->info->videoTracks.front().type = "vp8" + huge;
    view->addJob(job);
    pumpEvents();
    for (BatchView::Column column : {BatchView::COLUMN_AUDIO_CODEC, BatchView::COLUMN_VIDEO_CODEC}) {
        const wxString shown = cell(0, column);
        // 256 is the bound the case allows for the shown text, not an exact cut length.
        EXPECT_LE(shown.length(), 256u) << column;
        EXPECT_TRUE(shown.StartsWith(column == BatchView::COLUMN_AUDIO_CODEC ? "vorbisxxx" : "vp8vorbisxxx")) << column;
    }
    EXPECT_EQ(job->info->audioTracks.front().type, huge);
    // Cells that follow the long ones are unaffected.
    EXPECT_EQ(cell(0, BatchView::COLUMN_CHANNELS), "2");
}

TEST_F(BatchViewTest, HeaderClickBeforeAnySortIsHarmless)
{
    AssertRecorder asserts;
    view->addJob(makeJob("/movies/a.mov"));
    view->addJob(makeJob("/movies/b.mov"));
    ASSERT_EQ(view->GetSortingColumn(), nullptr);

    // The event is built and dispatched by hand while no sort column is set, so the handler must
    // cope with GetSortingColumn returning null without any assertion failing.
    wxDataViewEvent click(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, view, view->GetColumn(BatchView::COLUMN_WIDTH));
    view->ProcessWindowEvent(click);
    pumpEvents();
    EXPECT_TRUE(asserts.failures().empty()) << asserts.failures().front();
}

// Clicks a column's header as the user would.
void clickHeader(BatchView *view, unsigned column)
{
    // Summing the widths of the columns to the left, plus half of this column's width, lands the
    // click in the column's middle; y 8 is a point in the header row, in client coordinates that
    // ClientToScreen turns into the screen position the simulator needs.
    int x = 0;
    for (unsigned i = 0; i < column; ++i)
        x += view->GetColumn(i)->GetWidth();
    x += view->GetColumn(column)->GetWidth() / 2;
    wxUIActionSimulator user;
    // Moving first and pumping lets the header see the pointer before the press arrives.
    user.MouseMove(view->ClientToScreen(wxPoint(x, 8)));
    pumpEvents();
    user.MouseClick();
    pumpEvents();
}

TEST_F(BatchViewTest, SortingByAHeaderOrdersTheDisplayOnly)
{
    AssertRecorder asserts;
    // A wide frame keeps every column, the Width column included, on screen where the simulated
    // click can reach it.
    frame->SetSize(1600, 400);
    view->SetSize(frame->GetClientSize());
    BatchJob *first = makeJob("/movies/a.mov");
    BatchJob *second = makeJob("/movies/b.mov");
    first->info->videoTracks[0].width = 720;
    second->info->videoTracks[0].width = 1080;
    view->addJob(first);
    view->addJob(second);
    // Raising the frame lets the simulated mouse events reach this window.
    frame->Raise();
    pumpEvents();
    ASSERT_LT(view->GetItemRect(view->RowToItem(0)).y, view->GetItemRect(view->RowToItem(1)).y);

    clickHeader(view, BatchView::COLUMN_WIDTH);
    ASSERT_EQ(view->GetSortingColumn(), view->GetColumn(BatchView::COLUMN_WIDTH));
    // Text order: "1080" comes before "720".
    EXPECT_LT(view->GetItemRect(view->RowToItem(1)).y, view->GetItemRect(view->RowToItem(0)).y);
    // jobAt goes by row index, which the sort leaves unchanged.
    EXPECT_EQ(view->jobAt(0), first);
    EXPECT_EQ(view->jobAt(1), second);

    // A second click reverses the direction, and goes through the re-sort.
    clickHeader(view, BatchView::COLUMN_WIDTH);
    EXPECT_LT(view->GetItemRect(view->RowToItem(0)).y, view->GetItemRect(view->RowToItem(1)).y);
    EXPECT_EQ(view->jobAt(0), first);
    EXPECT_TRUE(asserts.failures().empty()) << asserts.failures().front();
}

// Rows added at once come after the rows there are, in order, each with its
// texts and its job, and a view sorted by a column shows them sorted.
TEST_F(BatchViewTest, JobsAddedAtOnceAreRowsLikeAnyOther)
{
    AssertRecorder asserts;
    frame->SetSize(1600, 400);
    view->SetSize(frame->GetClientSize());
    BatchJob *first = makeJob("/movies/a.mov");
    first->info->videoTracks[0].width = 720;
    view->addJob(first);
    // The sort order is set directly, not by a click, so addJobs has to insert into a view that is
    // already sorted.
    view->GetColumn(BatchView::COLUMN_WIDTH)->SetSortOrder(true);
    std::vector<BatchJob *> jobs;
    const int widths[] = {1280, 640, 1080};
    for (int width : widths) {
        jobs.push_back(makeJob(wxString::Format("/movies/%d/clip.mov", width)));
        jobs.back()->info->videoTracks[0].width = width;
    }
    view->addJobs(jobs);
    pumpEvents();

    ASSERT_EQ(view->GetItemCount(), 4);
    EXPECT_EQ(view->jobAt(0), first);
    for (unsigned row = 1; row < 4; ++row) {
        EXPECT_EQ(view->jobAt(row), jobs[row - 1]);
        EXPECT_EQ(cell(row, BatchView::COLUMN_WIDTH), wxString::Format("%d", widths[row - 1]));
        EXPECT_EQ(cell(row, BatchView::COLUMN_DIRECTORY), wxString::Format("/movies/%d", widths[row - 1]));
    }
    // Shown in text order: 1080, 1280, 640, 720.
    std::vector<int> shownTop;
    // Rows 3, 1, 2 and 0 hold widths 1080, 1280, 640 and 720; adjacent_find with greater_equal
    // returns end only when each top lies strictly below the one before it, that is, when they are
    // shown in this order.
    for (unsigned row : {3u, 1u, 2u, 0u})
        shownTop.push_back(view->GetItemRect(view->RowToItem(static_cast<int>(row))).y);
    EXPECT_TRUE(std::adjacent_find(shownTop.begin(), shownTop.end(), std::greater_equal<int>()) == shownTop.end())
        << testing::PrintToString(shownTop);

    const std::weak_ptr<ffmpegMovieInfo> added = jobs[1]->info;
    // Row 2 holds jobs[1], the 640 one; once it is removed, the rows close up and jobs[2] moves
    // into row 2.
    view->SelectRow(2);
    view->removeSelectedJobs();
    EXPECT_TRUE(added.expired());
    EXPECT_EQ(view->jobAt(2), jobs[2]);
    EXPECT_TRUE(asserts.failures().empty()) << asserts.failures().front();
}

TEST_F(BatchViewTest, ContainsMovieComparesPathsExactly)
{
    // Matching is case-sensitive and covers the whole path.
    view->addJob(makeJob("/movies/Clip.mov"));
    EXPECT_TRUE(view->containsMovie("/movies/Clip.mov"));
    EXPECT_FALSE(view->containsMovie("/movies/clip.mov"));
    EXPECT_FALSE(view->containsMovie("/movies/Clip.mo"));
    // A row appended with data 0 has no job, so even the empty path finds nothing in it.
    view->AppendItem(wxVector<wxVariant>(12, wxVariant(wxString())), 0);
    EXPECT_FALSE(view->containsMovie(""));
}

TEST_F(BatchViewTest, ClearSelectionOnlyUnselectsASingleRow)
{
    view->addJob(makeJob("/movies/a.mov"));
    view->addJob(makeJob("/movies/b.mov"));

    // clearSelection acts only when exactly one row is selected: with two selected it leaves both,
    // and with one it unselects it.
    view->SelectRow(0);
    view->SelectRow(1);
    view->clearSelection();
    EXPECT_EQ(view->GetSelectedItemsCount(), 2);

    view->UnselectAll();
    view->SelectRow(1);
    view->clearSelection();
    EXPECT_EQ(view->GetSelectedItemsCount(), 0);
}

TEST_F(BatchViewTest, DeleteAllJobsFreesEveryJob)
{
    BatchJob *first = makeJob("/movies/a.mov");
    BatchJob *second = makeJob("/movies/b.mov");
    // Weak pointers to the jobs' shared parts expire only when the view has freed the jobs that
    // held them.
    const std::weak_ptr<ffmpegMovieInfo> firstInfo = first->info;
    const std::weak_ptr<encodeOptions> secondOptions = second->options;
    view->addJob(first);
    view->addJob(second);

    view->deleteAllJobs();
    EXPECT_EQ(view->GetItemCount(), 0);
    EXPECT_TRUE(firstInfo.expired());
    EXPECT_TRUE(secondOptions.expired());
}

TEST_F(BatchViewTest, RemovingTheSelectedRowsFreesTheirJobsAndKeepsTheOthersInOrder)
{
    std::vector<BatchJob *> jobs;
    std::vector<std::weak_ptr<ffmpegMovieInfo>> infos;
    for (const char *path : {"/movies/a.mov", "/movies/b.mov", "/movies/c.mov", "/movies/d.mov"}) {
        jobs.push_back(makeJob(path));
        infos.push_back(jobs.back()->info);
        view->addJob(jobs.back());
    }
    // With rows 0 and 2 removed, a and c are freed, and b and d close up to rows 0 and 1 in their
    // old order.
    view->SelectRow(0);
    view->SelectRow(2);

    view->removeSelectedJobs();
    ASSERT_EQ(view->GetItemCount(), 2);
    EXPECT_EQ(view->jobAt(0), jobs[1]);
    EXPECT_EQ(view->jobAt(1), jobs[3]);
    EXPECT_TRUE(infos[0].expired());
    EXPECT_FALSE(infos[1].expired());
    EXPECT_TRUE(infos[2].expired());
    EXPECT_FALSE(infos[3].expired());
}

TEST_F(BatchViewTest, JobOfAnItemIsNullWithoutARowOrAJob)
{
    BatchJob *job = makeJob("/movies/a.mov");
    view->addJob(job);
    // Row 1 has no job. jobOf gives null for it and for an invalid item, and firstSelectedJob
    // follows the same rule.
    view->AppendItem(wxVector<wxVariant>(12, wxVariant(wxString())), 0);
    EXPECT_EQ(view->jobOf(view->RowToItem(0)), job);
    EXPECT_EQ(view->jobOf(view->RowToItem(1)), nullptr);
    EXPECT_EQ(view->jobOf(wxDataViewItem()), nullptr);

    EXPECT_EQ(view->firstSelectedJob(), nullptr);
    view->SelectRow(1);
    EXPECT_EQ(view->firstSelectedJob(), nullptr);
    view->UnselectAll();
    view->SelectRow(0);
    EXPECT_EQ(view->firstSelectedJob(), job);
}

TEST_F(BatchViewTest, DestroyingTheViewFreesItsJobs)
{
    BatchJob *job = makeJob("/movies/a.mov");
    const std::weak_ptr<ffmpegMovieInfo> info = job->info;
    view->addJob(job);
    // Unlike the frame, a child window is deleted at once by Destroy, so no pumping is needed
    // before checking.
    view->Destroy();
    EXPECT_TRUE(info.expired());
}

TEST_F(BatchViewTest, ActivatingARowOpensTheMovieOptionsOfItsJob)
{
    BatchJob *job = makeJob("/movies/a.mov");
    view->addJob(job);

    // The hook answers the dialog with Cancel, and onEnter inspects the dialog as it appears.
    AnsweringModalHook user(wxID_CANCEL);
    wxDialog *shown = nullptr;
    std::shared_ptr<encodeOptions> optionsSeen;
    user.onEnter = [&](wxDialog *dialog) {
        shown = dialog;
        EXPECT_TRUE(dynamic_cast<MovieConfigDlg *>(dialog));
        EXPECT_EQ(dialog->GetParent(), view);
        EXPECT_EQ(dialog->GetId(), 10000);
        EXPECT_EQ(dialog->GetTitle(), "Movie Config");
    };

    // The activation is dispatched directly for row 0, standing in for a double-click or the Enter
    // key.
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, view, view->RowToItem(0));
    view->ProcessWindowEvent(activated);
    EXPECT_EQ(user.shown, 1);
    EXPECT_NE(shown, nullptr);
    // The dialog is gone and no longer shares the options.
    pumpEvents();
    EXPECT_EQ(job->options.use_count(), 1);
}

TEST_F(BatchViewTest, ActivatingNothingOpensNothing)
{
    // Neither a row without a job nor an invalid item may open the dialog, so no modal is shown
    // for either.
    view->AppendItem(wxVector<wxVariant>(12, wxVariant(wxString())), 0);
    AnsweringModalHook user(wxID_CANCEL);
    wxDataViewEvent onRowWithoutJob(wxEVT_DATAVIEW_ITEM_ACTIVATED, view, view->RowToItem(0));
    view->ProcessWindowEvent(onRowWithoutJob);
    wxDataViewEvent onNoRow(wxEVT_DATAVIEW_ITEM_ACTIVATED, view, wxDataViewItem());
    view->ProcessWindowEvent(onNoRow);
    EXPECT_EQ(user.shown, 0);
}

}  // namespace

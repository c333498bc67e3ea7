// Batch editing through the controller: adding movies from a list or a
// folder with probing and duplicate rejection, the warning lines and the one
// alert, removing and clearing rows, and batch-list files.
#include "ControllerFixture.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <sys/stat.h>

#include <memory>

namespace {

class AppControllerBatchTest : public ControllerFixture {
protected:
    wxString notImportable(const wxString &path) { return "'" + path + "' doesn't seem to be an importable movie.\n"; }

    // Reads in 4096-byte chunks until Read returns 0, so the string holds every byte written,
    // newlines included. Save tests compare files byte for byte against this result.
    static std::string readFile(const wxString &path)
    {
        wxFFile file(path, "rb");
        std::string bytes;
        char buffer[4096];
        size_t count;
        while ((count = file.Read(buffer, sizeof buffer)) > 0)
            bytes.append(buffer, count);
        return bytes;
    }
};

// clip is added alone first. In the second call, junk fails probing, clip is already a row, the
// first other is added and the second other repeats it. That leaves the rows clip and other, and
// three log lines in argument order.
TEST_F(AppControllerBatchTest, AddingMoviesProbesAndRejectsDuplicatesWithOneAlert)
{
    const wxString clip = movie("clip.mov");
    const wxString other = movie("other.mov");
    const wxString junk = garbage("junk.mov");
    addMovieFilesOf({clip});
    ASSERT_EQ(batchView->GetItemCount(), 1);
    EXPECT_TRUE(alertsShown.empty());

    notebook->SetSelection(0);
    addMovieFilesOf({junk, clip, other, other});

    EXPECT_EQ(rowPaths(), (std::vector<wxString>{clip, other}));
    EXPECT_EQ(logText(), notImportable(junk) + notImportable(clip) + notImportable(other));
    EXPECT_EQ(notebook->GetSelection(), 0);
    // The alert is posted rather than shown inside addMovieFilesOf, so it appears only once
    // pending events are handled, and three rejections still yield a single alert.
    pumpEvents();
    ASSERT_EQ(alertsShown.size(), 1u);
    const appkit::AlertSettings &alert = alertsShown.front();
    EXPECT_EQ(alert.messageText, "Some invalid files or movies selected");
    EXPECT_EQ(alert.informativeText, "Some files were selected that were deemed invalid by Tolv Encoder. This could be "
                                     "because they aren't movies or that they're movies with DRM. See the log view for "
                                     "more details.");
    EXPECT_EQ(alert.style, appkit::AlertStyle::Warning);
    EXPECT_EQ(alert.buttons, std::vector<wxString>{"OK"});
    EXPECT_EQ(alert.window, frame);
}

// The new row keeps its probe result: one video track 64 pixels wide. It gets an output path
// beside the source with the .tvc extension, a bitrate of 5000, and a rescale width equal to the
// probed width.
TEST_F(AppControllerBatchTest, AddedMovieCarriesItsProbeAndTheDefaultOptions)
{
    const wxString clip = movie("clip.mov");
    addMovieFilesOf({clip});
    ASSERT_EQ(batchView->GetItemCount(), 1);
    const BatchJob *job = batchView->jobAt(0);
    EXPECT_EQ(job->info->path, clip);
    ASSERT_EQ(job->info->videoTracks.size(), 1u);
    EXPECT_EQ(job->info->videoTracks[0].width, 64);
    EXPECT_EQ(job->options->path, wxString::FromUTF8(dir.file("clip.tvc")));
    EXPECT_EQ(job->options->bitrate, 5000);
    EXPECT_EQ(job->options->rescaleWidth, 64);
    EXPECT_EQ(job->options->rescaleHeight, 48);
}

// Duplicate detection compares paths with letter case, so both rows are kept and nothing is logged
// or alerted.
TEST_F(AppControllerBatchTest, PathsThatDifferOnlyInLetterCaseAreDifferentMovies)
{
    const wxString lower = movie("clip.mov");
    const wxString upper = movie("CLIP.mov");
    addMovieFilesOf({lower, upper});
    EXPECT_EQ(rowPaths(), (std::vector<wxString>{lower, upper}));
    pumpEvents();
    EXPECT_TRUE(alertsShown.empty());
}

// Of the folder's entries, only clip.mov becomes a row: noextension has no dot, .hidden.mov is
// hidden, and inner.mov sits one level down. notes.txt is dotted and visible, so it is probed and
// refused, giving one log line and one alert.
TEST_F(AppControllerBatchTest, FolderAddsOnlyDottedVisibleFilesDirectlyInside)
{
    const wxString clip = movie("clip.mov");
    const wxString junk = garbage("notes.txt");
    // A movie, but "*.*" wants a dot.
    ASSERT_TRUE(wxRenameFile(movie("named.mov"), dir.file("noextension")));
    movie(".hidden.mov");
    // sub.dir has a dot in its name, so the test also shows that a matching directory is neither
    // added as a row nor logged as a rejection.
    ASSERT_EQ(mkdir(dir.file("sub.dir").c_str(), 0700), 0);
    movie("sub.dir/inner.mov");

    controller().addDirectoryFiles(wxString::FromUTF8(dir.path()));

    EXPECT_EQ(rowPaths(), std::vector<wxString>{clip});
    EXPECT_EQ(logText(), notImportable(junk));
    pumpEvents();
    EXPECT_EQ(alertsShown.size(), 1u);
}

// Rows are sorted before comparing because the test does not fix the order in which the folder is
// listed.
TEST_F(AppControllerBatchTest, FolderWhoseFilesAllImportShowsNoAlert)
{
    const wxString a = movie("a.mov");
    const wxString b = movie("b.mkv");
    controller().addDirectoryFiles(wxString::FromUTF8(dir.path()));
    std::vector<wxString> rows = rowPaths();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<wxString>{a, b}));
    EXPECT_TRUE(logText().empty());
    pumpEvents();
    EXPECT_TRUE(alertsShown.empty());
}

// A folder that doesn't exist fails silently: no rows, no log line and no alert.
TEST_F(AppControllerBatchTest, FolderThatCannotBeListedAddsNothing)
{
    controller().addDirectoryFiles(wxString::FromUTF8(dir.file("missing")));
    EXPECT_EQ(batchView->GetItemCount(), 0);
    EXPECT_TRUE(logText().empty());
    pumpEvents();
    EXPECT_TRUE(alertsShown.empty());
}

// With rows 0 to 4 and rows 0, 2 and 3 selected, removal leaves 1 and 4 in their original relative
// order. The /nowhere paths need not exist because the rows are never probed.
TEST_F(AppControllerBatchTest, RemovingSelectedRowsKeepsTheOthersInOrder)
{
    for (const char *name : {"0.mov", "1.mov", "2.mov", "3.mov", "4.mov"})
        addUnprobedRow(wxString("/nowhere/") + name);
    selectRows({0, 2, 3});
    controller().removeMovies();
    EXPECT_EQ(rowPaths(), (std::vector<wxString>{"/nowhere/1.mov", "/nowhere/4.mov"}));
}

// canSaveBatch stays false until a batch-list path is known. Save As sets batchList.path and
// clearBatch keeps it, so Save writes an empty jobs array there. The expected text pins the
// writer's layout: a three-space indent and a trailing newline.
TEST_F(AppControllerBatchTest, SaveAfterClearWritesAnEmptyBatchToTheLastFile)
{
    addUnprobedRow("/nowhere/a.mov");
    const wxString list = wxString::FromUTF8(dir.file("batch.tbl"));
    EXPECT_FALSE(controller().canSaveBatch());
    controller().saveBatchFileAs(list);
    EXPECT_EQ(controller().batchList.path, list);
    EXPECT_TRUE(controller().canSaveBatch());

    controller().clearBatch();
    EXPECT_EQ(batchView->GetItemCount(), 0);
    EXPECT_TRUE(controller().canSaveBatch());
    controller().saveBatch();
    EXPECT_EQ(readFile(list), "{\n   \"jobs\" : []\n}\n");
    EXPECT_TRUE(logText().empty());
}

TEST_F(AppControllerBatchTest, SavedBatchLoadsBackWithoutProbingAndSavesByteForByte)
{
    addMovieFilesOf({movie("b.mov"), movie("a.mov")});
    // A non-default bitrate on row 1 shows that per-row options survive the save and load round
    // trip.
    batchView->jobAt(1)->options->bitrate = 1234;
    const wxString first = wxString::FromUTF8(dir.file("first.tbl"));
    const wxString second = wxString::FromUTF8(dir.file("second.tbl"));
    controller().saveBatchFileAs(first);
    const std::vector<wxString> saved = rowPaths();

    // Gone movies still load: nothing is probed again.
    ASSERT_TRUE(wxRemoveFile(dir.file("a.mov")) && wxRemoveFile(dir.file("b.mov")));
    // The extra row shows that loading replaces the batch rather than appending to it.
    addUnprobedRow("/nowhere/replaced.mov");
    controller().loadBatchFile(first);
    EXPECT_EQ(rowPaths(), saved);
    EXPECT_EQ(batchView->jobAt(1)->options->bitrate, 1234);

    controller().saveBatchFileAs(second);
    // Saving the loaded batch must reproduce the first file exactly, and Save As moves
    // batchList.path to the new file.
    EXPECT_EQ(readFile(second), readFile(first));
    EXPECT_EQ(controller().batchList.path, second);
    // Save writes to the file of the last Save As.
    controller().clearBatch();
    controller().saveBatch();
    EXPECT_EQ(readFile(second), "{\n   \"jobs\" : []\n}\n");
    EXPECT_TRUE(logText().empty());
}

// What the batch view's control is told of its rows.
struct RowNotices {
    // Counts ItemAdded notices.
    int added = 0;  // one row at a time
    // Counts Cleared notices.
    int resets = 0;
};

// A notifier that only counts; every handler reports success. Counts go into a shared RowNotices,
// so the test can still read them after handing the notifier to the model.
class CountingNotifier : public wxDataViewModelNotifier {
public:
    explicit CountingNotifier(std::shared_ptr<RowNotices> notices) : notices(std::move(notices)) {}
    // The comma expression increments the count and then yields true.
    bool ItemAdded(const wxDataViewItem &, const wxDataViewItem &) override { return ++notices->added, true; }
    bool ItemDeleted(const wxDataViewItem &, const wxDataViewItem &) override { return true; }
    bool ItemChanged(const wxDataViewItem &) override { return true; }
    bool ValueChanged(const wxDataViewItem &, unsigned) override { return true; }
    bool Cleared() override { return ++notices->resets, true; }
    void Resort() override {}

private:
    std::shared_ptr<RowNotices> notices;
};

// The rows of a loaded batch reach the view's control at once: told of each
// row, the control walks all the rows it has, which held the window for most
// of a minute over a list of 100,000 jobs.
TEST_F(AppControllerBatchTest, LoadedRowsReachTheViewAtOnce)
{
    // The 50 rows are saved and cleared before the notifier is attached, so the counts cover only
    // loadBatchFile: no per-row additions, only bulk resets.
    for (int i = 0; i < 50; ++i)
        addUnprobedRow(wxString::Format("/nowhere/%d.mov", i));
    const wxString list = wxString::FromUTF8(dir.file("batch.tbl"));
    controller().saveBatchFileAs(list);
    const std::vector<wxString> saved = rowPaths();
    controller().clearBatch();

    auto notices = std::make_shared<RowNotices>();
    batchView->GetModel()->AddNotifier(new CountingNotifier(notices));  // the model owns it
    controller().loadBatchFile(list);
    EXPECT_EQ(rowPaths(), saved);
    EXPECT_EQ(notices->added, 0);
    EXPECT_EQ(notices->resets, 2);  // once for the rows removed, once for the rows loaded
}

TEST_F(AppControllerBatchTest, UnreadableBatchListLeavesTheBatchEmptyAndSaysWhy)
{
    // Both cases write to the same broken.tbl, each overwriting the last.
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"not JSON", "{ not json"},
        // deeper than the JSON reader goes: it throws, and the rows are gone already
        {"nested too deeply", "{\"jobs\": " + std::string(1001, '[') + std::string(1001, ']') + "}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string list = dir.file("broken.tbl");
        {
            wxFFile file(list, "w");
            file.Write(c.text.data(), c.text.size());
        }
        // The log is cleared on each pass so every case expects exactly one line.
        logView->text->Clear();
        addUnprobedRow("/nowhere/a.mov");
        notebook->SetSelection(0);
        controller().loadBatchFile(wxString::FromUTF8(list));
        EXPECT_EQ(batchView->GetItemCount(), 0);
        EXPECT_EQ(logText(), "Couldn't read batch from file (-3).\n");
        EXPECT_EQ(notebook->GetSelection(), 0);
        // A failed read leaves no batch-list path, so Save stays disabled afterwards.
        EXPECT_TRUE(controller().batchList.path.empty());
    }
}

// Save As into a folder that doesn't exist keeps the row, writes one log line, and does not adopt
// the path, so Save stays disabled.
TEST_F(AppControllerBatchTest, UnwritableBatchListKeepsBatchAndPath)
{
    addUnprobedRow("/nowhere/a.mov");
    controller().saveBatchFileAs(wxString::FromUTF8(dir.file("missing/batch.tbl")));
    EXPECT_EQ(batchView->GetItemCount(), 1);
    EXPECT_EQ(logText(), "Couldn't write batch to file (-1).\n");
    EXPECT_TRUE(controller().batchList.path.empty());
    EXPECT_FALSE(controller().canSaveBatch());
    // The log line is the report: nothing goes to the toolkit's log, which
    // would show it in a message box of its own.
    EXPECT_TRUE(toolkitLog.messages.empty());
}

// A list that doesn't exist is reported by one log line, with nothing sent to the toolkit's log.
TEST_F(AppControllerBatchTest, MissingBatchListIsReportedByItsLogLineAlone)
{
    controller().loadBatchFile(wxString::FromUTF8(dir.file("missing.tbl")));
    EXPECT_EQ(logText(), "Couldn't read batch from file (-1).\n");
    EXPECT_TRUE(toolkitLog.messages.empty());
}

}  // namespace

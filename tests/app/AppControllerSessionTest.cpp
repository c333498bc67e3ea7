// Starting and stopping the encode session from the controller, with a real
// worker on generated movies: what the session record holds, how stopping
// waits for the worker, when thread objects go, and a start that fails.
#include "ControllerFixture.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace {

class AppControllerSessionTest : public ControllerFixture {};

TEST_F(AppControllerSessionTest, ImporterCodeFollowsTheImporterChoice)
{
    struct Case {
        int selection;
        int importer;
    };
    const Case cases[] = {{0, 0}, {1, 2}, {wxNOT_FOUND, 2}};
    addUnprobedRow("/nowhere/a.mov");
    for (const Case &c : cases) {
        importerChoice->SetSelection(c.selection);
        controller().beginSession();
        waitForWorker();
        EXPECT_EQ(controller().session.importer, c.importer) << c.selection;
        finishSession();
    }
}

TEST_F(AppControllerSessionTest, SessionTakesTheRowsInTheOrderTheyWereAdded)
{
    const BatchJob *b = addUnprobedRow("/nowhere/b.mov");
    const BatchJob *c = addUnprobedRow("/nowhere/c.mov");
    const BatchJob *a = addUnprobedRow("/nowhere/a.mov");
    // Sorting by name shows a, b, c; the batch stays b, c, a.
    batchView->GetColumn(BatchView::COLUMN_NAME)->SetSortOrder(true);
    batchView->GetModel()->Resort();
    ASSERT_EQ(batchView->GetTextValue(0, BatchView::COLUMN_NAME), "b.mov");

    controller().beginSession();
    waitForWorker();
    const std::vector<BatchJob *> expected{const_cast<BatchJob *>(b), const_cast<BatchJob *>(c),
                                           const_cast<BatchJob *>(a)};
    EXPECT_EQ(controller().session.jobs, expected);
}

TEST_F(AppControllerSessionTest, StartClearsTheSelectionTheStopFlagAndTheLogIfAsked)
{
    struct Case {
        bool clearLogPreference;
        bool logKept;
    };
    const Case cases[] = {{false, true}, {true, false}};
    addUnprobedRow("/nowhere/a.mov");
    for (const Case &c : cases) {
        getAppPrefs().clearLog = c.clearLogPreference;
        logView->logInfo("previous session\n");
        selectRows({0});
        controller().session.stop = true;
        controller().beginSession();
        EXPECT_EQ(batchView->GetSelectedItemsCount(), 0);
        EXPECT_EQ(logText().StartsWith("previous session"), c.logKept);
        waitForWorker();
        EXPECT_FALSE(controller().session.stop);
        finishSession();
        logView->clear();
    }
}

TEST_F(AppControllerSessionTest, SessionEncodesTheBatchAndShowsItsSummary)
{
    const wxString path = movie("clip.mov");
    addMovieFilesOf({path});
    ASSERT_EQ(batchView->GetItemCount(), 1);

    controller().startSession();
    EXPECT_NE(controller().transcodeThread, nullptr);
    waitForWorker();
    wxString summary;
    modalAnswers->onEnter = [&summary](wxDialog *dialog) {
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            summary = box->GetMessage();
    };
    pumpEvents();
    modalAnswers->onEnter = nullptr;
    EXPECT_EQ(modalAnswers->shown, 1);
    EXPECT_EQ(summary, "Encode session complete. Successfully encoded 1 movie.");
    EXPECT_TRUE(logText().Contains("Successfully encoded '" + path + "'."));
    EXPECT_TRUE(wxFileName::FileExists(dir.file("clip.tvc")));
}

TEST_F(AppControllerSessionTest, StopBlocksUntilTheWorkerHasReturnedThenDeletesIt)
{
    addMovieFilesOf({movie("one.mov"), movie("two.mov")});
    ASSERT_EQ(batchView->GetItemCount(), 2);
    {
        PreviewGate gate(compressed->pictureLock());
        ASSERT_TRUE(beginGatedSession());
        ASSERT_TRUE(controller().isSessionRunning());
        // The gate opens only once stopSession has asked the worker to stop,
        // and the worker can return only after that: a stop that returned
        // without waiting for it would find the gate still shut.
        gate.openOnStopRequest();
        controller().stopSession();
        EXPECT_TRUE(gate.hasOpened());
        EXPECT_EQ(controller().transcodeThread, nullptr);
        EXPECT_FALSE(controller().isSessionRunning());
    }
    finishSession();
    EXPECT_EQ(modalAnswers->shown, 0);
    const wxString log = logText();
    EXPECT_TRUE(log.Contains("User canceled operation.\n"));
    EXPECT_FALSE(log.Contains("two.mov"));
    EXPECT_TRUE(controller().canStartSession());
    EXPECT_TRUE(controller().canAddMovies());
}

TEST_F(AppControllerSessionTest, FinishedWorkerStaysUntilTheNextSessionStarts)
{
    addUnprobedRow("/nowhere/a.mov");
    controller().beginSession();
    waitForWorker();
    TranscodeThread *finished = controller().transcodeThread;
    ASSERT_NE(finished, nullptr);
    EXPECT_FALSE(controller().isSessionRunning());
    EXPECT_FALSE(controller().canStopSession());

    controller().stopSession();
    EXPECT_EQ(controller().transcodeThread, finished);

    // The next start joins and deletes the finished worker (a leak or a
    // double delete shows under the sanitizers, a start that blocked would
    // meet the case's deadline) and starts another.
    controller().beginSession();
    EXPECT_NE(controller().transcodeThread, nullptr);
}

TEST_F(AppControllerSessionTest, ShutdownStopsARunningSessionAndReleasesTheDelegate)
{
    controller().startup();
    EXPECT_NE(controller().fileDelegate, nullptr);
    addMovieFilesOf({movie("one.mov")});
    {
        PreviewGate gate(compressed->pictureLock());
        ASSERT_TRUE(beginGatedSession());
        gate.openOnStopRequest();
        controller().shutdown();
    }
    EXPECT_EQ(controller().transcodeThread, nullptr);
    EXPECT_EQ(controller().fileDelegate, nullptr);
}

TEST_F(AppControllerSessionTest, WorkerThatCannotStartIsReportedAndLeavesNoThread)
{
    addUnprobedRow("/nowhere/a.mov");
    faults::arm(AppController::kFaultThreadCreate);
    controller().beginSession();
    faults::disarmAll();
    EXPECT_EQ(controller().transcodeThread, nullptr);
    EXPECT_FALSE(controller().isSessionRunning());
    EXPECT_EQ(logText(), wxString::Format("Couldn't start the encode session (%d).\n", wxTHREAD_NO_RESOURCE));
    EXPECT_EQ(notebook->GetSelection(), 1);
    EXPECT_TRUE(controller().canStartSession());
    finishSession();
    EXPECT_EQ(modalAnswers->shown, 0);
}

}  // namespace

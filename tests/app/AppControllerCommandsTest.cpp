// The command table's enable rules outside and during a session, and the
// commands that open dialogs, the manual or clear the log.
#include "ControllerFixture.h"
#include "FakeFileOpener.h"

#include "app/AboutDlg.h"
#include "app/MovieConfigDlg.h"
#include "app/PrefsDlg.h"
#include "platform/appkit/Workspace.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace {

class AppControllerCommandsTest : public ControllerFixture {};

// One flag per command in the controller's command table. enabledNow and describe use the same
// order.
struct Enabled {
    bool openBatch, saveBatch, saveBatchAs, addDirectory, addMovies, clearBatch, clearLog, configMovie, removeMovies,
        startSession, stopSession;
};

// Turns the flags into text so a failed comparison names the command that differs. ostringstream
// prints bools as 0 or 1 by default.
std::string describe(const Enabled &e)
{
    std::ostringstream text;
    text << "open " << e.openBatch << ", save " << e.saveBatch << ", save as " << e.saveBatchAs << ", add dir "
         << e.addDirectory << ", add movies " << e.addMovies << ", clear batch " << e.clearBatch << ", clear log "
         << e.clearLog << ", config " << e.configMovie << ", remove " << e.removeMovies << ", start " << e.startSession
         << ", stop " << e.stopSession;
    return text.str();
}

// Aggregate initialisation is positional, so this list must follow the field order of Enabled.
Enabled enabledNow(const AppController &c)
{
    return {c.canOpenBatch(),    c.canSaveBatch(),    c.canSaveBatchAs(), c.canAddDirectory(),
            c.canAddMovies(),    c.canClearBatch(),   c.canClearLog(),    c.canConfigMovie(),
            c.canRemoveMovies(), c.canStartSession(), c.canStopSession()};
}

// The table encodes these rules. Open, Save As, Add Directory and Add Movies are enabled whenever
// no session runs. Save needs a known file. Clear Batch and Start need rows. Config needs exactly
// one selected row, and Remove needs at least one. During a session, only Clear Log and Stop are
// enabled.
TEST_F(AppControllerCommandsTest, EnableRulesOutsideAndDuringASession)
{
    struct Case {
        const char *state;
        int rows;
        std::vector<int> selected;
        bool batchListFile;
        bool session;
        Enabled enabled;
    };
    // Short names keep the table rows aligned.
    const bool T = true, F = false;
    const Case cases[] = {
        {"empty", 0, {}, F, F, {T, F, T, T, T, F, T, F, F, F, F}},
        {"empty, file known", 0, {}, T, F, {T, T, T, T, T, F, T, F, F, F, F}},
        {"rows, none selected", 2, {}, F, F, {T, F, T, T, T, T, T, F, F, T, F}},
        {"one of two selected", 2, {1}, T, F, {T, T, T, T, T, T, T, T, T, T, F}},
        {"two of three selected", 3, {0, 2}, F, F, {T, F, T, T, T, T, T, F, T, T, F}},
        {"session, none selected", 1, {}, T, T, {F, F, F, F, F, F, T, F, F, F, T}},
        {"session, one selected", 2, {1}, T, T, {F, F, F, F, F, F, T, F, F, F, T}},
        {"session, two selected", 3, {0, 2}, F, T, {F, F, F, F, F, F, T, F, F, F, T}},
    };
    const wxString running = movie("running.mov");
    for (const Case &c : cases) {
        // Each case starts from an empty batch. A session case first adds one probed movie so the
        // worker has real work, and unprobed rows then make up the row count.
        controller().clearBatch();
        if (c.session)
            addMovieFilesOf({running});
        while (batchView->GetItemCount() < c.rows)
            addUnprobedRow(wxString::Format("/nowhere/%d.mov", batchView->GetItemCount()));
        // The path is set directly, so Save's flag depends only on this field.
        controller().batchList.path = c.batchListFile ? "/nowhere/batch.tbl" : "";
        {
            // The gate keeps the worker from finishing, so the session is still running while the
            // flags are read.
            PreviewGate gate(compressed->pictureLock());
            if (c.session) {
                ASSERT_TRUE(beginGatedSession()) << c.state;
            }
            selectRows(c.selected);
            EXPECT_EQ(describe(enabledNow(controller())), describe(c.enabled)) << c.state;
            // Letting the gate open on the stop request allows stopSession to return. It is also
            // called in cases without a session, so every case ends the same way.
            gate.openOnStopRequest();
            controller().stopSession();
        }
        finishSession();
    }
}

// A row is selected so configMovie has a target. The hook sees each dialog as it goes modal and
// checks its class, title, id and parent. After events are handled, the dialog must be gone from
// the top-level list.
TEST_F(AppControllerCommandsTest, DialogCommandsShowTheirDialogModallyOverTheMainWindow)
{
    struct Case {
        const char *command;
        std::function<void(AppController &)> run;
        std::function<bool(wxDialog *)> isExpectedKind;
        const char *caption;
    };
    const Case cases[] = {
        {"showPreferences", [](AppController &c) { c.showPreferences(); },
         [](wxDialog *d) { return dynamic_cast<PrefsDlg *>(d) != nullptr; }, "Preferences"},
        {"showAbout", [](AppController &c) { c.showAbout(); },
         [](wxDialog *d) { return dynamic_cast<AboutDlg *>(d) != nullptr; }, "About"},
        {"configMovie", [](AppController &c) { c.configMovie(); },
         [](wxDialog *d) { return dynamic_cast<MovieConfigDlg *>(d) != nullptr; }, "Movie Config"},
    };
    addUnprobedRow("/nowhere/a.mov");
    selectRows({0});
    for (const Case &c : cases) {
        std::vector<wxDialog *> shown;
        // The hook captures locals by reference, so it is cleared after the loop.
        modalAnswers->onEnter = [&](wxDialog *dialog) {
            shown.push_back(dialog);
            EXPECT_TRUE(c.isExpectedKind(dialog)) << c.command;
            EXPECT_EQ(dialog->GetTitle(), c.caption) << c.command;
            EXPECT_EQ(dialog->GetId(), 10000) << c.command;
            EXPECT_EQ(dialog->GetParent(), frame) << c.command;
        };
        c.run(controller());
        // The dialog is shown modally inside the command itself, so exactly one has been seen by
        // the time the command returns.
        EXPECT_EQ(shown.size(), 1u) << c.command;
        // Destruction may wait for the event loop, so events are handled before the top-level list
        // is checked.
        pumpEvents();
        for (wxDialog *dialog : shown)
            EXPECT_EQ(wxTopLevelWindows.Find(dialog), nullptr) << c.command << ": not destroyed";
    }
    modalAnswers->onEnter = nullptr;
}

TEST_F(AppControllerCommandsTest, ConfigMovieEditsTheOptionsOfTheSelectedRow)
{
    addUnprobedRow("/nowhere/a.mov");
    const BatchJob *second = addUnprobedRow("/nowhere/b.mov");
    // Taken before the dialog opens, so the difference isolates the dialog's own reference.
    const long sharesBefore = second->options.use_count();
    long sharesWhileShown = 0;
    modalAnswers->onEnter = [&](wxDialog *) { sharesWhileShown = second->options.use_count(); };

    selectRows({1});
    controller().configMovie();
    // The dialog holds the row's own options record, not a copy.
    EXPECT_EQ(sharesWhileShown, sharesBefore + 1);

    // With nothing selected, configMovie shows no dialog, so the count stays at the single dialog
    // from the first call.
    selectRows({});
    controller().configMovie();
    EXPECT_EQ(modalAnswers->shown, 1);
    modalAnswers->onEnter = nullptr;
}

// The resources variable points at the test's own folder, which holds no manual. It is restored
// right after the call, and the failure is logged with the notebook moved to page 1.
TEST_F(AppControllerCommandsTest, ManualThatCannotBeOpenedIsReportedOnTheLogPage)
{
    wxString previous;
    // hadPrevious tells "unset" apart from "set to empty", so the restore can unset the variable
    // instead of setting it empty.
    const bool hadPrevious = wxGetEnv("TOLV_RESOURCES_DIR", &previous);
    wxSetEnv("TOLV_RESOURCES_DIR", wxString::FromUTF8(dir.path()));
    notebook->SetSelection(0);
    controller().openManual();
    if (hadPrevious)
        wxSetEnv("TOLV_RESOURCES_DIR", previous);
    else
        wxUnsetEnv("TOLV_RESOURCES_DIR");

    EXPECT_EQ(logText(), "Couldn't open the Manual. Maybe you don't have Adobe's PDF reader installed?");
    EXPECT_EQ(notebook->GetSelection(), 1);
}

// The resources folder is a folder of the test's own with a manual in it,
// and the desktop's opener a script that records the file it was given and
// ends with a chosen status (FakeFileOpener.h).
class ManualOpenerTest : public AppControllerCommandsTest {
protected:
    void SetUp() override
    {
        AppControllerCommandsTest::SetUp();
        // Created after the base SetUp because it needs dir, and reset before the base TearDown,
        // as the paired methods show.
        resources.emplace(dir, "res folder");
    }
    void TearDown() override
    {
        resources.reset();
        AppControllerCommandsTest::TearDown();
    }

    // Replaces any earlier fake opener and returns the program path to give to setFileOpener.
    wxString opener(int status)
    {
        fakeOpener = std::make_unique<FakeFileOpener>(dir, status);
        return fakeOpener->program();
    }

    // Handles events until every opener's end has been handled.
    testing::AssertionResult waitForOpeners()
    {
        // The extra pumpEvents after the count reaches zero handles the event that reports the
        // opener's end.
        const testing::AssertionResult ended =
            pumpUntil([] { return appkit::runningFileOpeners() == 0; }, "the opener's end to be reported");
        pumpEvents();
        return ended;
    }

    // Returns empty when no fake was installed, as in the test that names a missing program.
    std::string openedFile() { return fakeOpener ? fakeOpener->openedFile() : std::string(); }

    std::unique_ptr<FakeFileOpener> fakeOpener;
    std::optional<ManualInResources> resources;
};

// Exit status 3 counts as failure, and it is logged only after the opener ends. The file handed
// over must be the manual in the resources folder.
TEST_F(ManualOpenerTest, OpenerThatFailsIsReportedOnTheLogPage)
{
    appkit::setFileOpener(opener(3));
    notebook->SetSelection(0);
    controller().openManual();
    // The window goes on while the opener runs.
    EXPECT_TRUE(logText().empty());
    ASSERT_TRUE(waitForOpeners());
    EXPECT_EQ(openedFile(), resources->manual());
    EXPECT_EQ(logText(), "Couldn't open the Manual. Maybe you don't have Adobe's PDF reader installed?");
    EXPECT_EQ(notebook->GetSelection(), 1);
    EXPECT_TRUE(toolkitLog.messages.empty());
}

// A program that cannot start is reported through the same deferred path and with the same line.
TEST_F(ManualOpenerTest, OpenerThatCannotStartIsReportedOnTheLogPage)
{
    appkit::setFileOpener(wxString::FromUTF8(dir.file("no such opener")));
    notebook->SetSelection(0);
    controller().openManual();
    ASSERT_TRUE(waitForOpeners());
    EXPECT_EQ(logText(), "Couldn't open the Manual. Maybe you don't have Adobe's PDF reader installed?");
    EXPECT_EQ(notebook->GetSelection(), 1);
    EXPECT_TRUE(toolkitLog.messages.empty());
}

// Exit status 0 logs nothing and leaves the notebook on page 0.
TEST_F(ManualOpenerTest, OpenedManualAddsNothing)
{
    appkit::setFileOpener(opener(0));
    notebook->SetSelection(0);
    controller().openManual();
    ASSERT_TRUE(waitForOpeners());
    EXPECT_EQ(openedFile(), resources->manual());
    EXPECT_TRUE(logText().empty());
    EXPECT_EQ(notebook->GetSelection(), 0);
}

// Clears info and error lines alike.
TEST_F(AppControllerCommandsTest, ClearLogEmptiesTheLog)
{
    logView->logError("error\n");
    logView->logInfo("info\n");
    controller().clearLog();
    EXPECT_TRUE(logText().empty());
}

}  // namespace

// The panels and the alert as the controller asks for them: their settings
// and messages, the window they attach to, that they show only after the
// command has returned, and what each hands over on OK, on Cancel and when
// a session has started meanwhile.
#include "ControllerFixture.h"

#include "app/EventHandler.h"

#include <wx/filename.h>

#include <functional>
#include <iterator>

namespace {

using appkit::PanelKind;

class AppControllerPanelsTest : public ControllerFixture {
protected:
    // Sets the canned answer the panel responder returns: OK with these paths, in this order.
    void answerOk(const std::vector<wxString> &paths)
    {
        panelAnswer = appkit::PanelAnswer{appkit::kFileHandlingPanelOKButton, paths};
    }
};

// One entry per panel command, giving every setting the panel must be asked for.
struct PanelCase {
    const char *command;
    std::function<void(AppController &)> open;
    PanelKind kind;
    const char *message;
    bool files;
    bool folders;
    bool multiple;
    bool createFolders;
    std::vector<wxString> types;
    bool extensionHidden;
    bool canSelectHiddenExtension;
};

// A function-local static, built on first call and shared by the settings test and the Cancel
// test.
const std::vector<PanelCase> &panelCases()
{
    // clang-format off
    static const std::vector<PanelCase> kCases = {
        {"openBatch", [](AppController &c) { c.openBatch(); }, PanelKind::Open,
         "Select batch list...", true, false, false, false, {"tbl"}, false, false},
        {"saveBatchAs", [](AppController &c) { c.saveBatchAs(); }, PanelKind::Save,
         "Select batch list...", true, false, false, true, {"tbl"}, true, true},
        {"addDirectory", [](AppController &c) { c.addDirectory(); }, PanelKind::Open,
         "Select a directory of movies to add to the batch...", false, true, false, false, {},
         false, false},
        {"addMovies", [](AppController &c) { c.addMovies(); }, PanelKind::Open,
         "Select movies to add to the batch...", true, false, true, false, {}, false, false},
        {"outputFolder", [](AppController &c) { c.runOutputFolderPanel("Choose a folder"); },
         PanelKind::Open, "Choose a folder", false, true, false, true, {}, false, false},
    };
    // clang-format on
    return kCases;
}

// panelsAsked is empty right after the command, which shows the panel is deferred to the event
// loop. After events are handled there is exactly one panel, attached to frame.
TEST_F(AppControllerPanelsTest, EachPanelIsShownAfterItsCommandWithItsSettings)
{
    for (const PanelCase &c : panelCases()) {
        panelsAsked.clear();
        c.open(controller());
        EXPECT_TRUE(panelsAsked.empty()) << c.command << ": shown before the command returned";
        pumpEvents();
        ASSERT_EQ(panelsAsked.size(), 1u) << c.command;
        const appkit::PanelSettings &asked = panelsAsked.front();
        EXPECT_EQ(asked.kind, c.kind) << c.command;
        EXPECT_EQ(asked.message, c.message) << c.command;
        EXPECT_EQ(asked.canChooseFiles, c.files) << c.command;
        EXPECT_EQ(asked.canChooseDirectories, c.folders) << c.command;
        EXPECT_EQ(asked.allowsMultipleSelection, c.multiple) << c.command;
        EXPECT_EQ(asked.canCreateDirectories, c.createFolders) << c.command;
        EXPECT_EQ(asked.allowedFileTypes, c.types) << c.command;
        EXPECT_EQ(asked.extensionHidden, c.extensionHidden) << c.command;
        EXPECT_EQ(asked.canSelectHiddenExtension, c.canSelectHiddenExtension) << c.command;
        EXPECT_EQ(asked.window, frame) << c.command;
    }
}

// Each panel that a command opens starts in the folder of what the user
// last chose in it, for the rest of the run; a choice in one panel moves none
// of the others, and Cancel moves nothing. Until a first choice the toolkit
// picks the folder.
TEST_F(AppControllerPanelsTest, EachPanelStartsWhereItsLastChoiceWas)
{
    // Traced for chosen = 1: openBatch starts in lists and saveBatchAs in saved, while
    // addDirectory and addMovies still start in "".
    struct Case {
        const char *command;
        std::function<void(AppController &)> open;
        const char *chosen;  // in a folder of the case's own
    };
    const Case cases[] = {
        {"openBatch", [](AppController &c) { c.openBatch(); }, "lists/old.tbl"},
        {"saveBatchAs", [](AppController &c) { c.saveBatchAs(); }, "saved/new.tbl"},
        {"addDirectory", [](AppController &c) { c.addDirectory(); }, "holidays/beach"},
        {"addMovies", [](AppController &c) { c.addMovies(); }, "clips/a.mov"},
    };
    const auto folderOf = [this](const Case &c) {
        return wxFileName(wxString::FromUTF8(dir.file(c.chosen))).GetPath();
    };
    for (const Case &c : cases)
        ASSERT_TRUE(wxFileName::Mkdir(folderOf(c)));
    // addDirectory's choice is itself a folder, while folderOf only created its parent. The
    // expectation is that parent, holidays, so a chosen folder's panel starts one level up.
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir.file("holidays/beach"))));
    // Answers Cancel so probing a panel's start folder changes nothing. "(no panel)" marks a
    // command that showed no panel or several.
    const auto startingFolder = [this](const Case &c) {
        panelsAsked.clear();
        panelAnswer = appkit::PanelAnswer{appkit::kFileHandlingPanelCancelButton, {}};
        c.open(controller());
        pumpEvents();
        return panelsAsked.size() == 1 ? panelsAsked.front().directory : wxString("(no panel)");
    };

    for (const Case &c : cases)
        EXPECT_EQ(startingFolder(c), "") << c.command;
    for (size_t chosen = 0; chosen < std::size(cases); ++chosen) {
        answerOk({wxString::FromUTF8(dir.file(cases[chosen].chosen))});
        cases[chosen].open(controller());
        pumpEvents();
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(startingFolder(cases[i]), i <= chosen ? folderOf(cases[i]) : wxString())
                << cases[i].command << " after a choice in " << cases[chosen].command;
    }
}

// The Cancel answer still carries a path that would change the batch if used. Each command must
// leave the rows, the list path, the log and the worker untouched, and show no alert.
TEST_F(AppControllerPanelsTest, CancelChangesNothing)
{
    addUnprobedRow("/nowhere/a.mov");
    const wxString list = wxString::FromUTF8(dir.file("kept.tbl"));
    controller().saveBatchFileAs(list);
    logView->logInfo("kept\n");
    const wxString movieFile = movie("clip.mov");
    // Paths that would change the batch if they were used.
    panelAnswer = appkit::PanelAnswer{appkit::kFileHandlingPanelCancelButton, {wxString::FromUTF8(dir.path())}};
    for (const PanelCase &c : panelCases()) {
        c.open(controller());
        pumpEvents();
        EXPECT_EQ(rowPaths(), std::vector<wxString>{"/nowhere/a.mov"}) << c.command;
        EXPECT_EQ(controller().batchList.path, list) << c.command;
        EXPECT_EQ(logText(), "kept\n") << c.command;
        EXPECT_EQ(controller().transcodeThread, nullptr) << c.command;
    }
    EXPECT_TRUE(alertsShown.empty());
}

// Rows follow the panel's order, b then a, rather than sorted order.
TEST_F(AppControllerPanelsTest, AddMoviesHandsTheFilesOnInThePanelsOrder)
{
    const wxString b = movie("b.mov");
    const wxString a = movie("a.mov");
    answerOk({b, a});
    controller().addMovies();
    pumpEvents();
    EXPECT_EQ(rowPaths(), (std::vector<wxString>{b, a}));
}

// The chosen folder goes through the same listing as addDirectoryFiles, so clip.mov becomes the
// only row.
TEST_F(AppControllerPanelsTest, AddDirectoryHandsTheFolderOn)
{
    const wxString clip = movie("clip.mov");
    answerOk({wxString::FromUTF8(dir.path())});
    controller().addDirectory();
    pumpEvents();
    EXPECT_EQ(rowPaths(), std::vector<wxString>{clip});
}

// The same refused file twice still gives one panel and one alert, shown over the main window
// after the panel.
TEST_F(AppControllerPanelsTest, RejectedMoviesFromAPanelBringOneAlertAfterIt)
{
    const wxString junk = garbage("junk.mov");
    answerOk({junk, junk});
    controller().addMovies();
    pumpEvents();
    EXPECT_EQ(panelsAsked.size(), 1u);
    ASSERT_EQ(alertsShown.size(), 1u);
    EXPECT_EQ(alertsShown.front().window, frame);
}

// After Save As, clearBatch keeps the path, and Open then loads that file back.
TEST_F(AppControllerPanelsTest, SaveAsAndOpenHandTheBatchListOn)
{
    addUnprobedRow("/nowhere/a.mov");
    // A name typed without the extension gets it, as the panel allows only
    // batch lists.
    answerOk({wxString::FromUTF8(dir.file("list"))});
    controller().saveBatchAs();
    pumpEvents();
    const wxString list = wxString::FromUTF8(dir.file("list.tbl"));
    EXPECT_TRUE(wxFileName::FileExists(list));
    EXPECT_EQ(controller().batchList.path, list);

    controller().clearBatch();
    answerOk({list});
    controller().openBatch();
    pumpEvents();
    EXPECT_EQ(rowPaths(), std::vector<wxString>{"/nowhere/a.mov"});
}

// OK in the output-folder panel starts the session once events are handled.
TEST_F(AppControllerPanelsTest, OutputFolderPanelStartsTheSession)
{
    addUnprobedRow("/nowhere/a.mov");
    answerOk({wxString::FromUTF8(dir.path())});
    controller().runOutputFolderPanel("Choose a folder");
    pumpEvents();
    EXPECT_NE(controller().transcodeThread, nullptr);
}

// In each case, the session starts from inside the panel responder. The completion that follows
// must then do nothing: no new row, no written file, the same list path, no alert, and no second
// worker.
TEST_F(AppControllerPanelsTest, CompletionAfterASessionStartedDoesNothing)
{
    addMovieFilesOf({movie("running.mov")});
    const wxString list = wxString::FromUTF8(dir.file("list.tbl"));
    controller().saveBatchFileAs(list);
    const wxString added = movie("added.mov");
    const wxString written = wxString::FromUTF8(dir.file("written.tbl"));

    struct Case {
        const char *command;
        std::function<void(AppController &)> open;
        wxString chosen;
    };
    const Case cases[] = {
        {"addMovies", [](AppController &c) { c.addMovies(); }, added},
        {"addDirectory", [](AppController &c) { c.addDirectory(); }, wxString::FromUTF8(dir.path())},
        {"openBatch", [](AppController &c) { c.openBatch(); }, list},
        {"saveBatchAs", [](AppController &c) { c.saveBatchAs(); }, written},
        {"outputFolder", [](AppController &c) { c.runOutputFolderPanel("Choose a folder"); },
         wxString::FromUTF8(dir.path())},
    };
    for (const Case &c : cases) {
        // A new gate per case keeps that case's worker paused until the completion has run.
        PreviewGate gate(compressed->pictureLock());
        TranscodeThread *worker = nullptr;
        // The user starts a session while the panel is up, then presses OK.
        appkit::setPanelResponder([&](const appkit::PanelSettings &) {
            EXPECT_TRUE(beginGatedSession()) << c.command;
            worker = controller().transcodeThread;
            return appkit::PanelAnswer{appkit::kFileHandlingPanelOKButton, {c.chosen}};
        });
        // The worker's events wait behind the panel and its completion; the
        // first of them clears the previews, which takes the gate's lock, so
        // the worker goes on only once the completion has run.
        auto openGate = [&gate](wxCommandEvent &event) {
            // Opening the gate here lets the worker continue.
            gate.open();
            // Skip lets the controller's own clear-previews handler still run.
            event.Skip();
        };
        controller().eventHandler->Bind(EVT_CLEAR_PREVIEWS, openGate);
        c.open(controller());
        pumpEvents();
        // Unbinding after each case stops a later case's event from reaching this case's gate.
        controller().eventHandler->Unbind(EVT_CLEAR_PREVIEWS, openGate);
        // Shows the clear-previews event arrived, so the worker really ran behind the completion.
        EXPECT_TRUE(gate.hasOpened()) << c.command;
        EXPECT_EQ(controller().transcodeThread, worker) << c.command;
        EXPECT_EQ(batchView->GetItemCount(), 1) << c.command;
        EXPECT_FALSE(wxFileName::FileExists(written)) << c.command;
        EXPECT_EQ(controller().batchList.path, list) << c.command;
        EXPECT_TRUE(alertsShown.empty()) << c.command;
        // Ends this case's session so the next case's responder can start a new one.
        finishSession();
    }
}

}  // namespace

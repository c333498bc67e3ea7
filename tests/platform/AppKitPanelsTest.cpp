// The AppKit stand-in's panels and alert on their own: which toolkit dialog
// stands in for each panel and with what settings, what a panel hands over
// after OK, and the test responder's contract.
#include "platform/appkit/Alert.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/PanelDialog.h"
#include "platform/appkit/SavePanel.h"

#include "support/ModalDialogRunner.h"
#include "support/TempDir.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dirdlg.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

namespace {

// Lets the next dialog show and, once the folder chooser in it shows a
// folder (GTK's chooser takes its folder only once it is on the screen),
// notes the folder and cancels the dialog.
class ShownFolderHook : public wxModalDialogHook {
public:
    // Registering in the constructor and unregistering in the destructor ties the hook to this
    // object's scope, so it sees each modal dialog shown while it lives; the folder test makes it
    // just before the panel begins.
    ShownFolderHook() { Register(); }
    ~ShownFolderHook() override { Unregister(); }

    // Enter runs before the dialog shows, so the folder can't be read yet; the work is posted with
    // CallAfter and runs from the dialog's own modal loop, once the dialog is up.
    int Enter(wxDialog *dialog) override
    {
        dialog->CallAfter([this, dialog] {
            // The dialog's native handle is used as a GTK file chooser; this hook is made only
            // around a folder panel's dialog.
            GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog->GetHandle());
            // Polls the chooser until it names a folder; if that never happens, the expectation
            // fails with the text below, and the dialog is still cancelled.
            EXPECT_TRUE(pumpUntil(
                [this, chooser] {
                    // The folder comes back as a newly allocated string, or null while the chooser
                    // has none, so it is freed at once after being copied.
                    gchar *current = gtk_file_chooser_get_current_folder(chooser);
                    // A null folder becomes empty, which keeps the poll going.
                    folder = wxString::FromUTF8(current ? current : "");
                    g_free(current);
                    return !folder.empty();
                },
                "the folder chooser to show a folder"));
            // Cancelling ends the dialog's modal loop, so the panel gets a cancel and the test
            // goes on past its pumpEvents.
            dialog->EndModal(wxID_CANCEL);
        });
        // Returning wxID_NONE lets the dialog show and run modally as usual instead of being
        // answered by the hook.
        return wxID_NONE;
    }
    void Exit(wxDialog *) override {}

    // Empty until the chooser names a folder; the test reads it after the panel's dialog has
    // ended.
    wxString folder;
};

class AppKitPanelsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Panels remember the last folder chosen for each kind, across panel objects; forgetting
        // them keeps one test's choices from deciding where another test's dialog opens.
        appkit::SavePanel::forgetFolders();
        // Every panel and alert in these tests is begun on this frame, and several tests check
        // that their dialog's parent is it.
        window = new wxFrame(nullptr, wxID_ANY, "main");
        window->Show();
    }
    void TearDown() override
    {
        // Responders are set for the whole process and may capture a test's locals, so they are
        // cleared here before the next test can call one.
        appkit::setPanelResponder(nullptr);
        appkit::setAlertResponder(nullptr);
        // Destroy defers the deletion; the pump lets it happen before the next test makes its own
        // frame.
        window->Destroy();
        pumpEvents();
    }

    // Shows the panel (as a dialog, no responder) and hands its dialog to
    // `inspect` while it is up; the dialog is then cancelled.
    appkit::ModalResponse showDialogOf(appkit::SavePanel &panel, std::function<void(wxDialog *)> inspect)
    {
        // The hook answers the panel's dialog with cancel after handing it to inspect; if no
        // dialog shows, inspect never runs, and the count check below catches that.
        AnsweringModalHook cancel(wxID_CANCEL);
        cancel.onEnter = std::move(inspect);
        // Stays -1 if the completion handler never runs, so a caller comparing the result sees
        // that.
        appkit::ModalResponse result = -1;
        // The dialog is shown from the event loop, so it is pumpEvents that shows it, runs the
        // hook and calls the completion.
        panel.beginSheetModalForWindow(window, [&result](appkit::ModalResponse r) { result = r; });
        pumpEvents();
        EXPECT_EQ(cancel.shown, 1);
        return result;
    }

    wxFrame *window = nullptr;
};

TEST_F(AppKitPanelsTest, OpenPanelForFilesIsAFileDialog)
{
    std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
    panel->setMessage("Pick movies");
    panel->setAllowsMultipleSelection(true);
    panel->setAllowedFileTypes({"tbl"});
    const appkit::ModalResponse result = showDialogOf(*panel, [this](wxDialog *dialog) {
        auto *files = dynamic_cast<wxFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->GetMessage(), "Pick movies");
        EXPECT_EQ(files->GetWindowStyle() & (wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST),
                  wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        // The allowed types become the wildcard: {"tbl"} gives "*.tbl|*.tbl".
        EXPECT_EQ(files->GetWildcard(), "*.tbl|*.tbl");
        EXPECT_EQ(files->GetParent(), window);
    });
    // A cancelled panel reports the cancel button and keeps no URLs.
    EXPECT_EQ(result, appkit::kFileHandlingPanelCancelButton);
    EXPECT_TRUE(panel->URLs().empty());
}

TEST_F(AppKitPanelsTest, OpenPanelForOneFolderIsAFolderDialog)
{
    struct Case {
        bool canCreate;
        long mustExist;
    };
    // A folder that can't be created must already exist: canCreate false expects
    // wxDD_DIR_MUST_EXIST, true expects neither bit, and wxDD_MULTIPLE is never set for one
    // folder.
    for (const Case c : {Case{false, wxDD_DIR_MUST_EXIST}, Case{true, 0}}) {
        std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
        panel->setMessage("Pick a folder");
        panel->setCanChooseFiles(false);
        panel->setCanChooseDirectories(true);
        panel->setCanCreateDirectories(c.canCreate);
        showDialogOf(*panel, [&](wxDialog *dialog) {
            auto *folder = dynamic_cast<wxDirDialog *>(dialog);
            ASSERT_NE(folder, nullptr);
            EXPECT_EQ(folder->GetMessage(), "Pick a folder");
            EXPECT_EQ(folder->GetWindowStyle() & (wxDD_DIR_MUST_EXIST | wxDD_MULTIPLE), c.mustExist);
        });
    }
}

// A panel's dialog opens in the folder that holds what the user last chose
// with OK in a panel of the same kind (files to open, a folder, a file to
// save), and in no other kind's folder.
TEST_F(AppKitPanelsTest, DialogOpensWhereAPanelOfItsKindLastChose)
{
    TempDir dir;
    const wxString movies = wxString::FromUTF8(dir.file("movies"));
    const wxString holidays = wxString::FromUTF8(dir.file("holidays"));
    ASSERT_TRUE(wxFileName::Mkdir(movies));
    ASSERT_TRUE(wxFileName::Mkdir(holidays + "/beach", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const auto filesPanel = [] { return appkit::OpenPanel::openPanel(); };
    const auto folderPanel = [] {
        std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
        panel->setCanChooseFiles(false);
        panel->setCanChooseDirectories(true);
        return panel;
    };
    // The responder answers OK with the path without showing any dialog, so this records a choice
    // for the panel's kind; it is cleared again so that showDialogOf shows a real dialog.
    const auto choose = [this](const std::shared_ptr<appkit::OpenPanel> &panel, const wxString &path) {
        appkit::setPanelResponder([path](const appkit::PanelSettings &) {
            return appkit::PanelAnswer{appkit::kFileHandlingPanelOKButton, {path}};
        });
        panel->beginSheetModalForWindow(window, nullptr);
        pumpEvents();
        appkit::setPanelResponder(nullptr);
    };
    // Choosing a file remembers the folder holding it: movies, not the file.
    choose(filesPanel(), movies + "/clip.mov");
    // Choosing a folder remembers the folder holding it: holidays, not beach.
    choose(folderPanel(), holidays + "/beach");

    showDialogOf(*filesPanel(), [&](wxDialog *dialog) {
        auto *files = dynamic_cast<wxFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->GetDirectory(), movies);
    });
    // A folder panel's dialog is a GTK chooser whose folder is known only once it is on the
    // screen, so this hook reads and cancels it instead of showDialogOf.
    ShownFolderHook shown;
    folderPanel()->beginSheetModalForWindow(window, nullptr);
    pumpEvents();
    EXPECT_EQ(shown.folder, holidays);
    // A save panel is a third kind: neither open panel's folder may carry over to it.
    showDialogOf(*appkit::SavePanel::savePanel(), [&](wxDialog *dialog) {
        auto *files = dynamic_cast<wxFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_NE(files->GetDirectory(), movies);
        EXPECT_NE(files->GetDirectory(), holidays);
    });
}

TEST_F(AppKitPanelsTest, SavePanelIsASaveDialogThatAsksBeforeReplacing)
{
    std::shared_ptr<appkit::SavePanel> panel = appkit::SavePanel::savePanel();
    panel->setMessage("Save it");
    panel->setAllowedFileTypes({"tbl"});
    showDialogOf(*panel, [](wxDialog *dialog) {
        auto *files = dynamic_cast<wxFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        // Both bits are required: the dialog itself asks before replacing a file under the exact
        // name typed.
        EXPECT_EQ(files->GetWindowStyle() & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        EXPECT_EQ(files->GetWildcard(), "*.tbl|*.tbl");
    });
}

TEST_F(AppKitPanelsTest, SaveDialogAsksBeforeReplacingTheFileTheExtensionNames)
{
    TempDir dir;
    const wxString existing = wxString::FromUTF8(dir.file("list.tbl"));
    ASSERT_TRUE(wxFile().Create(existing));
    struct Case {
        const char *typed;
        int answer;
        int questions;
        bool confirmed;
    };
    // "list.tbl" exists. "other" is new, so nothing is asked. "list.tbl" was typed in full, so the
    // dialog already asked and confirmSaveName asks nothing. "list" becomes "list.tbl", which the
    // dialog never saw, so one question is asked and its answer decides.
    const Case cases[] = {
        {"other", wxID_NO, 0, true},     // a new file
        {"list.tbl", wxID_NO, 0, true},  // the dialog itself asked
        {"list", wxID_YES, 1, true},
        {"list", wxID_NO, 1, false},
    };
    for (const Case &c : cases) {
        AnsweringModalHook question(c.answer);
        question.onEnter = [this](wxDialog *dialog) {
            auto *box = dynamic_cast<wxMessageDialog *>(dialog);
            ASSERT_NE(box, nullptr);
            // The question names the file that would be replaced, with the extension added, not
            // the name as typed.
            EXPECT_TRUE(box->GetMessage().Contains("list.tbl"));
            EXPECT_EQ(box->GetParent(), window);
        };
        wxString path;
        const wxString typed = wxString::FromUTF8(dir.file(c.typed));
        EXPECT_EQ(appkit::confirmSaveName(window, typed, {"tbl"}, path), c.confirmed) << c.typed;
        EXPECT_EQ(question.shown, c.questions) << c.typed;
        // The path is the name with its extension even when replacing is refused.
        EXPECT_EQ(path, appkit::withAllowedExtension(typed, {"tbl"})) << c.typed;
    }
}

TEST_F(AppKitPanelsTest, AlertIsAWarningMessageBoxWithItsTexts)
{
    std::shared_ptr<appkit::Alert> alert = appkit::Alert::alert();
    alert->addButtonWithTitle("OK");
    alert->setMessageText("Title");
    alert->setInformativeText("Details");
    alert->setAlertStyle(appkit::AlertStyle::Warning);
    AnsweringModalHook dismiss(wxID_OK);
    dismiss.onEnter = [this](wxDialog *dialog) {
        auto *box = dynamic_cast<wxMessageDialog *>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetMessage(), "Title");
        EXPECT_EQ(box->GetExtendedMessage(), "Details");
        EXPECT_EQ(box->GetTitle(), "Tolv Encoder");
        // Only the warning icon is set, and there are no Yes/No or Cancel buttons beside OK.
        EXPECT_EQ(box->GetMessageDialogStyle() & (wxICON_MASK | wxYES_NO | wxCANCEL), wxICON_WARNING);
        EXPECT_EQ(box->GetOKLabel(), "OK");
        EXPECT_EQ(box->GetParent(), window);
    };
    appkit::ModalResponse returnCode = 0;
    alert->beginSheetModalForWindow(window, [&](appkit::ModalResponse r) { returnCode = r; });
    // Beginning the alert returns before anything is shown; the message box appears only once
    // events are pumped.
    EXPECT_EQ(dismiss.shown, 0);
    pumpEvents();
    EXPECT_EQ(dismiss.shown, 1);
    // Dismissing with OK answers the alert's only button, the first.
    EXPECT_EQ(returnCode, appkit::kAlertFirstButtonReturn);
}

TEST_F(AppKitPanelsTest, ResponderAnswersStandForTheUsersChoice)
{
    struct Case {
        const char *what;
        bool multiple;
        appkit::PanelAnswer answer;
        appkit::ModalResponse result;
        std::vector<wxString> urls;
    };
    const appkit::ModalResponse ok = appkit::kFileHandlingPanelOKButton;
    const appkit::ModalResponse cancel = appkit::kFileHandlingPanelCancelButton;
    // With single selection only the first path is kept; OK without a path counts as a cancel; a
    // cancel drops any paths it came with.
    const Case cases[] = {
        {"several files", true, {ok, {"/m/b.mov", "/m/a.mov"}}, ok, {"/m/b.mov", "/m/a.mov"}},
        {"one file only", false, {ok, {"/m/b.mov", "/m/a.mov"}}, ok, {"/m/b.mov"}},
        {"OK without a path", true, {ok, {}}, cancel, {}},
        {"cancel", true, {cancel, {"/m/a.mov"}}, cancel, {}},
    };
    for (const Case &c : cases) {
        // The responder holds c by reference; c outlives this iteration's pumpEvents, and TearDown
        // clears the responder.
        appkit::setPanelResponder([&c](const appkit::PanelSettings &) { return c.answer; });
        std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
        panel->setAllowsMultipleSelection(c.multiple);
        appkit::ModalResponse result = -1;
        panel->beginSheetModalForWindow(window, [&result](appkit::ModalResponse r) { result = r; });
        pumpEvents();
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(panel->URLs(), c.urls) << c.what;
    }
}

TEST_F(AppKitPanelsTest, SheetOnAWindowThatWentAwayShowsWithoutParent)
{
    wxWindow *parent = nullptr;
    appkit::setPanelResponder([&parent](const appkit::PanelSettings &settings) {
        parent = settings.window;
        return appkit::PanelAnswer{};
    });
    auto *transient = new wxFrame(nullptr, wxID_ANY, "transient");
    appkit::SavePanel::savePanel()->beginSheetModalForWindow(transient, nullptr);
    delete transient;
    // The frame is gone before the pump delivers the panel; the responder must overwrite this
    // value with nullptr, so a responder that never ran leaves window and fails the check.
    parent = window;
    pumpEvents();
    EXPECT_EQ(parent, nullptr);
}

TEST(AppKitSaveName, AllowedExtensionIsAddedWhenMissing)
{
    struct Case {
        const char *typed;
        const char *saved;
    };
    // The check ignores case, so ".TBL" is kept; any other extension gets ".tbl" after it, as in
    // list.json.tbl; a dot in a folder name such as "/b.d" is no extension.
    const Case cases[] = {
        {"/b/list", "/b/list.tbl"},           {"/b/list.tbl", "/b/list.tbl"}, {"/b/list.TBL", "/b/list.TBL"},
        {"/b/list.json", "/b/list.json.tbl"}, {"/b.d/list", "/b.d/list.tbl"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(appkit::withAllowedExtension(c.typed, {"tbl"}), c.saved) << c.typed;
    // With no allowed types the name is kept as typed.
    EXPECT_EQ(appkit::withAllowedExtension("/b/list", {}), "/b/list");
}

}  // namespace

// The main window's event table at work: the enable rules of every menu
// command, tool id and native toolbar item outside a session and during one,
// the commands reaching the controller, the preview switches, closing the
// window with and without a running session, and the manual's viewer ending
// after the window has closed.
#include "FakeFileOpener.h"
#include "MainFrameFixture.h"

#include "PreviewGate.h"
#include "platform/appkit/Workspace.h"
#include "support/GtkInput.h"
#include "support/TextInView.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The states in which the rules are checked.
enum State { Empty, Rows, OneSelected, TwoSelected, PathOnly, Running, StateCount };

const char *const stateNames[StateCount] = {"empty", "rows", "one selected", "two selected", "path only", "running"};

struct Rule {
    const char *command;
    int menuId;
    int toolId;              // 0: none
    const char *identifier;  // native toolbar item; null: none
    bool enabled[StateCount];
};

// clang-format off
const Rule kRules[] = {
    {"Open", frame::ID_OPEN_BATCH, 0, ToolbarButtonOpenBatch, {true, true, true, true, true, false}},
    {"Save", frame::ID_SAVE_BATCH, 0, ToolbarButtonSaveBatch, {false, false, false, false, true, false}},
    {"Save As", frame::ID_SAVE_BATCH_AS, 0, ToolbarButtonSaveAsBatch, {true, true, true, true, true, false}},
    {"Add Dir", frame::ID_ADD_DIR, frame::ID_TOOL_ADD_DIR, ToolbarButtonAddFolder,
     {true, true, true, true, true, false}},
    {"Add Movie(s)", frame::ID_ADD_MOVIES, frame::ID_TOOL_ADD_MOVIES, ToolbarButtonAddMovies,
     {true, true, true, true, true, false}},
    {"Exit", frame::ID_EXIT, 0, nullptr, {true, true, true, true, true, true}},
    {"Clear Batch", frame::ID_CLEAR_BATCH, 0, ToolbarButtonClearBatch, {false, true, true, true, false, false}},
    {"Clear Log", frame::ID_CLEAR_LOG, frame::ID_TOOL_CLEAR_LOG, ToolbarButtonClearLog,
     {true, true, true, true, true, true}},
    {"Preferences", frame::ID_PREFERENCES, 0, nullptr, {true, true, true, true, true, true}},
    {"Config Movie", frame::ID_CONFIG_MOVIE, frame::ID_TOOL_CONFIG_MOVIE, ToolbarButtonConfigMovie,
     {false, false, true, false, false, false}},
    {"Remove Movie(s)", frame::ID_REMOVE_MOVIES, frame::ID_TOOL_REMOVE_MOVIES, ToolbarButtonRemoveMovies,
     {false, false, true, true, false, false}},
    {"Start Encode", frame::ID_START_ENCODE, frame::ID_TOOL_START_ENCODE, ToolbarButtonStartSession,
     {false, true, true, true, false, false}},
    {"Stop Encode", frame::ID_STOP_ENCODE, frame::ID_TOOL_STOP_ENCODE, ToolbarButtonStopSession,
     {false, false, false, false, false, true}},
    {"View Manual", frame::ID_VIEW_MANUAL, 0, nullptr, {true, true, true, true, true, true}},
    {"Visit Website", frame::ID_VISIT_WEBSITE, 0, nullptr, {true, true, true, true, true, true}},
    {"About", frame::ID_ABOUT, 0, nullptr, {true, true, true, true, true, true}},
};
// clang-format on

// Plays the engine's part in one frame on a thread of its own: reads the
// preview's switch, stops where the encoder would encode and convert the
// picture, and once let go hands the picture to the view if the switch was
// on when it read it.
class ParkedPreviewWorker {
public:
    ParkedPreviewWorker(const std::atomic<bool> &previewSwitch, FrameView &view)
    {
        worker = std::thread([this, &previewSwitch, &view] {
            const bool on = previewSwitch.load();
            {
                std::unique_lock<std::mutex> lock(stateLock);
                switchReadOn = on;
                parked = true;
                changed.notify_all();
                // A test that fails before letting go must not hang.
                changed.wait_for(lock, std::chrono::seconds(60), [this] { return released; });
            }
            static const uint8_t pixels[2 * 2 * 3] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
            if (on)
                view.setFrame(pixels, 2, 2, 6);
        });
    }
    ~ParkedPreviewWorker() { handOver(); }

    testing::AssertionResult waitUntilParked()
    {
        std::unique_lock<std::mutex> lock(stateLock);
        if (!changed.wait_for(lock, std::chrono::seconds(30), [this] { return parked; }))
            return testing::AssertionFailure() << "the worker never read the switch";
        return testing::AssertionSuccess();
    }

    // Lets the worker hand its picture over and waits until it has.
    void handOver()
    {
        {
            std::lock_guard<std::mutex> lock(stateLock);
            released = true;
            changed.notify_all();
        }
        if (worker.joinable())
            worker.join();
    }

    bool switchReadOn = false;

private:
    std::mutex stateLock;
    std::condition_variable changed;
    bool parked = false;
    bool released = false;
    std::thread worker;
};

// The two preview check boxes with the switch and the view each one drives.
struct PreviewSwitch {
    int id;
    std::atomic<bool> AppController::*flag;
    FrameView *AppController::*view;
};

const PreviewSwitch kPreviewSwitches[] = {
    {frame::ID_SHOW_ORIGINAL, &AppController::showOriginalFrame, &AppController::originalView},
    {frame::ID_SHOW_COMPRESSED, &AppController::showCompressedFrame, &AppController::compressedView},
};

class MainFrameEventsTest : public MainFrameFixture {
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // Every item on the toolbar, as if dragged in from the palette.
        std::vector<wxString> all;
        for (const Rule &rule : kRules)
            if (rule.identifier)
                all.push_back(rule.identifier);
        toolbar()->toolbar().setItemIdentifiers(all);
    }

    // Silent movies: a gated worker waits at the first picture of the first.
    void addMovies(int count)
    {
        wxArrayString paths;
        for (int i = 0; i < count; ++i)
            paths.Add(movie("movie" + std::to_string(i) + ".mov", false));
        controller().addMovieFiles(paths);
        ASSERT_EQ(controller().batchView->GetItemCount(), count);
    }

    void select(std::initializer_list<int> rows)
    {
        controller().batchView->UnselectAll();
        for (int row : rows)
            controller().batchView->SelectRow(static_cast<unsigned>(row));
    }

    FrameView &original() { return *controller().originalView; }

    // Asks every surface of every command as the toolkit does and compares
    // with the rule's column for the state.
    void expectRules(State state)
    {
        mainWindow->GetMenuBar()->UpdateMenus();
        appkit::ToolbarControl *control = toolbar();
        control->UpdateWindowUI();
        for (const Rule &rule : kRules) {
            const bool expected = rule.enabled[state];
            const std::string where = std::string(rule.command) + " in state " + stateNames[state];
            EXPECT_EQ(mainWindow->GetMenuBar()->IsEnabled(rule.menuId), expected) << "menu " << where;
            if (rule.toolId) {
                wxUpdateUIEvent update(rule.toolId);
                update.SetEventObject(mainWindow);
                EXPECT_TRUE(mainWindow->ProcessWindowEvent(update)) << "tool id " << where;
                EXPECT_TRUE(update.GetSetEnabled()) << "tool id " << where;
                EXPECT_EQ(update.GetEnabled(), expected) << "tool id " << where;
            }
            if (rule.identifier) {
                const int toolId = control->toolIdOf(rule.identifier);
                ASSERT_NE(toolId, wxID_NONE) << rule.identifier;
                EXPECT_EQ(control->GetToolEnabled(toolId), expected) << "toolbar item " << where;
            }
        }
        const bool idle = state != Running;
        for (int id :
             {frame::ID_IMPORTER_CHOICE, frame::ID_BATCH_VIEW, frame::ID_SHOW_ORIGINAL, frame::ID_SHOW_COMPRESSED}) {
            wxWindow *window = wxWindow::FindWindowById(id, mainWindow);
            window->UpdateWindowUI();
            const bool switchBox = id == frame::ID_SHOW_ORIGINAL || id == frame::ID_SHOW_COMPRESSED;
            EXPECT_EQ(window->IsEnabled(), switchBox || idle) << id << " in state " << stateNames[state];
        }
    }

    // Answers the close question and records what was asked.
    struct CloseQuestion {
        explicit CloseQuestion(int answer) : hook(answer)
        {
            hook.onEnter = [this](wxDialog *dialog) {
                if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
                    message = box->GetMessage();
                    caption = box->GetCaption();
                    style = box->GetMessageDialogStyle();
                }
            };
        }
        AnsweringModalHook hook;
        wxString message;
        wxString caption;
        long style = 0;
    };
};

TEST_F(MainFrameEventsTest, EnableRulesOutsideASession)
{
    expectRules(Empty);
    addMovies(2);
    expectRules(Rows);
    select({1});
    expectRules(OneSelected);
    select({0, 1});
    expectRules(TwoSelected);
    controller().clearBatch();
    controller().batchList.path = dir.file("batch.tbl");
    expectRules(PathOnly);
}

TEST_F(MainFrameEventsTest, EnableRulesDuringASession)
{
    addMovies(2);
    select({0});
    controller().batchList.path = dir.file("batch.tbl");
    PreviewGate gate(PreviewAccess::pictureLock(original()));
    controller().startSession();
    ASSERT_TRUE(controller().isSessionRunning());
    expectRules(Running);
}

TEST_F(MainFrameEventsTest, ToolbarValidatesAnUnknownItemAsEnabled)
{
    PreviewGate gate(PreviewAccess::pictureLock(original()));
    addMovies(1);
    controller().startSession();
    ASSERT_TRUE(controller().isSessionRunning());
    EXPECT_TRUE(mainToolbarDelegate->validateToolbarItem(appkit::ToolbarItem("SomethingElse")));
}

TEST_F(MainFrameEventsTest, ToolIdStartsASessionAsStartEncodeDoes)
{
    addMovies(1);
    PreviewGate gate(PreviewAccess::pictureLock(original()));
    choose(frame::ID_TOOL_START_ENCODE);
    EXPECT_TRUE(controller().isSessionRunning());
    gate.openOnStopRequest();
    choose(frame::ID_TOOL_STOP_ENCODE);
    EXPECT_FALSE(controller().isSessionRunning());
    EXPECT_EQ(controller().transcodeThread, nullptr);
}

TEST_F(MainFrameEventsTest, CommandsReachTheController)
{
    controller().logView->logInfo("line\n");
    choose(frame::ID_TOOL_CLEAR_LOG);
    EXPECT_TRUE(logText().empty());

    choose(frame::ID_OPEN_BATCH);
    choose(frame::ID_SAVE_BATCH_AS);
    choose(frame::ID_ADD_DIR);
    choose(frame::ID_TOOL_ADD_MOVIES);
    pumpEvents();
    ASSERT_EQ(panelsAsked.size(), 4u);
    EXPECT_EQ(panelsAsked[0].message, "Select batch list...");
    EXPECT_EQ(panelsAsked[1].kind, appkit::PanelKind::Save);
    EXPECT_EQ(panelsAsked[2].message, "Select a directory of movies to add to the batch...");
    EXPECT_EQ(panelsAsked[3].message, "Select movies to add to the batch...");
    for (const appkit::PanelSettings &asked : panelsAsked)
        EXPECT_EQ(asked.window, mainWindow);
}

TEST_F(MainFrameEventsTest, FailedBatchSaveIsReportedByItsLogLineAlone)
{
    // The toolkit's own log, as the program has it, shows its messages in boxes.
    wxLogGui boxes;
    wxLog *previous = wxLog::SetActiveTarget(&boxes);
    AnsweringModalHook dialogs(wxID_OK);
    panelAnswers.push_back({appkit::kFileHandlingPanelOKButton, {"/proc/x.tbl"}});
    choose(frame::ID_SAVE_BATCH_AS);
    pumpEvents();
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    ASSERT_EQ(panelsAsked.size(), 1u);
    EXPECT_EQ(logText(), "Couldn't write batch to file (-1).\n");
    EXPECT_EQ(dialogs.shown, 0);
}

TEST_F(MainFrameEventsTest, ViewManualOpensTheManualOrSaysWhyNot)
{
    TempDir emptyResources;
    setenv("TOLV_RESOURCES_DIR", emptyResources.path().c_str(), 1);
    choose(frame::ID_VIEW_MANUAL);
    unsetenv("TOLV_RESOURCES_DIR");
    EXPECT_EQ(logText(), "Couldn't open the Manual. Maybe you don't have Adobe's PDF reader installed?");
    EXPECT_EQ(controller().notebook->GetSelection(), 1);
}

// The manual's viewer is opened on its own and may end after the user has
// closed the main window: its end then touches no window, neither one that
// is gone nor one that is closed and waits to go.
class ManualAfterTheWindowTest : public MainFrameEventsTest {
protected:
    void SetUp() override
    {
        MainFrameEventsTest::SetUp();
        resources.emplace(dir, "res");
    }
    void TearDown() override
    {
        resources.reset();
        MainFrameEventsTest::TearDown();
    }

    testing::AssertionResult openersEnded()
    {
        return pumpUntil([] { return appkit::runningFileOpeners() == 0; }, "the opener's end to be handled");
    }

    std::optional<ManualInResources> resources;
};

TEST_F(ManualAfterTheWindowTest, AViewerThatFailsAfterTheWindowIsGoneTouchesNothing)
{
    const FakeFileOpener opener(dir, 3, FakeFileOpener::Ends::WhenReleased);
    appkit::setFileOpener(opener.program());
    choose(frame::ID_VIEW_MANUAL);
    mainWindow->Close(true);
    ASSERT_TRUE(pumpUntil([this] { return !mainWindowAlive; }, "the main window to go"));

    opener.release();
    ASSERT_TRUE(openersEnded());
    EXPECT_EQ(opener.openedFile(), resources->manual());
}

// The opener ends after the window has closed and before it is deleted, at
// the next idle time: its end is handled first, with the window still there.
TEST_F(ManualAfterTheWindowTest, AViewerThatFailsWhileTheClosedWindowWaitsToGoPostsNothing)
{
    const FakeFileOpener opener(dir, 3, FakeFileOpener::Ends::WhenReleased);
    appkit::setFileOpener(opener.program());
    controller().notebook->SetSelection(0);
    bool posted = false;
    controller().notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [&posted](wxBookCtrlEvent &event) {
        posted = true;
        event.Skip();
    });
    controller().logView->text->Bind(wxEVT_TEXT, [&posted](wxCommandEvent &event) {
        posted = true;
        event.Skip();
    });
    choose(frame::ID_VIEW_MANUAL);
    mainWindow->Close(true);
    ASSERT_TRUE(mainWindowAlive) << "a closed window goes at the next idle time";

    opener.release();
    ASSERT_TRUE(waitUntil([&opener] { return opener.ended(); }, "the opener to end"));
    ASSERT_TRUE(pumpUntil([this] { return !mainWindowAlive; }, "the main window to go"));
    ASSERT_TRUE(openersEnded());
    EXPECT_FALSE(posted);
}

TEST_F(MainFrameEventsTest, PreviewSwitchesSetTheFlagAndClearThePreviewEitherWay)
{
    const uint8_t pixels[2 * 2 * 3] = {};
    for (const PreviewSwitch &c : kPreviewSwitches) {
        auto *box = wxDynamicCast(wxWindow::FindWindowById(c.id, mainWindow), wxCheckBox);
        FrameView &view = *(controller().*c.view);
        for (bool on : {false, true}) {
            view.setFrame(pixels, 2, 2, 6);
            box->SetValue(on);
            sendCommand(box, wxEVT_CHECKBOX, on ? 1 : 0);
            EXPECT_EQ((controller().*c.flag).load(), on) << c.id;
            EXPECT_FALSE(PreviewAccess::hasPicture(view)) << c.id << " " << on;
        }
    }
}

TEST_F(MainFrameEventsTest, PictureMadeBeforeAPreviewIsSwitchedOffNeverReachesIt)
{
    const uint8_t pixels[2 * 2 * 3] = {};
    for (const PreviewSwitch &c : kPreviewSwitches) {
        auto *box = wxDynamicCast(wxWindow::FindWindowById(c.id, mainWindow), wxCheckBox);
        FrameView &view = *(controller().*c.view);
        view.setFrame(pixels, 2, 2, 6);

        // The worker has read the switch on and is encoding when the user
        // switches the preview off; it hands its picture over afterwards.
        ParkedPreviewWorker worker(controller().*c.flag, view);
        ASSERT_TRUE(worker.waitUntilParked()) << c.id;
        box->SetValue(false);
        sendCommand(box, wxEVT_CHECKBOX, 0);
        worker.handOver();
        ASSERT_TRUE(worker.switchReadOn) << c.id;
        EXPECT_FALSE(PreviewAccess::hasPicture(view)) << c.id;
        pumpEvents();
        EXPECT_FALSE(PreviewAccess::hasPicture(view)) << c.id;

        // Switched on again, the view takes the next picture.
        box->SetValue(true);
        sendCommand(box, wxEVT_CHECKBOX, 1);
        EXPECT_FALSE(PreviewAccess::hasPicture(view)) << c.id;
        view.setFrame(pixels, 2, 2, 6);
        EXPECT_TRUE(PreviewAccess::hasPicture(view)) << c.id;
    }
}

TEST_F(MainFrameEventsTest, SwitchingAPreviewOffDuringASessionClearsItAndEncodingGoesOn)
{
    addMovies(1);
    FrameView &compressed = *controller().compressedView;
    {
        PreviewGate gate(PreviewAccess::pictureLock(compressed));
        controller().startSession();
        auto *box = wxDynamicCast(wxWindow::FindWindowById(frame::ID_SHOW_ORIGINAL, mainWindow), wxCheckBox);
        box->SetValue(false);
        sendCommand(box, wxEVT_CHECKBOX, 0);
        EXPECT_FALSE(controller().showOriginalFrame);
        EXPECT_FALSE(PreviewAccess::hasPicture(original()));
        EXPECT_TRUE(controller().isSessionRunning());
    }
    // Looked at again and again while the worker runs: it never hands over a picture.
    bool pictureSeen = false;
    EXPECT_TRUE(waitUntil(
        [&] {
            pictureSeen = pictureSeen || PreviewAccess::hasPicture(original());
            return !controller().isSessionRunning();
        },
        "the session to end"));
    EXPECT_FALSE(pictureSeen);
    finishSession();
    EXPECT_EQ(summariesShown(), 1);
    EXPECT_TRUE(wxFileExists(dir.file("movie0.tvc")));
}

// A user who scrolled the log up before Start sees the session's last line
// whole once the session is over, even a line too long for the log's width.
TEST_F(MainFrameEventsTest, SessionsLastLineEndsInViewThoughTheUserScrolledTheLogUp)
{
    std::string name;
    while (name.size() < 200)
        name += "a movie with a long name ";
    const wxString path = movie(name + ".mov", false);
    controller().addMovieFiles(wxArrayString(1, &path));
    AppController &c = controller();
    c.showLogPage();
    for (int i = 0; i < 40; ++i)
        c.logInfo(wxString::Format("earlier line %d\n", i), false);
    wxTextCtrl *text = c.logView->text;
    pumpEvents();
    dragScrollBarToTop(text);
    ASSERT_TRUE(pumpUntil([text] { return scrollPosition(text) == 0; }, "the log to scroll to the top"));

    AnsweringModalHook summary(wxID_OK);
    c.startSession();
    ASSERT_TRUE(pumpUntil([&c] { return !c.isSessionRunning(); }, "the session to end"));
    finishSession();
    EXPECT_EQ(summary.shown, 1);
    EXPECT_TRUE(text->GetValue().EndsWith("Successfully encoded '" + path + "'.\n"));
    EXPECT_TRUE(pumpUntil([text] { return lastLineInView(text); }, "the last line to come into view"));
}

TEST_F(MainFrameEventsTest, ClosingWithoutASessionAsksNothing)
{
    for (int viaExit : {0, 1}) {
        CloseQuestion question(wxID_NO);
        if (viaExit)
            choose(frame::ID_EXIT);
        else
            mainWindow->Close(false);
        pumpEvents();
        EXPECT_EQ(question.hook.shown, 0);
        EXPECT_FALSE(mainWindowAlive) << viaExit;
        if (!viaExit)
            createMainWindow();
    }
}

TEST_F(MainFrameEventsTest, AnsweringNoKeepsTheWindowAndTheSession)
{
    addMovies(1);
    PreviewGate gate(PreviewAccess::pictureLock(original()));
    controller().startSession();
    for (int viaExit : {0, 1}) {
        CloseQuestion question(wxID_NO);
        if (viaExit)
            choose(frame::ID_EXIT);
        else
            EXPECT_FALSE(mainWindow->Close(false));
        EXPECT_EQ(question.hook.shown, 1);
        EXPECT_EQ(question.message, "A transcode session is in operation! Quit?");
        EXPECT_EQ(question.caption, "Tolv Encoder");
        EXPECT_EQ(question.style & (wxYES_NO | wxICON_EXCLAMATION), wxYES_NO | wxICON_EXCLAMATION);
        EXPECT_TRUE(mainWindowAlive);
        EXPECT_TRUE(mainWindow->IsShown());
        EXPECT_TRUE(controller().isSessionRunning());
    }
}

// Yes to the question, or the toolkit's close that cannot be refused (a forced
// close, the desktop session ending), which asks nothing: either way the
// session is stopped and its worker joined and deleted before the window
// goes, so that no worker writes on.
TEST_F(MainFrameEventsTest, ClosingDuringASessionStopsItWaitsForTheWorkerAndCloses)
{
    struct Case {
        const char *name;
        int answer;
        bool force;
        int questions;
    };
    const Case cases[] = {{"answered yes", wxID_YES, false, 1}, {"forced", wxID_NO, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!mainWindowAlive)
            createMainWindow();
        addMovies(2);
        {
            PreviewGate gate(PreviewAccess::pictureLock(original()));
            controller().startSession();
            ASSERT_TRUE(controller().isSessionRunning());
            gate.openOnStopRequest();
            CloseQuestion question(c.answer);
            mainWindow->Close(c.force);
            EXPECT_EQ(question.hook.shown, c.questions);
            EXPECT_EQ(controller().transcodeThread, nullptr);
            EXPECT_FALSE(controller().isSessionRunning());
        }
        finishSession();
        EXPECT_FALSE(mainWindowAlive);
        EXPECT_EQ(summariesShown(), 0);
        EXPECT_FALSE(wxFileExists(dir.file("movie1.tvc")));
    }
}

}  // namespace

// The controller as the main window leaves it: a frame of the test's own with
// every window the controller updates, the panels and the alert answered by
// recorders instead of dialogs, and movie files made on demand. Tear-down
// ends any session, handles what the worker posted and puts the singleton
// back as it was.
#pragma once

#include "app/AppController.h"
#include "app/AppPrefs.h"
#include "app/BatchView.h"
#include "app/FrameView.h"
#include "app/LogView.h"
#include "engine/TranscodeThread.h"
#include "platform/appkit/PanelResponder.h"
#include "platform/common/FaultPoints.h"

#include "support/ModalDialogRunner.h"
#include "support/TempDir.h"
#include "support/TestMedia.h"
#include "support/Waiting.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A preview whose picture lock a test can hold.
class GateableFrameView : public FrameView {
public:
    using FrameView::FrameView;
    std::mutex &pictureLock() { return imageLock; }
    bool hasPicture()
    {
        std::lock_guard<std::mutex> lock(imageLock);
        return image.IsOk();
    }
};

// Holds a preview's picture lock on a thread of its own until opened, so that
// the session's worker waits at its first picture and the session stays
// running for as long as the test needs. The GUI thread must handle no
// session event while the gate is shut: clearing the previews takes the lock.
class PreviewGate {
public:
    explicit PreviewGate(std::mutex &pictureLock)
    {
        std::unique_lock<std::mutex> guard(stateLock);
        holder = std::thread([this, &pictureLock] {
            std::unique_lock<std::mutex> picture(pictureLock);
            std::unique_lock<std::mutex> state(stateLock);
            held = true;
            changed.notify_all();
            // A test that fails before opening the gate must not hang.
            const auto giveUp = std::chrono::steady_clock::now() + kWaitDeadline;
            while (!openRequested && !(openOnStop && getAppController().session.stop)) {
                if (std::chrono::steady_clock::now() > giveUp) {
                    ADD_FAILURE() << "the preview gate was never opened";
                    break;
                }
                // The stop flag is nobody's to announce: look again shortly.
                changed.wait_for(state, std::chrono::milliseconds(openOnStop ? 1 : 100));
            }
            opened = true;
            picture.unlock();
        });
        changed.wait(guard, [this] { return held; });
    }
    ~PreviewGate() { open(); holder.join(); }

    // Lets the worker go on now.
    void open()
    {
        std::lock_guard<std::mutex> guard(stateLock);
        openRequested = true;
        changed.notify_all();
    }
    // Returns at once; the worker goes on once the session is asked to stop,
    // while the caller may be blocked waiting for it, so that the worker sees
    // the request at the next frame whatever the machine's load.
    void openOnStopRequest()
    {
        std::lock_guard<std::mutex> guard(stateLock);
        openOnStop = true;
        changed.notify_all();
    }
    // Whether the worker may already have gone on.
    bool hasOpened()
    {
        std::lock_guard<std::mutex> guard(stateLock);
        return opened;
    }

private:
    std::mutex stateLock;
    std::condition_variable changed;
    bool held = false;
    bool openRequested = false;
    bool openOnStop = false;
    bool opened = false;
    std::thread holder;
};

// Keeps the toolkit's own log messages (which would otherwise wait in a
// message box at exit) for the test to read.
class CapturingLog : public wxLog {
public:
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString &message, const wxLogRecordInfo &) override
    {
        messages.push_back(message);
    }
};

class ControllerFixture : public testing::Test {
protected:
    void SetUp() override
    {
        av_log_set_level(AV_LOG_QUIET);
        previousLog = wxLog::SetActiveTarget(&toolkitLog);
        frame = new wxFrame(nullptr, wxID_ANY, "controller");
        auto *sizer = new wxBoxSizer(wxVERTICAL);
        notebook = new wxNotebook(frame, 10010, wxDefaultPosition, wxSize(400, 200));
        batchView = new BatchView(notebook, 10009, wxDefaultPosition, wxDefaultSize,
                                  wxBORDER_NONE, wxDefaultValidator);
        logView = new LogView(notebook, 10011, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                              "LogView");
        notebook->AddPage(batchView, "Batch");
        notebook->AddPage(logView, "Log");
        original = new GateableFrameView(frame, 10008, wxDefaultPosition, wxSize(160, 90),
                                         wxBORDER_SUNKEN, "original");
        compressed = new GateableFrameView(frame, 10027, wxDefaultPosition, wxSize(160, 90),
                                           wxBORDER_SUNKEN, "compressed");
        sessionStatus = new wxStaticText(frame, 10023, "");
        sessionGauge = new wxGauge(frame, 10024, 100);
        trackStatus = new wxStaticText(frame, 10016, "");
        trackGauge = new wxGauge(frame, 10014, 100);
        const wxString importers[] = {"AV Foundation", "QuickTime"};
        importerChoice = new wxChoice(frame, 10015, wxDefaultPosition, wxDefaultSize, 2, importers);
        importerChoice->SetSelection(0);
        for (wxWindow *window : std::vector<wxWindow *>{notebook, original, compressed, sessionStatus,
                                                        sessionGauge, trackStatus, trackGauge,
                                                        importerChoice})
            sizer->Add(window, 0, wxEXPAND);
        frame->SetSizerAndFit(sizer);
        frame->Show();
        wxTheApp->SetTopWindow(frame);

        AppController &c = controller();
        c.batchView = batchView;
        c.logView = logView;
        c.notebook = notebook;
        c.originalView = original;
        c.compressedView = compressed;
        c.sessionStatusText = sessionStatus;
        c.sessionGauge = sessionGauge;
        c.trackStatusText = trackStatus;
        c.trackGauge = trackGauge;
        c.importerChoice = importerChoice;

        // No dialog of the toolkit may wait for a click: the summary box of a
        // session that ends while events are handled, the dialog commands.
        modalAnswers = std::make_unique<AnsweringModalHook>(wxID_OK);
        appkit::setPanelResponder([this](const appkit::PanelSettings &settings) {
            panelsAsked.push_back(settings);
            return panelAnswer;
        });
        appkit::setAlertResponder([this](const appkit::AlertSettings &settings) {
            alertsShown.push_back(settings);
            return appkit::kAlertFirstButtonReturn;
        });
        pumpEvents();
    }

    void TearDown() override
    {
        AppController &c = controller();
        finishSession();
        appkit::setPanelResponder(nullptr);
        appkit::setAlertResponder(nullptr);
        faults::disarmAll();
        c.batchView = nullptr;
        c.logView = nullptr;
        c.notebook = nullptr;
        c.originalView = nullptr;
        c.compressedView = nullptr;
        c.sessionStatusText = nullptr;
        c.sessionGauge = nullptr;
        c.trackStatusText = nullptr;
        c.trackGauge = nullptr;
        c.importerChoice = nullptr;
        c.session.jobs.clear();
        c.session.stop = false;
        c.session.importer = 0;
        c.batchList.path.clear();
        getAppPrefs().clearLog = false;
        wxTheApp->SetTopWindow(nullptr);
        frame->Destroy();
        pumpEvents();
        modalAnswers.reset();
        wxLog::SetActiveTarget(previousLog);
    }

    static AppController &controller() { return getAppController(); }

    // Ends a running session, waits for a finished worker and handles every
    // event it posted, the summary box included (answered by modalAnswers).
    void finishSession()
    {
        AppController &c = controller();
        c.stopSession();
        if (c.transcodeThread) {
            c.transcodeThread->Wait();
            delete c.transcodeThread;
            c.transcodeThread = nullptr;
        }
        pumpEvents();
    }

    // Starts a session on the batch and returns once its worker waits at the
    // gate: the worker hands the original picture over first, then waits
    // for the compressed preview's lock, which the gate holds.
    testing::AssertionResult beginGatedSession()
    {
        controller().beginSession();
        const testing::AssertionResult reached = waitUntil(
            [this] { return original->hasPicture() || !controller().isSessionRunning(); },
            "the worker to reach the gate");
        if (!reached)
            return reached;
        if (!controller().isSessionRunning())
            return testing::AssertionFailure() << "the session ended before its worker reached the gate";
        return testing::AssertionSuccess();
    }

    // Waits until a worker that was not stopped has returned by itself.
    void waitForWorker()
    {
        AppController &c = controller();
        EXPECT_TRUE(waitUntil([&c] { return !c.transcodeThread || !c.transcodeThread->IsRunning(); },
                              "the worker to return"));
    }

    // A short silent movie that the probe accepts, in the test's folder.
    wxString movie(const std::string &name, int frames = 10)
    {
        testmedia::MovieRecipe recipe;
        recipe.video = testmedia::VideoRecipe{};
        recipe.video->frames = frames;
        const std::string path = dir.file(name);
        EXPECT_TRUE(testmedia::writeMovie(path, recipe));
        return wxString::FromUTF8(path);
    }

    wxString garbage(const std::string &name)
    {
        const std::string path = dir.file(name);
        EXPECT_TRUE(testmedia::writeGarbageFile(path, 4096));
        return wxString::FromUTF8(path);
    }

    // A row whose job names a movie that is never opened.
    BatchJob *addUnprobedRow(const wxString &path)
    {
        auto *job = new BatchJob;
        job->info->path = path;
        job->info->videoTracks.push_back(VideoTrackInfo{64, 48, 25, 1, "Video Track 1", "png"});
        controller().setDefaultOptions(job);
        batchView->addJob(job);
        return job;
    }

    void addMovieFilesOf(const std::vector<wxString> &paths)
    {
        wxArrayString list;
        for (const wxString &path : paths)
            list.Add(path);
        controller().addMovieFiles(list);
    }

    std::vector<wxString> rowPaths() const
    {
        std::vector<wxString> paths;
        for (int row = 0; row < batchView->GetItemCount(); ++row)
            paths.push_back(batchView->jobAt(static_cast<unsigned>(row))->info->path);
        return paths;
    }

    void selectRows(const std::vector<int> &rows)
    {
        batchView->UnselectAll();
        for (int row : rows)
            batchView->SelectRow(static_cast<unsigned>(row));
    }

    wxString logText() const { return logView->text->GetValue(); }

    TempDir dir;
    wxFrame *frame = nullptr;
    wxNotebook *notebook = nullptr;
    BatchView *batchView = nullptr;
    LogView *logView = nullptr;
    GateableFrameView *original = nullptr;
    GateableFrameView *compressed = nullptr;
    wxStaticText *sessionStatus = nullptr;
    wxGauge *sessionGauge = nullptr;
    wxStaticText *trackStatus = nullptr;
    wxGauge *trackGauge = nullptr;
    wxChoice *importerChoice = nullptr;

    appkit::PanelAnswer panelAnswer;  // what the recorder answers every panel
    std::vector<appkit::PanelSettings> panelsAsked;
    std::vector<appkit::AlertSettings> alertsShown;
    std::unique_ptr<AnsweringModalHook> modalAnswers;  // counts and answers every modal dialog
    CapturingLog toolkitLog;
    wxLog *previousLog = nullptr;
};

// The controller as the main window leaves it: a frame of the test's own with
// every window the controller updates, under the main window's ids and handed
// over as the main window hands over its own; the panels and the alert
// answered by recorders instead of dialogs, and movie files made on demand.
// Tear-down ends any session, handles what the worker posted and puts the
// singleton back as it was.
#pragma once

#include "app/BatchView.h"
#include "app/LogView.h"
#include "app/frame.h"
#include "import/Importers.h"
#include "support/FaultArming.h"

#include "ControllerTestBase.h"
#include "PreviewGate.h"
#include "support/CapturingLog.h"
#include "support/ModalDialogRunner.h"
#include "support/PreviewAccess.h"
#include "support/Waiting.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>
#include <vector>

class ControllerFixture : public ControllerTestBase {
protected:
    void SetUp() override
    {
        ControllerTestBase::SetUp();
        previousLog = wxLog::SetActiveTarget(&toolkitLog);
        frame = new wxFrame(nullptr, wxID_ANY, "controller");
        auto *sizer = new wxBoxSizer(wxVERTICAL);
        notebook = new wxNotebook(frame, ::frame::ID_NOTEBOOK, wxDefaultPosition, wxSize(400, 200));
        batchView = new BatchView(notebook, ::frame::ID_BATCH_VIEW, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                                  wxDefaultValidator);
        logView =
            new LogView(notebook, ::frame::ID_LOG_VIEW, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "LogView");
        notebook->AddPage(batchView, "Batch");
        notebook->AddPage(logView, "Log");
        original = new WatchedFrameView(frame, ::frame::ID_ORIGINAL_VIEW, wxDefaultPosition, wxSize(160, 90),
                                        wxBORDER_SUNKEN, "original");
        compressed = new WatchedFrameView(frame, ::frame::ID_COMPRESSED_VIEW, wxDefaultPosition, wxSize(160, 90),
                                          wxBORDER_SUNKEN, "compressed");
        sessionStatus = new wxStaticText(frame, ::frame::ID_SESSION_STATUS, "");
        sessionGauge = new wxGauge(frame, ::frame::ID_SESSION_GAUGE, 100);
        trackStatus = new wxStaticText(frame, ::frame::ID_TRACK_STATUS, "");
        trackGauge = new wxGauge(frame, ::frame::ID_TRACK_GAUGE, 100);
        // Every importer of the table, as the main window lists them once
        // QuickTime is available.
        importerChoice = new wxChoice(frame, ::frame::ID_IMPORTER_CHOICE);
        for (const ImporterEntry &importer : kImporters)
            importerChoice->Append(importer.label);
        importerChoice->SetSelection(0);
        for (wxWindow *window : std::vector<wxWindow *>{notebook, original, compressed, sessionStatus, sessionGauge,
                                                        trackStatus, trackGauge, importerChoice})
            sizer->Add(window, 0, wxEXPAND);
        frame->SetSizerAndFit(sizer);
        frame->Show();
        wxTheApp->SetTopWindow(frame);

        ::frame::handOverWindows(frame);
        controller().importerChoice = importerChoice;

        // No dialog of the toolkit may wait for a click: the summary box of a
        // session that ends while events are handled, the dialog commands.
        modalAnswers = std::make_unique<AnsweringModalHook>(wxID_OK);
        pumpEvents();
    }

    void TearDown() override
    {
        finishSession();
        faults::disarmAll();
        ControllerTestBase::TearDown();
        wxTheApp->SetTopWindow(nullptr);
        frame->Destroy();
        pumpEvents();
        modalAnswers.reset();
        wxLog::SetActiveTarget(previousLog);
    }

    appkit::PanelAnswer answerPanel() override { return panelAnswer; }

    // Ends a running session, waits for a finished worker and handles every
    // event it posted, the summary box included (answered by modalAnswers).
    void finishSession()
    {
        stopAndJoinWorker();
        pumpEvents();
    }

    // Starts a session on the batch and returns once its worker waits at the
    // gate: the worker hands the original picture over first, then waits
    // for the compressed preview's lock, which the gate holds.
    testing::AssertionResult beginGatedSession()
    {
        controller().beginSession();
        const testing::AssertionResult reached =
            waitUntil([this] { return original->hasPicture() || !controller().isSessionRunning(); },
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
        EXPECT_TRUE(
            waitUntil([&c] { return !c.transcodeThread || !c.transcodeThread->IsRunning(); }, "the worker to return"));
    }

    // A short silent movie that the probe accepts, in the test's folder.
    wxString movie(const std::string &name, int frames = 10) { return writeMovie(name, frames, false); }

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

    wxFrame *frame = nullptr;
    wxNotebook *notebook = nullptr;
    BatchView *batchView = nullptr;
    LogView *logView = nullptr;
    WatchedFrameView *original = nullptr;
    WatchedFrameView *compressed = nullptr;
    wxStaticText *sessionStatus = nullptr;
    wxGauge *sessionGauge = nullptr;
    wxStaticText *trackStatus = nullptr;
    wxGauge *trackGauge = nullptr;
    wxChoice *importerChoice = nullptr;

    appkit::PanelAnswer panelAnswer;                   // what the recorder answers every panel
    std::unique_ptr<AnsweringModalHook> modalAnswers;  // counts and answers every modal dialog
    CapturingLog toolkitLog;
    wxLog *previousLog = nullptr;
};

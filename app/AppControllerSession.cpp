// The controller's start-up and shut-down, the encode session's start and
// stop, the enable rules of the commands, and the commands that open dialogs,
// the manual and the web site or clear the log.
#include "app/AppController.h"

#include "app/AboutDlg.h"
#include "app/AppPrefs.h"
#include "app/BatchView.h"
#include "app/DialogScaffold.h"
#include "app/LogView.h"
#include "app/MovieConfigDlg.h"
#include "app/PrefsDlg.h"
#include "engine/TranscodeThread.h"
#include "import/MovieProbe.h"
#include "platform/appkit/CocoaHelpers.h"
#include "platform/appkit/Workspace.h"
#include "platform/common/FaultPoints.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <pthread.h>

namespace {

const char *const manualFileName = "TolvEncoderManual.pdf";
const char *const manualOpenFailed =
    "Couldn't open the Manual. Maybe you don't have Adobe's PDF reader installed?";
// With the toolkit's thread error code.
const char *const sessionStartFailed = "Couldn't start the encode session (%d).\n";

int rowCount(const BatchView *batchView)
{
    return batchView ? batchView->GetItemCount() : 0;
}

int selectedRowCount(const BatchView *batchView)
{
    return batchView ? batchView->GetSelectedItemsCount() : 0;
}

wxWindow *topWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// Creates and runs the joinable worker. On failure the thread object is
// gone (or going) and the toolkit's error is returned.
wxThreadError startWorker(wxThread *thread)
{
    const wxThreadError created =
        faults::hit(AppController::kFaultThreadCreate) ? wxTHREAD_NO_RESOURCE : thread->Create();
    if (created != wxTHREAD_NO_ERROR) {
        delete thread;
        return created;
    }
    const wxThreadError ran =
        faults::hit(AppController::kFaultThreadRun) ? wxTHREAD_MISC_ERROR : thread->Run();
    if (ran != wxTHREAD_NO_ERROR) {
        // The created thread waits before its entry. Delete lets it end
        // without running the session; the toolkit then deletes the object
        // on that thread itself, but never joins the thread, so it is
        // joined here by its id (the toolkit's thread id is the pthread's).
        const pthread_t id = static_cast<pthread_t>(thread->GetId());
        thread->Delete();
        pthread_join(id, nullptr);
    }
    return ran;
}

}  // namespace

int AppController::startup()
{
    createFileDelegate();
    initFFmpeg();
    return 0;
}

void AppController::shutdown()
{
    stopSession();
    releaseFileDelegate();
}

bool AppController::isSessionRunning() const
{
    return transcodeThread && transcodeThread->IsRunning();
}

void AppController::startSession()
{
    beginSession();
}

void AppController::beginSession()
{
    // A worker that finished by itself is joined here; the command is
    // disabled while one runs, so this wait returns at once.
    if (transcodeThread) {
        transcodeThread->Wait();
        delete transcodeThread;
        transcodeThread = nullptr;
    }

    if (getAppPrefs().clearLog && logView)
        logView->clear();
    if (batchView)
        batchView->clearSelection();

    session.importer = (!importerChoice || importerChoice->GetSelection() == 0)
                           ? TranscodeThread::kImporterAVFoundation
                           : TranscodeThread::kImporterQuickTime;
    session.stop = false;
    session.jobs.clear();
    collectJobs(session.jobs);

    transcodeThread = new TranscodeThread(this, &session);
    const wxThreadError error = startWorker(transcodeThread);
    if (error != wxTHREAD_NO_ERROR) {
        transcodeThread = nullptr;
        logError(wxString::Format(sessionStartFailed, static_cast<int>(error)), true);
    }
}

void AppController::stopSession()
{
    if (!isSessionRunning())
        return;
    session.stop = true;
    // The worker never waits for the GUI thread, so this returns once it has
    // seen the flag; its events are handled afterwards, in posting order.
    transcodeThread->Wait();
    delete transcodeThread;
    transcodeThread = nullptr;
}

void AppController::showPreferences()
{
    showDialogOnce<PrefsDlg>(topWindow(), _("Preferences"));
}

void AppController::showAbout()
{
    showDialogOnce<AboutDlg>(topWindow(), _("About"));
}

void AppController::configMovie()
{
    const BatchJob *job = batchView ? batchView->firstSelectedJob() : nullptr;
    if (!job)
        return;
    showDialogOnce<MovieConfigDlg>(topWindow(), _("Movie Config"), job->options);
}

void AppController::openManual()
{
    const wxString manual = wxFileName(getResourcesDirectory(), manualFileName).GetFullPath();
    // The desktop's opener may hand a missing file to a viewer and report
    // success; only an existing manual can open.
    if (!wxFileName::FileExists(manual)) {
        logError(manualOpenFailed, true);
        return;
    }
    // The opener's answer comes once it has ended, perhaps after the window
    // has gone.
    const wxWeakRef<LogView> openedFrom(logView);
    appkit::openFile(manual, [this, openedFrom](bool opened) {
        if (!opened && openedFrom)
            logError(manualOpenFailed, true);
    });
}

void AppController::visitWebsite()
{
    wxLaunchDefaultBrowser(AboutDlg::makerWebAddress);
}

void AppController::clearLog()
{
    if (logView)
        logView->clear();
}

bool AppController::canOpenBatch() const
{
    return !isSessionRunning();
}

bool AppController::canSaveBatch() const
{
    return !isSessionRunning() && !batchList.path.empty();
}

bool AppController::canSaveBatchAs() const
{
    return !isSessionRunning();
}

bool AppController::canAddDirectory() const
{
    return !isSessionRunning();
}

bool AppController::canAddMovies() const
{
    return !isSessionRunning();
}

bool AppController::canClearBatch() const
{
    return !isSessionRunning() && rowCount(batchView) > 0;
}

bool AppController::canClearLog() const
{
    return true;
}

bool AppController::canConfigMovie() const
{
    return !isSessionRunning() && selectedRowCount(batchView) == 1;
}

bool AppController::canRemoveMovies() const
{
    return !isSessionRunning() && selectedRowCount(batchView) > 0;
}

bool AppController::canStartSession() const
{
    return !isSessionRunning() && rowCount(batchView) > 0;
}

bool AppController::canStopSession() const
{
    return isSessionRunning();
}

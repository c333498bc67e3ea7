// The controller's encode session: starting the worker on the batch's jobs,
// and stopping it.
#include "app/AppController.h"

#include "app/AppPrefs.h"
#include "app/BatchView.h"
#include "app/LogView.h"
#include "engine/TranscodeThread.h"
#include "import/Importers.h"
#include "util/FaultPoints.h"

#include <wx/choice.h>

namespace {

// With the toolkit's thread error code.
const char *const kSessionStartFailed = "Couldn't start the encode session (%d).\n";

// Creates and runs the joinable worker; when it cannot be created, the
// thread object is gone and the toolkit's error is returned. Running a thread
// just created, which waits before its entry, only lets it go on: the toolkit
// fails that for a thread already started alone.
wxThreadError startWorker(wxThread *thread)
{
    const wxThreadError created =
        faults::hit(AppController::kFaultThreadCreate) ? wxTHREAD_NO_RESOURCE : thread->Create();
    if (created != wxTHREAD_NO_ERROR) {
        delete thread;
        return created;
    }
    thread->Run();
    return wxTHREAD_NO_ERROR;
}

}  // namespace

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

    session.importer = importerCodeAt(importerChoice ? importerChoice->GetSelection() : 0);
    session.stop = false;
    session.jobs.clear();
    collectJobs(session.jobs);

    transcodeThread = new TranscodeThread(this, &session);
    const wxThreadError error = startWorker(transcodeThread);
    if (error != wxTHREAD_NO_ERROR) {
        transcodeThread = nullptr;
        logError(wxString::Format(kSessionStartFailed, static_cast<int>(error)), true);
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

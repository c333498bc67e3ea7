// The controller's encode session: starting the worker on the batch's jobs,
// and stopping it.
#include "app/AppController.h"

#include "app/AppPrefs.h"
#include "app/BatchView.h"
#include "app/LogView.h"
#include "engine/TranscodeThread.h"
#include "util/FaultPoints.h"

#include <wx/choice.h>

#include <pthread.h>

namespace {

// With the toolkit's thread error code.
const char *const kSessionStartFailed = "Couldn't start the encode session (%d).\n";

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
    const wxThreadError ran = faults::hit(AppController::kFaultThreadRun) ? wxTHREAD_MISC_ERROR : thread->Run();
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

    session.importer = (!importerChoice || importerChoice->GetSelection() == 0) ? TranscodeThread::kImporterAVFoundation
                                                                                : TranscodeThread::kImporterQuickTime;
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

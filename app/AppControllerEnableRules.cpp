// When each command of the menus and the toolbar is enabled. "No session"
// means isSessionRunning() is false.
#include "app/AppController.h"

#include "app/BatchView.h"

namespace {

// Without a batch view stored yet, the batch counts as empty, so Clear Batch and Start Session
// stay disabled.
int rowCount(const BatchView *batchView)
{
    return batchView ? batchView->GetItemCount() : 0;
}

int selectedRowCount(const BatchView *batchView)
{
    return batchView ? batchView->GetSelectedItemsCount() : 0;
}

}  // namespace

bool AppController::canOpenBatch() const
{
    return !isSessionRunning();
}

bool AppController::canSaveBatch() const
{
    // Save Batch needs a path already held by the batch list; with an empty path only Save As is
    // enabled.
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
    // Clearing the log touches no batch data, so it is enabled even during a session.
    return true;
}

bool AppController::canConfigMovie() const
{
    // Exactly one selected row is required, though configMovie itself opens the first selected
    // job.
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

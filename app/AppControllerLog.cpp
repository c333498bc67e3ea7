// The controller's log routing: where the session's log lines land and
// whether the "Log" page comes to the front for them; and the Clear Log
// command.
#include "app/AppController.h"

#include "app/LogView.h"

#include <wx/notebook.h>

namespace {

const size_t batchPage = 0;
const size_t logPage = 1;

void selectPage(wxNotebook *notebook, size_t page)
{
    if (notebook)
        notebook->SetSelection(page);
}

}  // namespace

void AppController::showBatchPage()
{
    selectPage(notebook, batchPage);
}

void AppController::showLogPage()
{
    selectPage(notebook, logPage);
}

void AppController::logError(const wxString &message, bool show)
{
    if (show)
        showLogPage();
    if (logView)
        logView->logError(message);
}

void AppController::logInfo(const wxString &message, bool show)
{
    if (show)
        showLogPage();
    if (logView)
        logView->logInfo(message);
}

void AppController::logWarning(const wxString &message, bool show)
{
    if (show)
        showLogPage();
    if (logView)
        logView->logWarning(message);
}

void AppController::logNote(const wxString &message, bool show)
{
    if (show)
        showLogPage();
    if (logView)
        logView->logNote(message);
}

void AppController::clearLog()
{
    if (logView)
        logView->clear();
}

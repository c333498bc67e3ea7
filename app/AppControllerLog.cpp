// The controller's log routing: where the session's log lines land and
// whether the "Log" page comes to the front for them; and the Clear Log
// command.
#include "app/AppController.h"

#include "app/LogView.h"

#include <wx/notebook.h>

namespace {

const size_t kBatchPage = 0;
const size_t kLogPage = 1;

void selectPage(wxNotebook *notebook, size_t page)
{
    if (notebook)
        notebook->SetSelection(page);
}

// With show set, the "Log" page comes to the front first; a controller
// without a log view drops the line.
void logTo(AppController &controller, void (LogView::*append)(const wxString &), const wxString &message, bool show)
{
    if (show)
        controller.showLogPage();
    if (controller.logView)
        (controller.logView->*append)(message);
}

}  // namespace

void AppController::showBatchPage()
{
    selectPage(notebook, kBatchPage);
}

void AppController::showLogPage()
{
    selectPage(notebook, kLogPage);
}

void AppController::logError(const wxString &message, bool show)
{
    logTo(*this, &LogView::logError, message, show);
}

void AppController::logInfo(const wxString &message, bool show)
{
    logTo(*this, &LogView::logInfo, message, show);
}

void AppController::logWarning(const wxString &message, bool show)
{
    logTo(*this, &LogView::logWarning, message, show);
}

void AppController::logNote(const wxString &message, bool show)
{
    logTo(*this, &LogView::logNote, message, show);
}

void AppController::clearLog()
{
    if (logView)
        logView->clear();
}

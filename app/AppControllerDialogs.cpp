// The controller's commands that open a dialog over the main window: the
// preferences, the About box and the options of the selected movie.
#include "app/AppController.h"

#include "app/AboutDlg.h"
#include "app/BatchView.h"
#include "app/DialogScaffold.h"
#include "app/MovieConfigDlg.h"
#include "app/PrefsDlg.h"

#include <wx/app.h>
#include <wx/intl.h>

namespace {

wxWindow *topWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

}  // namespace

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

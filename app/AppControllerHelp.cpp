// The controller's commands of the Help menu that leave the program: the
// manual in the desktop's viewer and the maker's web site in the browser.
#include "app/AppController.h"

#include "app/AboutDlg.h"
#include "app/LogView.h"
#include "platform/appkit/CocoaHelpers.h"
#include "platform/appkit/Workspace.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace {

const char *const kManualFileName = "TolvEncoderManual.pdf";
const char *const kManualOpenFailed = "Couldn't open the Manual. Maybe you don't have Adobe's PDF reader installed?";

// Whether the window is still open: not gone, and not closed and waiting to
// be deleted at the next idle time.
bool isOpen(const wxWeakRef<LogView> &window)
{
    if (!window)
        return false;
    wxWindow *top = wxGetTopLevelParent(window.get());
    return top && !wxTheApp->IsScheduledForDestruction(top);
}

}  // namespace

void AppController::openManual()
{
    const wxString manual = wxFileName(getResourcesDirectory(), kManualFileName).GetFullPath();
    // The desktop's opener may hand a missing file to a viewer and report
    // success; only an existing manual can open.
    if (!wxFileName::FileExists(manual)) {
        logError(kManualOpenFailed, true);
        return;
    }
    // The opener's answer comes once it has ended, perhaps after the window
    // has been closed: then there is no one to tell.
    const wxWeakRef<LogView> openedFrom(logView);
    appkit::openFile(manual, [this, openedFrom](bool opened) {
        if (!opened && isOpen(openedFrom))
            logError(kManualOpenFailed, true);
    });
}

void AppController::visitWebsite()
{
    wxLaunchDefaultBrowser(AboutDlg::kMakerWebAddress);
}

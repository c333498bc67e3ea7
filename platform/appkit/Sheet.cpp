#include "platform/appkit/Sheet.h"

#include <wx/app.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <utility>

namespace appkit {

wxWindow *mainWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

void beginSheet(wxWindow *window, std::function<void(wxWindow *parent)> show)
{
    if (!wxTheApp)
        return;
    // The application outlives every window, so it carries the call.
    wxWeakRef<wxWindow> parent(window);
    wxTheApp->CallAfter([parent, show = std::move(show)] { show(parent.get()); });
}

}  // namespace appkit

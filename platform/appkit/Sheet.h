// Sheets without sheets: GTK has no window-attached dialogs, so a "sheet" is
// a modal dialog over the main window, shown from the event loop right after
// the call that begins it has returned.
#pragma once

#include <functional>

class wxWindow;

namespace appkit {

// The application's main window, the one every sheet attaches to.
wxWindow *mainWindow();

// Returns at once; `show` runs later on the GUI thread with the window, or
// with null when the window has been destroyed meanwhile.
void beginSheet(wxWindow *window, std::function<void(wxWindow *parent)> show);

}  // namespace appkit

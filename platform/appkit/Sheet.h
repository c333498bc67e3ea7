// Sheets without sheets: GTK has no window-attached dialogs, so a "sheet" is
// a modal dialog over the main window, shown from the event loop right after
// the call that begins it has returned.
#pragma once

#include "platform/appkit/AppKitTypes.h"

#include <functional>
#include <memory>
#include <utility>

class wxWindow;

namespace appkit {

// The application's main window, the one every sheet attaches to.
wxWindow *mainWindow();

// Returns at once; `show` runs later on the GUI thread with the window, or
// with null when the window has been destroyed meanwhile.
void beginSheet(wxWindow *window, std::function<void(wxWindow *parent)> show);

// Begins the sheet of a panel or an alert: its modal loop `run` runs later
// over the window, and `handler` (which may be empty) takes the response. The
// pending sheet keeps the object alive, as a shown sheet would.
template <typename Modal>
void beginSheetOf(std::shared_ptr<Modal> modal, ModalResponse (Modal::*run)(wxWindow *), wxWindow *window,
                  std::function<void(ModalResponse)> handler)
{
    beginSheet(window, [modal = std::move(modal), run, handler = std::move(handler)](wxWindow *parent) {
        const ModalResponse response = (modal.get()->*run)(parent);
        if (handler)
            handler(response);
    });
}

}  // namespace appkit

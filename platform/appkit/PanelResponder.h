// A test hook for the panels and the alert. While a responder is set, a panel
// or alert asks it instead of showing a dialog: the responder sees everything
// the application asked for (kind, message, settings, the window it attaches
// to) and answers as the user would. The answer arrives exactly as a dialog's
// would: later, on the GUI thread, through the completion handler.
//
//   appkit::setPanelResponder([](const appkit::PanelSettings &asked) {
//       return appkit::PanelAnswer{appkit::kFileHandlingPanelOKButton, {"/movies/a.mov"}};
//   });
//   controller.addMovies();
//   pumpEvents();                          // the completion runs here
//   appkit::setPanelResponder(nullptr);    // dialogs again
#pragma once

#include "platform/appkit/AppKitTypes.h"

#include <wx/string.h>

#include <functional>
#include <vector>

class wxWindow;

namespace appkit {

enum class PanelKind { Open, Save };

// A panel's settings as they stand when it is shown.
struct PanelSettings {
    PanelKind kind = PanelKind::Open;
    wxString message;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    bool canCreateDirectories = false;
    std::vector<wxString> allowedFileTypes;  // extensions without the dot; empty: any file
    bool extensionHidden = false;
    bool canSelectHiddenExtension = false;
    wxString directory;          // where the panel opens; empty: the toolkit's choice
    wxWindow *window = nullptr;  // the window the panel is shown on
};

// The user's answer: the response and, after OK, the chosen paths in the
// panel's order (one for a save panel). An OK without a path counts as
// Cancel. A save panel's path gets its extension as a typed name would.
struct PanelAnswer {
    ModalResponse response = kFileHandlingPanelCancelButton;
    std::vector<wxString> paths;
};

struct AlertSettings {
    wxString messageText;
    wxString informativeText;
    AlertStyle style = AlertStyle::Warning;
    std::vector<wxString> buttons;
    wxWindow *window = nullptr;
};

using PanelResponder = std::function<PanelAnswer(const PanelSettings &)>;
using AlertResponder = std::function<ModalResponse(const AlertSettings &)>;

// Null puts the dialogs back.
void setPanelResponder(PanelResponder responder);
void setAlertResponder(AlertResponder responder);

const PanelResponder &panelResponder();
const AlertResponder &alertResponder();

}  // namespace appkit

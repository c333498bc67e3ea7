// The toolkit's dialogs behind the panels: a folder chooser, or a file chooser
// to open or to save, set up from a panel's settings.
#pragma once

#include "platform/appkit/PanelResponder.h"

namespace appkit {

// Shows the dialog modally over settings.window and returns the response;
// after OK, `paths` holds the chosen paths as the dialog gave them.
ModalResponse runPanelDialog(const PanelSettings &settings, std::vector<wxString> &paths);

// A save panel's name without one of the allowed extensions gets the first.
wxString withAllowedExtension(const wxString &path, const std::vector<wxString> &types);

// The file that a name typed into the save dialog stands for, in `path`.
// When the added extension names an existing file, which the dialog did not
// ask about, the user is asked whether to replace it; false when they keep it.
bool confirmSaveName(wxWindow *parent, const wxString &typed, const std::vector<wxString> &types, wxString &path);

}  // namespace appkit

// The user's arrangement of a toolbar: a modal list of the allowed items in
// which the user ticks the items to show and puts them in order. Spaces and
// separators can be shown more than once, so one more of each is offered
// while the toolbar has room for more.
#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

class wxWindow;

namespace appkit {

class Toolbar;

extern const char *const kCustomizeToolbarTitle;

// The chosen identifiers in order, or nothing when the user cancelled. A null
// parent puts the dialog over the application's top window.
std::optional<std::vector<wxString>> chooseToolbarItems(wxWindow *parent, Toolbar &toolbar);

}  // namespace appkit

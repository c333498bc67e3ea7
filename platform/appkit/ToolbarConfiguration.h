// Where a toolbar's arrangement is kept between runs: a configuration file of
// its own in the user's configuration folder, one group per toolbar
// identifier, holding the item identifiers in order and the display mode.
#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

namespace appkit {

struct SavedToolbarConfiguration {
    std::vector<wxString> itemIdentifiers;
    int displayMode = 0;
};

// The file, e.g. ~/.TolvEncoder-toolbars for the application "TolvEncoder".
wxString toolbarConfigurationFile();

// Nothing when no arrangement was saved for the identifier.
std::optional<SavedToolbarConfiguration> loadToolbarConfiguration(const wxString &toolbarIdentifier);
void saveToolbarConfiguration(const wxString &toolbarIdentifier, const SavedToolbarConfiguration &configuration);

}  // namespace appkit

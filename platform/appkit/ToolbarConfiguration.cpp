#include "platform/appkit/ToolbarConfiguration.h"

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/tokenzr.h>

namespace appkit {

namespace {

const char *const kItemIdentifiersKey = "ItemIdentifiers";
const char *const kDisplayModeKey = "DisplayMode";
const char kIdentifierSeparator = ',';

wxFileConfig openConfiguration()
{
    return wxFileConfig(wxEmptyString, wxEmptyString, toolbarConfigurationFile(), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
}

wxString groupOf(const wxString &toolbarIdentifier)
{
    return "/" + toolbarIdentifier;
}

}  // namespace

wxString toolbarConfigurationFile()
{
    const wxString application = wxTheApp ? wxTheApp->GetAppName() : wxString("application");
    return wxFileConfig::GetLocalFileName(application + "-toolbars");
}

std::optional<SavedToolbarConfiguration> loadToolbarConfiguration(const wxString &toolbarIdentifier)
{
    wxFileConfig config = openConfiguration();
    config.SetPath(groupOf(toolbarIdentifier));
    wxString identifiers;
    if (!config.Read(kItemIdentifiersKey, &identifiers))
        return std::nullopt;
    SavedToolbarConfiguration saved;
    wxStringTokenizer tokens(identifiers, wxString(kIdentifierSeparator), wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        saved.itemIdentifiers.push_back(tokens.GetNextToken());
    saved.displayMode = config.ReadLong(kDisplayModeKey, 0);
    return saved;
}

void saveToolbarConfiguration(const wxString &toolbarIdentifier, const SavedToolbarConfiguration &configuration)
{
    wxFileConfig config = openConfiguration();
    config.SetPath(groupOf(toolbarIdentifier));
    wxString identifiers;
    for (const wxString &identifier : configuration.itemIdentifiers) {
        if (!identifiers.empty())
            identifiers += kIdentifierSeparator;
        identifiers += identifier;
    }
    config.Write(kItemIdentifiersKey, identifiers);
    config.Write(kDisplayModeKey, static_cast<long>(configuration.displayMode));
    config.Flush();
}

}  // namespace appkit

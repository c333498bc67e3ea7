#include "platform/appkit/ToolbarConfiguration.h"

#include "platform/appkit/ConfigurationFile.h"
#include "platform/appkit/ToolkitComplaints.h"
#include "util/FileReplacement.h"
#include "util/FileSystemPath.h"

#include <wx/app.h>
#include <wx/tokenzr.h>

#include <string>

namespace appkit {

namespace {

const char *const kItemIdentifiersKey = "ItemIdentifiers";
const char *const kDisplayModeKey = "DisplayMode";
const char kIdentifierSeparator = ',';
// Far more than the arrangement of any toolbar takes: a larger file is none
// that a toolbar wrote, and holds no arrangement.
constexpr off_t kLargestFile = 64 * 1024;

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

// Read as the preferences are: only from a regular file of a bounded size,
// lines that do not read passed over, nothing shown to the user.
std::optional<SavedToolbarConfiguration> loadToolbarConfiguration(const wxString &toolbarIdentifier)
{
    ToolkitComplaints quiet;
    const ConfigurationReading reading = readConfigurationFile(toFileSystem(toolbarConfigurationFile()), kLargestFile);
    if (!reading.config)
        return std::nullopt;
    wxFileConfig &config = *reading.config;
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

// The other toolbars' arrangements in the file are kept. A file that can't be
// taken as a toolbar's (far too large, or with lines the toolkit complains of)
// is replaced by this arrangement alone; a path that holds something other
// than a regular file, or a link to one, is left alone.
void saveToolbarConfiguration(const wxString &toolbarIdentifier, const SavedToolbarConfiguration &configuration)
{
    std::string target;
    if (!configurationFileToWrite(toFileSystem(toolbarConfigurationFile()), target))
        return;
    ToolkitComplaints quiet;
    ConfigurationReading reading = readConfigurationFile(target, kLargestFile);
    std::unique_ptr<wxFileConfig> config =
        reading.config && reading.clean ? std::move(reading.config) : emptyConfiguration();
    config->SetPath(groupOf(toolbarIdentifier));
    wxString identifiers;
    for (const wxString &identifier : configuration.itemIdentifiers) {
        if (!identifiers.empty())
            identifiers += kIdentifierSeparator;
        identifiers += identifier;
    }
    config->Write(kItemIdentifiersKey, identifiers);
    config->Write(kDisplayModeKey, static_cast<long>(configuration.displayMode));
    std::string text;
    if (configurationText(*config, text) && !quiet.any())
        replaceFile(target, text);
}

}  // namespace appkit

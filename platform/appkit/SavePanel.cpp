#include "platform/appkit/SavePanel.h"

#include "platform/appkit/PanelDialog.h"
#include "platform/appkit/Sheet.h"

#include <wx/filename.h>

#include <map>
#include <utility>

namespace appkit {

namespace {

// The folder that each kind of panel was last left in with OK, for the rest
// of the run; GUI thread only.
std::map<wxString, wxString> &lastFolders()
{
    static std::map<wxString, wxString> folders;
    return folders;
}

// Panels of one kind ask for the same sort of thing: the same class, the
// same choices and file types.
wxString kindOf(const PanelSettings &settings)
{
    wxString kind = settings.kind == PanelKind::Save ? "save" : "open";
    kind << (settings.canChooseFiles ? " files" : "") << (settings.canChooseDirectories ? " folders" : "")
         << (settings.allowsMultipleSelection ? " several" : "")
         << (settings.canCreateDirectories ? " new folders" : "");
    for (const wxString &type : settings.allowedFileTypes)
        kind << " ." << type;
    return kind;
}

}  // namespace

void SavePanel::forgetFolders()
{
    lastFolders().clear();
}

std::shared_ptr<SavePanel> SavePanel::savePanel()
{
    return std::shared_ptr<SavePanel>(new SavePanel(PanelKind::Save));
}

SavePanel::SavePanel(PanelKind kind)
{
    panelSettings.kind = kind;
    // A save panel lets the user make a folder for the new file.
    panelSettings.canCreateDirectories = kind == PanelKind::Save;
}

SavePanel::~SavePanel() = default;

void SavePanel::setMessage(const wxString &message)
{
    panelSettings.message = message;
}

void SavePanel::setCanCreateDirectories(bool flag)
{
    panelSettings.canCreateDirectories = flag;
}

void SavePanel::setAllowedFileTypes(const std::vector<wxString> &types)
{
    panelSettings.allowedFileTypes = types;
}

void SavePanel::setExtensionHidden(bool flag)
{
    panelSettings.extensionHidden = flag;
}

void SavePanel::setCanSelectHiddenExtension(bool flag)
{
    panelSettings.canSelectHiddenExtension = flag;
}

void SavePanel::setDirectory(const wxString &path)
{
    panelSettings.directory = path;
}

void SavePanel::beginSheetModalForWindow(wxWindow *window, CompletionHandler handler)
{
    beginSheetOf(shared_from_this(), &SavePanel::runModal, window, std::move(handler));
}

ModalResponse SavePanel::runModal(wxWindow *parent)
{
    panelSettings.window = parent;
    const wxString kind = kindOf(panelSettings);
    // A panel opens where the user last chose something in one of its kind,
    // unless it was told where.
    if (panelSettings.directory.empty()) {
        const auto last = lastFolders().find(kind);
        if (last != lastFolders().end())
            panelSettings.directory = last->second;
    }
    chosenUrls.clear();
    std::vector<wxString> paths;
    ModalResponse result;
    if (const PanelResponder &responder = panelResponder()) {
        PanelAnswer answer = responder(panelSettings);
        result = answer.response;
        paths = std::move(answer.paths);
        if (panelSettings.kind == PanelKind::Save && result == kFileHandlingPanelOKButton && !paths.empty())
            paths.front() = withAllowedExtension(paths.front(), panelSettings.allowedFileTypes);
    } else {
        result = runPanelDialog(panelSettings, paths);
    }
    if (result != kFileHandlingPanelOKButton)
        return result;
    if (paths.empty())
        return kFileHandlingPanelCancelButton;
    if (panelSettings.kind == PanelKind::Save || !panelSettings.allowsMultipleSelection)
        paths.resize(1);
    chosenUrls = std::move(paths);
    lastFolders()[kind] = wxFileName(chosenUrls.front()).GetPath();
    return result;
}

wxString SavePanel::URL() const
{
    return chosenUrls.empty() ? wxString() : chosenUrls.front();
}

void SavePanel::orderOut() {}

}  // namespace appkit

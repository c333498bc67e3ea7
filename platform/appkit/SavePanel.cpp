#include "platform/appkit/SavePanel.h"

#include "platform/appkit/PanelDialog.h"
#include "platform/appkit/Sheet.h"

#include <utility>

namespace appkit {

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
    // The pending sheet keeps the panel alive, as a shown sheet would.
    std::shared_ptr<SavePanel> self = shared_from_this();
    beginSheet(window, [self, handler = std::move(handler)](wxWindow *parent) {
        const ModalResponse result = self->runModal(parent);
        if (handler)
            handler(result);
    });
}

ModalResponse SavePanel::runModal(wxWindow *parent)
{
    panelSettings.window = parent;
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
    return result;
}

wxString SavePanel::URL() const
{
    return chosenUrls.empty() ? wxString() : chosenUrls.front();
}

void SavePanel::orderOut() {}

}  // namespace appkit

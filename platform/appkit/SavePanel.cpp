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
    settings_.kind = kind;
    // A save panel lets the user make a folder for the new file.
    settings_.canCreateDirectories = kind == PanelKind::Save;
}

SavePanel::~SavePanel() = default;

void SavePanel::setMessage(const wxString &message)
{
    settings_.message = message;
}

void SavePanel::setCanCreateDirectories(bool flag)
{
    settings_.canCreateDirectories = flag;
}

void SavePanel::setAllowedFileTypes(const std::vector<wxString> &types)
{
    settings_.allowedFileTypes = types;
}

void SavePanel::setExtensionHidden(bool flag)
{
    settings_.extensionHidden = flag;
}

void SavePanel::setCanSelectHiddenExtension(bool flag)
{
    settings_.canSelectHiddenExtension = flag;
}

void SavePanel::setDirectory(const wxString &path)
{
    settings_.directory = path;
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
    settings_.window = parent;
    urls_.clear();
    std::vector<wxString> paths;
    ModalResponse result;
    if (const PanelResponder &responder = panelResponder()) {
        PanelAnswer answer = responder(settings_);
        result = answer.response;
        paths = std::move(answer.paths);
        if (settings_.kind == PanelKind::Save && result == kFileHandlingPanelOKButton &&
            !paths.empty())
            paths.front() = withAllowedExtension(paths.front(), settings_.allowedFileTypes);
    } else {
        result = runPanelDialog(settings_, paths);
    }
    if (result != kFileHandlingPanelOKButton)
        return result;
    if (paths.empty())
        return kFileHandlingPanelCancelButton;
    if (settings_.kind == PanelKind::Save || !settings_.allowsMultipleSelection)
        paths.resize(1);
    urls_ = std::move(paths);
    return result;
}

wxString SavePanel::URL() const
{
    return urls_.empty() ? wxString() : urls_.front();
}

void SavePanel::orderOut() {}

}  // namespace appkit

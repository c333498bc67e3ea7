// The panel in which the user names a file to write. Shown as a sheet on a
// window: beginSheetModalForWindow returns at once, and the completion handler
// runs later on the GUI thread with the response; after OK, URL() is the
// chosen path. On GTK the message is the dialog's title, and the extension
// settings have no control of their own: a name typed without an allowed
// extension gets the first one.
#pragma once

#include "platform/appkit/AppKitTypes.h"
#include "platform/appkit/PanelResponder.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

class wxWindow;

namespace appkit {

class SavePanel : public std::enable_shared_from_this<SavePanel> {
public:
    using CompletionHandler = std::function<void(ModalResponse result)>;

    static std::shared_ptr<SavePanel> savePanel();
    virtual ~SavePanel();
    SavePanel(const SavePanel &) = delete;
    SavePanel &operator=(const SavePanel &) = delete;

    void setMessage(const wxString &message);
    void setCanCreateDirectories(bool flag);
    void setAllowedFileTypes(const std::vector<wxString> &types);
    void setExtensionHidden(bool flag);
    void setCanSelectHiddenExtension(bool flag);
    void setDirectory(const wxString &path);

    void beginSheetModalForWindow(wxWindow *window, CompletionHandler handler);

    // The chosen file after OK; empty before.
    wxString URL() const;
    // The dialog is gone by the time a completion handler runs; kept so that
    // handlers read as they would with a sheet that stays until ordered out.
    void orderOut();

    const PanelSettings &settings() const { return panelSettings; }

    // Panels open where the user last chose something with OK in a panel of
    // the same kind (the folder that holds the choice), for the rest of the
    // run; nothing is kept on disk. This forgets those folders, as if the
    // program had just started.
    static void forgetFolders();

protected:
    explicit SavePanel(PanelKind kind);

    PanelSettings panelSettings;
    std::vector<wxString> chosenUrls;

private:
    ModalResponse runModal(wxWindow *parent);
};

}  // namespace appkit

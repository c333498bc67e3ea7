// A message to the user with a bold message text and an informative text
// below it, shown as a sheet on a window: beginSheetModalForWindow returns at
// once and the completion handler runs on the GUI thread once it is
// dismissed. On GTK it is a message dialog with the style's icon; only the
// first button is offered (as the OK button), and its response is
// kAlertFirstButtonReturn.
#pragma once

#include "platform/appkit/AppKitTypes.h"
#include "platform/appkit/PanelResponder.h"

#include <wx/string.h>

#include <functional>
#include <memory>

class wxWindow;

namespace appkit {

class Alert : public std::enable_shared_from_this<Alert> {
public:
    using CompletionHandler = std::function<void(ModalResponse returnCode)>;

    static std::shared_ptr<Alert> alert();
    Alert(const Alert &) = delete;
    Alert &operator=(const Alert &) = delete;

    void addButtonWithTitle(const wxString &title);
    void setMessageText(const wxString &text);
    void setInformativeText(const wxString &text);
    void setAlertStyle(AlertStyle style);

    void beginSheetModalForWindow(wxWindow *window, CompletionHandler handler);

    const AlertSettings &settings() const { return alertSettings; }

private:
    Alert() = default;
    ModalResponse runModal(wxWindow *parent);

    AlertSettings alertSettings;
};

}  // namespace appkit

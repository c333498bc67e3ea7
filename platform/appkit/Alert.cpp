/*
 * Collects an alert's texts, style and buttons in alertSettings, then shows them through a sheet
 * or through runModal. runModal hands the settings to an installed responder first; otherwise it
 * shows a message dialog with a single OK button.
 */
#include "platform/appkit/Alert.h"

#include "platform/appkit/Sheet.h"

#include <wx/msgdlg.h>

#include <utility>

namespace appkit {

namespace {

const char *const kAlertCaption = "Tolv Encoder";

// Warning, and any value outside the enum, falls through to the warning icon.
long iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Informational: return wxICON_INFORMATION;
    case AlertStyle::Critical: return wxICON_ERROR;
    case AlertStyle::Warning: break;
    }
    return wxICON_WARNING;
}

}  // namespace

std::shared_ptr<Alert> Alert::alert()
{
    return std::shared_ptr<Alert>(new Alert);
}

void Alert::addButtonWithTitle(const wxString &title)
{
    alertSettings.buttons.push_back(title);
}

void Alert::setMessageText(const wxString &text)
{
    alertSettings.messageText = text;
}

void Alert::setInformativeText(const wxString &text)
{
    alertSettings.informativeText = text;
}

void Alert::setAlertStyle(AlertStyle style)
{
    alertSettings.style = style;
}

void Alert::beginSheetModalForWindow(wxWindow *window, CompletionHandler handler)
{
    // shared_from_this needs the Alert to be owned by a shared pointer already, which alert()
    // ensures.
    beginSheetOf(shared_from_this(), &Alert::runModal, window, std::move(handler));
}

ModalResponse Alert::runModal(wxWindow *parent)
{
    alertSettings.window = parent;
    if (const AlertResponder &responder = alertResponder())
        return responder(alertSettings);
    wxMessageDialog dialog(parent, alertSettings.messageText, kAlertCaption, wxOK | iconFor(alertSettings.style));
    dialog.SetExtendedMessage(alertSettings.informativeText);
    // Only the first title is used, as the OK label; the dialog has one button, so this path
    // always answers with the first button.
    if (!alertSettings.buttons.empty())
        dialog.SetOKLabel(alertSettings.buttons.front());
    dialog.ShowModal();
    return kAlertFirstButtonReturn;
}

}  // namespace appkit

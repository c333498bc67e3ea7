#include "platform/appkit/Alert.h"

#include "platform/appkit/Sheet.h"

#include <wx/msgdlg.h>

#include <utility>

namespace appkit {

namespace {

const char *const alertCaption = "Tolv Encoder";

long iconFor(AlertStyle style)
{
    switch (style) {
    case AlertStyle::Informational:
        return wxICON_INFORMATION;
    case AlertStyle::Critical:
        return wxICON_ERROR;
    case AlertStyle::Warning:
        break;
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
    settings_.buttons.push_back(title);
}

void Alert::setMessageText(const wxString &text)
{
    settings_.messageText = text;
}

void Alert::setInformativeText(const wxString &text)
{
    settings_.informativeText = text;
}

void Alert::setAlertStyle(AlertStyle style)
{
    settings_.style = style;
}

void Alert::beginSheetModalForWindow(wxWindow *window, CompletionHandler handler)
{
    std::shared_ptr<Alert> self = shared_from_this();
    beginSheet(window, [self, handler = std::move(handler)](wxWindow *parent) {
        const ModalResponse returnCode = self->runModal(parent);
        if (handler)
            handler(returnCode);
    });
}

ModalResponse Alert::runModal(wxWindow *parent)
{
    settings_.window = parent;
    if (const AlertResponder &responder = alertResponder())
        return responder(settings_);
    wxMessageDialog dialog(parent, settings_.messageText, alertCaption,
                           wxOK | iconFor(settings_.style));
    dialog.SetExtendedMessage(settings_.informativeText);
    if (!settings_.buttons.empty())
        dialog.SetOKLabel(settings_.buttons.front());
    dialog.ShowModal();
    return kAlertFirstButtonReturn;
}

}  // namespace appkit

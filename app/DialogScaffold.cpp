/*
 * Builds the program's dialogs in one order: create with events kept inside, let the caller fill
 * it, fit it to its sizer and centre it. Helpers around this make standard controls, place the
 * initial focus and give Escape and OK their endings.
 */
#include "app/DialogScaffold.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

bool createDialog(wxDialog &dialog, wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos,
                  const wxSize &size, long style, const std::function<void()> &buildControls)
{
    // Command events from the dialog's controls stop at the dialog instead of reaching the parent
    // window.
    dialog.SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    dialog.Create(parent, id, caption, pos, size, style, "dialog");
    buildControls();
    // Without a sizer the dialog keeps the size passed.
    if (wxSizer *sizer = dialog.GetSizer())
        sizer->SetSizeHints(&dialog);
    dialog.Centre(wxBOTH);
    return true;
}

wxButton *makeDefaultButton(wxWindow *parent, wxWindowID id, const wxString &label)
{
    auto *button = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0);
    button->SetDefault();
    return button;
}

wxStaticText *makeCentredText(wxWindow *parent, const wxString &text)
{
    return new wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE);
}

wxHyperlinkCtrl *makeLink(wxWindow *parent, wxWindowID id, const wxString &label, const wxString &address)
{
    return new wxHyperlinkCtrl(parent, id, wxGetTranslation(label), address, wxDefaultPosition, wxDefaultSize,
                               wxHL_CONTEXTMENU | wxHL_ALIGN_CENTRE | wxBORDER_NONE);
}

void focusDefaultButton(wxDialog &dialog, wxWindowID buttonId)
{
    // An id that names no window, or names one that is not a button, changes nothing.
    if (auto *button = dynamic_cast<wxButton *>(dialog.FindWindow(buttonId))) {
        button->SetFocus();
        button->SetDefault();
    }
}

void endModalWithOk(wxDialog &dialog, wxCommandEvent &event)
{
    dialog.EndModal(wxID_OK);
    // Skip lets other handlers of the same event still run after the modal loop is told to end.
    event.Skip();
}

void closeOnEscape(wxDialog *dialog)
{
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent &event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            dialog->Close();
        else
            event.Skip();
    });
}

void pressOnEscape(wxDialog *dialog, wxWindowID buttonId)
{
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog, buttonId](wxKeyEvent &event) {
        // The button is looked up at each key press; when it is gone, Escape passes on like any
        // other key.
        wxWindow *button = dialog->FindWindow(buttonId);
        if (event.GetKeyCode() != WXK_ESCAPE || event.HasAnyModifiers() || !button) {
            event.Skip();
            return;
        }
        // A synthetic click processed by the button itself, so its handlers run as they do for a
        // mouse click.
        wxCommandEvent press(wxEVT_BUTTON, buttonId);
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
    });
}

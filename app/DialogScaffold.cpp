#include "app/DialogScaffold.h"

#include <wx/button.h>
#include <wx/sizer.h>

bool createDialog(wxDialog &dialog, wxWindow *parent, wxWindowID id, const wxString &caption,
                  const wxPoint &pos, const wxSize &size, long style,
                  const std::function<void()> &buildControls)
{
    dialog.SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    dialog.Create(parent, id, caption, pos, size, style, "dialog");
    buildControls();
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

void focusDefaultButton(wxDialog &dialog, wxWindowID buttonId)
{
    if (auto *button = dynamic_cast<wxButton *>(dialog.FindWindow(buttonId))) {
        button->SetFocus();
        button->SetDefault();
    }
}

void endModalWithOk(wxDialog &dialog, wxCommandEvent &event)
{
    dialog.EndModal(wxID_OK);
    event.Skip();
}

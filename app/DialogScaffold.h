// What the program's dialogs share: how each comes into being, its default
// button, the keys and the OK that end it, and how the program opens one.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <utility>

class wxButton;
class wxHyperlinkCtrl;
class wxStaticText;

// Creates the toolkit's dialog with the window name "dialog" and its
// controls' events kept inside it, lets buildControls fill it, then sizes it
// to what its sizer asks (the size passed is only where it starts) and
// centres it. Always true.
bool createDialog(wxDialog &dialog, wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos,
                  const wxSize &size, long style, const std::function<void()> &buildControls);

// A button that is its dialog's default from the start.
wxButton *makeDefaultButton(wxWindow *parent, wxWindowID id, const wxString &label);

// A text of one or more lines, each centred.
wxStaticText *makeCentredText(wxWindow *parent, const wxString &text);

// A link that opens the address in the default browser, in the toolkit's
// default style; its label passes through the translation lookup.
wxHyperlinkCtrl *makeLink(wxWindow *parent, wxWindowID id, const wxString &label, const wxString &address);

// As the dialog opens: the button gets the keyboard focus and is the default.
void focusDefaultButton(wxDialog &dialog, wxWindowID buttonId);

// Ends the modal dialog with wxID_OK and lets the event go on.
void endModalWithOk(wxDialog &dialog, wxCommandEvent &event);

// Escape closes the dialog exactly as its close box does (a close request),
// also for a dialog that has no Cancel button for the toolkit to press.
void closeOnEscape(wxDialog *dialog);

// Escape presses the button, for a dialog that one button ends and that has
// no Cancel button for the toolkit to press.
void pressOnEscape(wxDialog *dialog, wxWindowID buttonId);

// Opens a dialog of the program as every caller does: over the parent, with
// id 10000, a starting size of 400 x 300 and a caption bar with a close box;
// modal, its result unused, and destroyed afterwards. The dialog writes what
// it changes itself. Arguments that the dialog takes before its parent come
// last.
template <class Dialog, class... Leading>
void showDialogOnce(wxWindow *parent, const wxString &caption, Leading &&...leading)
{
    const wxWindowID kDialogId = 10000;
    const wxSize kStartingSize(400, 300);
    const long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;
    auto *dialog = new Dialog(std::forward<Leading>(leading)..., parent, kDialogId, caption, wxDefaultPosition,
                              kStartingSize, kDialogStyle);
    dialog->ShowModal();
    dialog->Destroy();
}

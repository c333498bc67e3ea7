/*
 * Escape without modifiers requests the dialog's close; every other key press goes on unhandled.
 */
#include "app/DialogKeys.h"

#include <wx/dialog.h>

void closeOnEscape(wxDialog *dialog)
{
    dialog->Bind(wxEVT_CHAR_HOOK, [dialog](wxKeyEvent &event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            dialog->Close();
        else
            event.Skip();
    });
}

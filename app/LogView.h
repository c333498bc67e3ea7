// The session log: a read-only rich text to which the application appends
// messages, each in the colour of its level. The text control is the only
// store of the log.
#pragma once

#include <wx/colour.h>
#include <wx/window.h>

class wxTextCtrl;

class LogView : public wxWindow {
    wxDECLARE_CLASS(LogView);
    wxDECLARE_EVENT_TABLE();

public:
    // The colours of the four levels.
    static wxColour errorColour() { return wxColour(128, 0, 0); }
    static wxColour warningColour() { return wxColour(128, 64, 0); }
    static wxColour infoColour() { return wxColour(0, 128, 0); }
    static wxColour noteColour() { return wxColour(0, 128, 128); }

    // The view never has a border, whatever style is passed.
    LogView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style, const wxString &name);

    void clear();
    void logError(const wxString &message);
    void logWarning(const wxString &message);
    void logInfo(const wxString &message);
    void logNote(const wxString &message);

    // Appends the message as it is (no line break added) in the colour.
    void appendColoured(const wxString &message, const wxColour &colour);

    void onSize(wxSizeEvent &event);

    wxTextCtrl *text = nullptr;
};

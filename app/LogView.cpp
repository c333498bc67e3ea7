/*
 * Wraps one borderless, read-only rich text control that fills the view. Each level's method goes
 * through appendColoured, which colours just the appended span and scrolls to the end.
 */
#include "app/LogView.h"

#include "platform/appkit/CocoaHelpers.h"
#include "platform/appkit/TextEndInView.h"

#include <wx/textctrl.h>

wxIMPLEMENT_CLASS(LogView, wxWindow);

wxBEGIN_EVENT_TABLE(LogView, wxWindow)
    EVT_SIZE(LogView::onSize)
wxEND_EVENT_TABLE()

LogView::LogView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long, const wxString &name)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE, name)
{
    text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxTE_RICH2 | wxBORDER_NONE, wxDefaultValidator,
                          "text");
    insetText(text);
    text->Clear();
}

void LogView::clear()
{
    text->Clear();
}

void LogView::logError(const wxString &message)
{
    appendColoured(message, errorColour());
}

void LogView::logWarning(const wxString &message)
{
    appendColoured(message, warningColour());
}

void LogView::logInfo(const wxString &message)
{
    appendColoured(message, infoColour());
}

void LogView::logNote(const wxString &message)
{
    appendColoured(message, noteColour());
}

void LogView::appendColoured(const wxString &message, const wxColour &colour)
{
    // The last positions before and after the append bound exactly the new text, so the colours of
    // earlier messages stay unchanged.
    const long start = text->GetLastPosition();
    text->AppendText(message);
    const long end = text->GetLastPosition();
    text->SetStyle(start, end, wxTextAttr(colour));
    // An empty message adds nothing, so the view does not scroll.
    if (end > start)
        keepTextEndInView(text);
}

void LogView::onSize(wxSizeEvent &event)
{
    // The check covers a size event that arrives before the constructor has made the control.
    if (text)
        text->SetSize(0, 0, event.GetSize().GetWidth(), event.GetSize().GetHeight(), wxSIZE_AUTO);
    event.Skip();
}

/*
 * Turns each posted session event into a change in the main window: preview repaints and clears,
 * gauge and status updates, a summary box at the end, and log lines. Every window is fetched from
 * the controller when the event is handled and skipped if it is null. An event handled while the
 * controller holds no such window therefore changes nothing.
 */
#include "app/WindowEventHandler.h"

#include "app/AppController.h"
#include "app/FrameView.h"
#include "app/SessionLog.h"

#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

const char *const kSummaryCaption = "Tolv Encoder";

// The engine posts the percentages it computes, which may stray outside the
// gauge's range; the toolkit asserts on such a value.
void setGauge(wxGauge *gauge, int percentage)
{
    // For example, 130 on a range of 100 shows 100, and -5 shows 0.
    if (gauge)
        gauge->SetValue(std::clamp(percentage, 0, gauge->GetRange()));
}

// As plain text: an ampersand in a file name marks no accelerator.
void setStatus(wxStaticText *status, const wxString &text)
{
    // SetLabelText, unlike SetLabel, keeps '&' literal.
    if (status)
        status->SetLabelText(text);
}

void repaint(wxWindow *view)
{
    if (view)
        view->Refresh();
}

void clearPreview(FrameView *view)
{
    if (view)
        view->clear();
}

}  // namespace

void WindowEventHandler::onPreviewReady(wxCommandEvent &)
{
    AppController &controller = getAppController();
    // Only asks for a repaint. The picture was already copied into each pane from the worker's
    // side.
    repaint(controller.originalView);
    repaint(controller.compressedView);
}

void WindowEventHandler::onClearPreviews(wxCommandEvent &)
{
    AppController &controller = getAppController();
    // Both panes are cleared together, so neither keeps a stale frame from the previous movie.
    clearPreview(controller.originalView);
    clearPreview(controller.compressedView);
}

void WindowEventHandler::onSessionProgress(wxCommandEvent &event)
{
    setGauge(getAppController().sessionGauge, event.GetInt());
}

void WindowEventHandler::onSessionStatus(wxCommandEvent &event)
{
    setStatus(getAppController().sessionStatusText, event.GetString());
}

void WindowEventHandler::onTrackProgress(wxCommandEvent &event)
{
    setGauge(getAppController().trackGauge, event.GetInt());
}

void WindowEventHandler::onTrackStatus(wxCommandEvent &event)
{
    setStatus(getAppController().trackStatusText, event.GetString());
}

void WindowEventHandler::onSessionComplete(wxCommandEvent &event)
{
    const int failedMovies = event.GetInt();
    // The event's int carries the number of failed movies. Any failure swaps the information icon
    // for an exclamation mark; the text itself comes ready-made in the event's string.
    const long icon = failedMovies > 0 ? wxICON_EXCLAMATION : wxICON_INFORMATION;
    // Modal, so this handler returns only once the user dismisses the summary.
    wxMessageBox(event.GetString(), kSummaryCaption, wxOK | icon);
}

// clang-format off
void WindowEventHandler::onLogDebug(wxCommandEvent &event) { logDebug(event.GetString()); }
// Each log event's string is the line itself; the level is chosen by which event arrived.
void WindowEventHandler::onLogError(wxCommandEvent &event) { logError(event.GetString()); }
void WindowEventHandler::onLogInfo(wxCommandEvent &event) { logInfo(event.GetString()); }
void WindowEventHandler::onLogWarning(wxCommandEvent &event) { logWarning(event.GetString()); }
// clang-format on

#include "app/EventHandler.h"

#include "app/AppController.h"
#include "app/FrameView.h"
#include "app/SessionLog.h"

#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <algorithm>

wxDEFINE_EVENT(EVT_PREVIEW_READY, wxCommandEvent);
wxDEFINE_EVENT(EVT_CLEAR_PREVIEWS, wxCommandEvent);
wxDEFINE_EVENT(EVT_SESSION_PROGRESS, wxCommandEvent);
wxDEFINE_EVENT(EVT_SESSION_STATUS, wxCommandEvent);
wxDEFINE_EVENT(EVT_TRACK_PROGRESS, wxCommandEvent);
wxDEFINE_EVENT(EVT_TRACK_STATUS, wxCommandEvent);
wxDEFINE_EVENT(EVT_SESSION_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(EVT_LOG_DEBUG, wxCommandEvent);
wxDEFINE_EVENT(EVT_LOG_ERROR, wxCommandEvent);
wxDEFINE_EVENT(EVT_LOG_INFO, wxCommandEvent);
wxDEFINE_EVENT(EVT_LOG_WARNING, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(EventHandler, wxEvtHandler);

wxBEGIN_EVENT_TABLE(EventHandler, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, EVT_PREVIEW_READY, EventHandler::onPreviewReady)
    EVT_COMMAND(wxID_ANY, EVT_CLEAR_PREVIEWS, EventHandler::onClearPreviews)
    EVT_COMMAND(wxID_ANY, EVT_SESSION_PROGRESS, EventHandler::onSessionProgress)
    EVT_COMMAND(wxID_ANY, EVT_SESSION_STATUS, EventHandler::onSessionStatus)
    EVT_COMMAND(wxID_ANY, EVT_TRACK_PROGRESS, EventHandler::onTrackProgress)
    EVT_COMMAND(wxID_ANY, EVT_TRACK_STATUS, EventHandler::onTrackStatus)
    EVT_COMMAND(wxID_ANY, EVT_SESSION_COMPLETE, EventHandler::onSessionComplete)
    EVT_COMMAND(wxID_ANY, EVT_LOG_DEBUG, EventHandler::onLogDebug)
    EVT_COMMAND(wxID_ANY, EVT_LOG_ERROR, EventHandler::onLogError)
    EVT_COMMAND(wxID_ANY, EVT_LOG_INFO, EventHandler::onLogInfo)
    EVT_COMMAND(wxID_ANY, EVT_LOG_WARNING, EventHandler::onLogWarning)
wxEND_EVENT_TABLE()

EventHandler::~EventHandler() = default;

namespace {

const char *const kSummaryCaption = "Tolv Encoder";

// The engine posts the percentages it computes, which may stray outside the
// gauge's range; the toolkit asserts on such a value.
void setGauge(wxGauge *gauge, int percentage)
{
    if (gauge)
        gauge->SetValue(std::clamp(percentage, 0, gauge->GetRange()));
}

// As plain text: an ampersand in a file name marks no accelerator.
void setStatus(wxStaticText *status, const wxString &text)
{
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

void EventHandler::onPreviewReady(wxCommandEvent &)
{
    AppController &controller = getAppController();
    repaint(controller.originalView);
    repaint(controller.compressedView);
}

void EventHandler::onClearPreviews(wxCommandEvent &)
{
    AppController &controller = getAppController();
    clearPreview(controller.originalView);
    clearPreview(controller.compressedView);
}

void EventHandler::onSessionProgress(wxCommandEvent &event)
{
    setGauge(getAppController().sessionGauge, event.GetInt());
}

void EventHandler::onSessionStatus(wxCommandEvent &event)
{
    setStatus(getAppController().sessionStatusText, event.GetString());
}

void EventHandler::onTrackProgress(wxCommandEvent &event)
{
    setGauge(getAppController().trackGauge, event.GetInt());
}

void EventHandler::onTrackStatus(wxCommandEvent &event)
{
    setStatus(getAppController().trackStatusText, event.GetString());
}

void EventHandler::onSessionComplete(wxCommandEvent &event)
{
    const int failedMovies = event.GetInt();
    const long icon = failedMovies > 0 ? wxICON_EXCLAMATION : wxICON_INFORMATION;
    wxMessageBox(event.GetString(), kSummaryCaption, wxOK | icon);
}

// clang-format off
void EventHandler::onLogDebug(wxCommandEvent &event) { logDebug(event.GetString()); }
void EventHandler::onLogError(wxCommandEvent &event) { logError(event.GetString()); }
void EventHandler::onLogInfo(wxCommandEvent &event) { logInfo(event.GetString()); }
void EventHandler::onLogWarning(wxCommandEvent &event) { logWarning(event.GetString()); }
// clang-format on

namespace {

// The event is made on the heap and handed over whole: a copy made with
// AddPendingEvent would share the string's reference-counted buffer between
// the posting thread and the GUI thread. The text gets a buffer of its own
// for the same reason.
void queue(EventHandler *handler, wxEventType type, const wxString &text, int value)
{
    if (!handler)
        return;
    auto *event = new wxCommandEvent(type, 0);
    event->SetString(text.Clone());
    event->SetInt(value);
    handler->QueueEvent(event);
}

}  // namespace

// clang-format off
void postPreviewReady(EventHandler *handler) { queue(handler, EVT_PREVIEW_READY, wxString(), 0); }
void postClearPreviews(EventHandler *handler) { queue(handler, EVT_CLEAR_PREVIEWS, wxString(), 0); }
// clang-format on

void postSessionProgress(EventHandler *handler, int percentage)
{
    queue(handler, EVT_SESSION_PROGRESS, wxString(), percentage);
}

void postSessionStatus(EventHandler *handler, const wxString &text)
{
    queue(handler, EVT_SESSION_STATUS, text, 0);
}

void postTrackProgress(EventHandler *handler, int percentage)
{
    queue(handler, EVT_TRACK_PROGRESS, wxString(), percentage);
}

void postTrackStatus(EventHandler *handler, const wxString &text)
{
    queue(handler, EVT_TRACK_STATUS, text, 0);
}

void postSessionComplete(EventHandler *handler, const wxString &text, int failedMovies)
{
    queue(handler, EVT_SESSION_COMPLETE, text, failedMovies);
}

// clang-format off
void postLogDebug(EventHandler *handler, const wxString &text) { queue(handler, EVT_LOG_DEBUG, text, 0); }
void postLogError(EventHandler *handler, const wxString &text) { queue(handler, EVT_LOG_ERROR, text, 0); }
void postLogInfo(EventHandler *handler, const wxString &text) { queue(handler, EVT_LOG_INFO, text, 0); }
void postLogWarning(EventHandler *handler, const wxString &text) { queue(handler, EVT_LOG_WARNING, text, 0); }
// clang-format on

int postErrorLine(EventHandler *handler, int code, const std::string &text)
{
    postLogError(handler, wxString::FromUTF8(text));
    return code;
}

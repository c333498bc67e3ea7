#include "app/EventHandler.h"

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

// clang-format off
void EventHandler::onPreviewReady(wxCommandEvent &) {}
void EventHandler::onClearPreviews(wxCommandEvent &) {}
void EventHandler::onSessionProgress(wxCommandEvent &) {}
void EventHandler::onSessionStatus(wxCommandEvent &) {}
void EventHandler::onTrackProgress(wxCommandEvent &) {}
void EventHandler::onTrackStatus(wxCommandEvent &) {}
void EventHandler::onSessionComplete(wxCommandEvent &) {}
void EventHandler::onLogDebug(wxCommandEvent &) {}
void EventHandler::onLogError(wxCommandEvent &) {}
void EventHandler::onLogInfo(wxCommandEvent &) {}
void EventHandler::onLogWarning(wxCommandEvent &) {}
// clang-format on

namespace {

// A session event is the toolkit's command event, which the window's
// handlers take. That class belongs to the toolkit's GUI library, which this
// library does not link: it is made by its name, which the GUI library
// registers when it is part of the program. A program without it (the
// benchmark, a fuzzer) has no window to handle the events, and gets the base
// library's thread event with the same type, id, text and number.
wxEvent *newSessionEvent(wxEventType type)
{
    static wxClassInfo *const commandEvent = wxClassInfo::FindClass("wxCommandEvent");
    if (commandEvent == nullptr)
        return new wxThreadEvent(type, 0);
    auto *event = static_cast<wxEvent *>(commandEvent->CreateObject());
    event->SetEventType(type);
    event->SetId(0);
    return event;
}

// The event is made on the heap and handed over whole: a copy made with
// AddPendingEvent would share the string's reference-counted buffer between
// the posting thread and the GUI thread. The text gets a buffer of its own
// for the same reason.
void queue(EventHandler *handler, wxEventType type, const wxString &text, int value)
{
    if (!handler)
        return;
    wxEvent *event = newSessionEvent(type);
    auto *payload = dynamic_cast<wxEventBasicPayloadMixin *>(event);
    payload->SetString(text.Clone());
    payload->SetInt(value);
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

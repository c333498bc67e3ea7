// The one channel from the session's worker thread to the GUI: every report
// (progress, status texts, preview updates, log lines, the session summary)
// is a command event queued on the single EventHandler and handled later on
// the GUI thread by the method its static event table binds to the type.
//
// The events, the handler's table and the posts need the toolkit's base
// library alone, so that the engine and the importers, which post, build and
// run without its GUI. The methods here do nothing; the window program's
// handler (WindowEventHandler) overrides them to show each report. In a
// program without the GUI library an event is the base library's thread
// event (see EventHandler.cpp): such a program (the benchmark, the engine's
// tests) reads the events where they are queued, never through this table.
#pragma once

#include "util/ErrorLine.h"

#include <wx/event.h>
#include <wx/string.h>

#include <string>

// Made by wxNewEventType during static initialisation, in this order.
wxDECLARE_EVENT(EVT_PREVIEW_READY, wxCommandEvent);
wxDECLARE_EVENT(EVT_CLEAR_PREVIEWS, wxCommandEvent);
wxDECLARE_EVENT(EVT_SESSION_PROGRESS, wxCommandEvent);  // int: session percentage
wxDECLARE_EVENT(EVT_SESSION_STATUS, wxCommandEvent);    // string: session status
wxDECLARE_EVENT(EVT_TRACK_PROGRESS, wxCommandEvent);    // int: track percentage
wxDECLARE_EVENT(EVT_TRACK_STATUS, wxCommandEvent);      // string: track status
wxDECLARE_EVENT(EVT_SESSION_COMPLETE, wxCommandEvent);  // string: summary; int: failed movies
wxDECLARE_EVENT(EVT_LOG_DEBUG, wxCommandEvent);         // string: log line
wxDECLARE_EVENT(EVT_LOG_ERROR, wxCommandEvent);
wxDECLARE_EVENT(EVT_LOG_INFO, wxCommandEvent);
wxDECLARE_EVENT(EVT_LOG_WARNING, wxCommandEvent);

class EventHandler : public wxEvtHandler {
public:
    EventHandler() = default;
    ~EventHandler() override;

    virtual void onPreviewReady(wxCommandEvent &event);
    virtual void onClearPreviews(wxCommandEvent &event);
    virtual void onSessionProgress(wxCommandEvent &event);
    virtual void onSessionStatus(wxCommandEvent &event);
    virtual void onTrackProgress(wxCommandEvent &event);
    virtual void onTrackStatus(wxCommandEvent &event);
    virtual void onSessionComplete(wxCommandEvent &event);
    virtual void onLogDebug(wxCommandEvent &event);
    virtual void onLogError(wxCommandEvent &event);
    virtual void onLogInfo(wxCommandEvent &event);
    virtual void onLogWarning(wxCommandEvent &event);

private:
    wxDECLARE_DYNAMIC_CLASS(EventHandler);
    wxDECLARE_EVENT_TABLE();
};

// Each post queues one event on the handler and returns at once, from any
// thread; a null handler queues nothing. The text is copied, so the caller may
// change or destroy it right away.
void postPreviewReady(EventHandler *handler);
void postClearPreviews(EventHandler *handler);
void postSessionProgress(EventHandler *handler, int percentage);
void postSessionStatus(EventHandler *handler, const wxString &text);
void postTrackProgress(EventHandler *handler, int percentage);
void postTrackStatus(EventHandler *handler, const wxString &text);
void postSessionComplete(EventHandler *handler, const wxString &text, int failedMovies);
void postLogDebug(EventHandler *handler, const wxString &text);
void postLogError(EventHandler *handler, const wxString &text);
void postLogInfo(EventHandler *handler, const wxString &text);
void postLogWarning(EventHandler *handler, const wxString &text);

// Posts `text` (UTF-8), the line of a failure, as an error line and returns
// `code`, the code that the failed operation returns.
int postErrorLine(EventHandler *handler, int code, const std::string &text);

// Posts the line of `line` (a constant) with `texts` before its code and
// returns the code:  return postErrorLine<kNoImporterLine>(handler);
template <const ErrorLine &line, typename... Texts>
int postErrorLine(EventHandler *handler, Texts... texts)
{
    return postErrorLine(handler, line.code, errorLineText<line>(texts...));
}

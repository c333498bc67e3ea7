// The window program's session-event handler: shows each report of the
// session in the main window, through the controller's windows.
#pragma once

#include "app/EventHandler.h"

class WindowEventHandler : public EventHandler {
public:
    void onPreviewReady(wxCommandEvent &event) override;
    void onClearPreviews(wxCommandEvent &event) override;
    void onSessionProgress(wxCommandEvent &event) override;
    void onSessionStatus(wxCommandEvent &event) override;
    void onTrackProgress(wxCommandEvent &event) override;
    void onTrackStatus(wxCommandEvent &event) override;
    void onSessionComplete(wxCommandEvent &event) override;
    void onLogDebug(wxCommandEvent &event) override;
    void onLogError(wxCommandEvent &event) override;
    void onLogInfo(wxCommandEvent &event) override;
    void onLogWarning(wxCommandEvent &event) override;
};

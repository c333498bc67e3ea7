// The application object: its start-up prepares QuickTime and the toolkit,
// creates and shows the main window and lets the controller finish; its exit
// stops a running session and shuts QuickTime down.
#pragma once

#include <wx/app.h>

class EncoderApp : public wxApp {
public:
    ~EncoderApp() override;

    bool OnInit() override;
    int OnExit() override;

private:
    wxDECLARE_CLASS(EncoderApp);
    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(EncoderApp);

// The application object: its start-up prepares QuickTime and the toolkit,
// creates and shows the main window and lets the controller finish; its exit
// stops a running session and shuts QuickTime down.
#pragma once

#include <wx/app.h>

// The names the toolkit uses for the program: "Tolv Encoder" wherever it
// shows the name (the caption of its own message boxes, for one), and
// "TolvEncoder" for the files it keeps under the user's home.
void nameApplication(wxAppConsole &app);

class EncoderApp : public wxApp {
public:
    EncoderApp();
    ~EncoderApp() override;

    bool OnInit() override;
    int OnExit() override;

private:
    wxDECLARE_CLASS(EncoderApp);
    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(EncoderApp);

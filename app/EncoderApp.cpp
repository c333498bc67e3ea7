#include "app/EncoderApp.h"

#include "app/AppController.h"
#include "app/AppPrefs.h"
#include "app/frame.h"
#include "import/QuickTimeSession.h"
#include "util/FileSizeLimitSignal.h"

#include <wx/image.h>
#include <wx/intl.h>

wxIMPLEMENT_CLASS(EncoderApp, wxApp);

wxBEGIN_EVENT_TABLE(EncoderApp, wxApp)
wxEND_EVENT_TABLE()

namespace {

const char *const kApplicationName = "TolvEncoder";
const char *const kApplicationDisplayName = "Tolv Encoder";
const wxSize kMainWindowSize(640, 480);
const long kMainWindowStyle = wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX;

}  // namespace

void nameApplication(wxAppConsole &app)
{
    app.SetAppName(kApplicationName);
    app.SetAppDisplayName(kApplicationDisplayName);
}

EncoderApp::EncoderApp()
{
    nameApplication(*this);
}

EncoderApp::~EncoderApp() = default;

// The base start-up is not called: the program takes no command-line options.
bool EncoderApp::OnInit()
{
    ignoreFileSizeLimitSignal();
    enterQuickTime();  // QuickTime counts as available whatever this returns

#ifdef __WXOSX__
    wxApp::s_macExitMenuItemId = frame::ID_EXIT;
    wxApp::s_macPreferencesMenuItemId = frame::ID_PREFERENCES;
    wxApp::s_macAboutMenuItemId = frame::ID_ABOUT;
#endif

    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);

    auto *mainWindow =
        new frame(nullptr, frame::ID_FRAME, _("Tolv Encoder"), wxDefaultPosition, kMainWindowSize, kMainWindowStyle);
    mainWindow->Show(true);

    return getAppController().startup() >= 0;
}

int EncoderApp::OnExit()
{
    getAppController().shutdown();
    exitQuickTime();
    // The configuration finds the user's file through the application
    // object, so the preferences are written while it still exists.
    saveAppPrefsAtExit();
    return wxApp::OnExit();
}

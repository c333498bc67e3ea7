// A panel delegate that keeps a panel inside the user's Movies folder: it
// enables and accepts only entries below that folder and turns the panel back
// to it when the user leaves. The controller makes one at start-up; no panel
// of the application is given it.
#pragma once

#include <wx/string.h>

namespace appkit {
class SavePanel;
}

class FileDelegate {
public:
    bool shouldEnableURL(appkit::SavePanel &panel, const wxString &path) const;
    // Never sets the error.
    bool validateURL(appkit::SavePanel &panel, const wxString &path, wxString *error) const;
    void didChangeToDirectoryURL(appkit::SavePanel &panel, const wxString &path) const;
};

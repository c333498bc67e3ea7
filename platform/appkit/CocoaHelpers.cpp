#include "platform/appkit/CocoaHelpers.h"

#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

const char *const resourcesEnvironmentVariable = "TOLV_RESOURCES_DIR";

// The toolkit's own ratio between the normal and the small window variant.
const float smallFontScale = 1.0f / 1.2f;

wxString resourcesBesideExecutable()
{
    wxFileName folder = wxFileName::DirName(
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
    folder.AppendDir("..");
    folder.AppendDir("res");
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return folder.GetPath();
}

}  // namespace

void hideFocusRing(wxWindow *) {}

void makeControlSmall(wxWindow *control)
{
    control->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    makeFontSmall(control);
}

void makeFontSmall(wxWindow *control)
{
    control->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Scaled(smallFontScale));
}

wxString getHomeDirectory()
{
    return wxGetHomeDir();
}

wxString getMoviesDirectory()
{
    return wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Videos);
}

wxString getResourcesDirectory()
{
    wxString folder;
    if (wxGetEnv(resourcesEnvironmentVariable, &folder) && !folder.empty())
        return folder;
    folder = resourcesBesideExecutable();
    if (wxFileName::DirExists(folder))
        return folder;
    return TOLV_SOURCE_RES_DIR;
}

#include "platform/appkit/Image.h"

#include "platform/appkit/CocoaHelpers.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

namespace appkit {

wxBitmap imageNamed(const wxString &name)
{
    const wxFileName path(getResourcesDirectory(), name);
    if (!path.FileExists())
        return wxNullBitmap;
    wxLogNull quiet;  // a missing picture leaves the item without one, as it would on the platform
    wxImage image(path.GetFullPath(), wxBITMAP_TYPE_ANY);
    return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

}  // namespace appkit

// Pictures among the program's resources, by file name.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

namespace appkit {

// The picture of that file name in the resources folder
// (getResourcesDirectory), or an invalid bitmap when there is none or it
// cannot be read. The file's image handler must be registered.
wxBitmap imageNamed(const wxString &name);

}  // namespace appkit

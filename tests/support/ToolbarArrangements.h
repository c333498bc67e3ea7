// Starts a test without any toolbar arrangement saved by an earlier one.
#pragma once

#include "platform/appkit/ToolbarConfiguration.h"

#include <wx/filefn.h>

inline void forgetToolbarArrangements()
{
    // The toolkit reports a file that is not there in a message box.
    const wxString file = appkit::toolbarConfigurationFile();
    if (wxFileExists(file))
        wxRemoveFile(file);
}

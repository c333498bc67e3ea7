// For tests in a program without the toolkit's GUI: while the object lives,
// files are named as the window program names them, so that a name that is
// not UTF-8 is read and written byte for byte (util/FileSystemPath.h).
// Also the test's own names: `name(bytes)` is the path as the window program
// would hold it.
#pragma once

#include "util/FileSystemPath.h"

#include <wx/strconv.h>

#include <string>

class WindowProgramFileNames {
public:
    WindowProgramFileNames() : previous(wxConvFileName) { nameFilesAsTheWindowProgramDoes(); }
    ~WindowProgramFileNames() { wxConvFileName = previous; }
    WindowProgramFileNames(const WindowProgramFileNames &) = delete;
    WindowProgramFileNames &operator=(const WindowProgramFileNames &) = delete;

    static wxString name(const std::string &bytes) { return fromFileSystem(bytes); }

private:
    wxMBConv *previous;
};

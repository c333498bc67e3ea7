// Opening a file with the desktop's default application, as a workspace's
// openFile does. On the desktop that is the desktop's opener (xdg-open),
// which may take a while and only reports by its exit status whether some
// application took the file: it runs on its own while the program goes on,
// and the answer comes once it has ended.
#pragma once

#include <wx/string.h>

#include <functional>

namespace appkit {

// Starts the opener on the file and returns at once. `finished` is called
// later, on the GUI thread, with true when the opener ended with success;
// an opener that cannot be started or ends with any other status counts as
// a failure.
void openFile(const wxString &path, std::function<void(bool opened)> finished);

// Tests: the program started in place of the desktop's opener, with the
// file as its one argument; an empty name restores the desktop's opener.
void setFileOpener(const wxString &program);

// Openers started whose end has not been handled yet.
int runningFileOpeners();

}  // namespace appkit

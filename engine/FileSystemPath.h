// A path as the toolkit holds it, in the bytes the file system takes.
#pragma once

#include <wx/string.h>

#include <string>

// The path in the file system's encoding; empty when it has none there.
std::string toFileSystem(const wxString &path);

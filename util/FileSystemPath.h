// A path as the toolkit holds it, in the bytes the file system takes, and
// back: the toolkit's own file-name encoding, which its file functions use
// too. Every layer that names a file through the system turns the toolkit's
// path into bytes here: the probe, the importers, the engine, the
// preferences and the toolbar's arrangement.
#pragma once

#include <wx/string.h>

#include <string>

// The path in the file system's encoding; empty when it has none there, and
// when it holds a NUL, at which the system would end the name early and so
// name another file.
std::string toFileSystem(const wxString &path);

// A name as the file system gives it (a command-line argument, say).
wxString fromFileSystem(const std::string &native);

// When the toolkit starts its GUI it names files in UTF-8 (unless
// G_FILENAME_ENCODING names another encoding) and keeps each byte that UTF-8
// does not take as the private-use character U+100000 plus the byte, so that
// a name that is not UTF-8 comes back byte for byte. A program without the
// GUI starts with a conversion that reads such a byte as Latin-1 and writes
// it back as UTF-8, which names another file: it calls this first to name
// files as the window program does.
void nameFilesAsTheWindowProgramDoes();

// A path as the toolkit holds it, in the bytes the file system takes, and
// back: the toolkit's own file-name encoding, which its file functions use
// too. Header-only: the probe and the importers, below the engine, name files
// as well.
#pragma once

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

// The path in the file system's encoding; empty when it has none there, and
// when it holds a NUL, at which the system would end the name early and so
// name another file.
inline std::string toFileSystem(const wxString &path)
{
    const wxCharBuffer bytes = path.fn_str();
    if (!bytes.data())
        return std::string();
    std::string native(bytes.data(), bytes.length());
    return native.find('\0') == std::string::npos ? native : std::string();
}

// A name as the file system gives it (a command-line argument, say).
inline wxString fromFileSystem(const std::string &native)
{
    return wxString(native.c_str(), *wxConvFileName);
}

// When the toolkit starts its GUI it names files in UTF-8 (unless
// G_FILENAME_ENCODING names another encoding) and keeps each byte that UTF-8
// does not take as the private-use character U+100000 plus the byte, so that
// a name that is not UTF-8 comes back byte for byte. A program without the
// GUI starts with a conversion that reads such a byte as Latin-1 and writes
// it back as UTF-8, which names another file: it calls this first to name
// files as the window program does.
inline void nameFilesAsTheWindowProgramDoes()
{
    static wxMBConvUTF8 utf8KeepingOtherBytes(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &utf8KeepingOtherBytes;
}

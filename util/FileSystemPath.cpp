/*
 * Converts paths both ways through wxConvFileName, and can swap that for UTF-8 that keeps
 * undecodable bytes.
 */
#include "util/FileSystemPath.h"

#include <wx/strconv.h>

std::string toFileSystem(const wxString &path)
{
    const wxCharBuffer bytes = path.fn_str();
    if (!bytes.data())
        return std::string();
    std::string native(bytes.data(), bytes.length());
    return native.find('\0') == std::string::npos ? native : std::string();
}

wxString fromFileSystem(const std::string &native)
{
    return wxString(native.c_str(), *wxConvFileName);
}

void nameFilesAsTheWindowProgramDoes()
{
    // Static, because wxConvFileName keeps only a pointer, which must stay valid for every later
    // conversion.
    static wxMBConvUTF8 utf8KeepingOtherBytes(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &utf8KeepingOtherBytes;
}

/*
 * Gives a toolkit path in file-system bytes, or empty when none.
 */
#include "engine/FileSystemPath.h"

std::string toFileSystem(const wxString &path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data()) : std::string();
}

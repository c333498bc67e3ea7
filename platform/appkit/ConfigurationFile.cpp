/*
 * Hands a size-capped regular file's bytes to the toolkit through a memory stream and turns a
 * configuration back into text, so the toolkit never opens a path itself; a ToolkitComplaints
 * object held across each parse or save tells, through any(), whether the toolkit objected.
 */
#include "platform/appkit/ConfigurationFile.h"

#include "platform/appkit/ToolkitComplaints.h"
#include "util/RegularFileReading.h"

#include <wx/mstream.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace appkit {

ConfigurationReading readConfigurationFile(const std::string &path, off_t largest)
{
    ConfigurationReading reading;
    std::string text;
    if (!readRegularFile(path, largest, text))
        return reading;
    ToolkitComplaints complaints;
    wxMemoryInputStream stream(text.data(), text.size());
    reading.config = std::make_unique<wxFileConfig>(stream);
    reading.clean = !complaints.any();
    return reading;
}

std::unique_ptr<wxFileConfig> emptyConfiguration()
{
    wxMemoryInputStream nothing(nullptr, 0);
    return std::make_unique<wxFileConfig>(nothing);
}

bool configurationFileToWrite(const std::string &path, std::string &target)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        target = path;
        // A missing path is a new file to create; any other lstat failure refuses the path.
        return errno == ENOENT;
    }
    if (S_ISREG(status.st_mode)) {
        target = path;
        return true;
    }
    if (!S_ISLNK(status.st_mode))
        return false;
    // realpath follows every link in the chain; a dangling link, or one that leads to something
    // other than a regular file, is refused.
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return false;
    target = resolved;
    std::free(resolved);
    return ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool configurationText(wxFileConfig &config, std::string &text)
{
    ToolkitComplaints complaints;
    wxMemoryOutputStream stream;
    if (!config.Save(stream) || complaints.any())
        return false;
    text.assign(stream.GetLength(), '\0');
    stream.CopyTo(text.data(), text.size());
    return true;
}

}  // namespace appkit

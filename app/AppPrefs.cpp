#include "app/AppPrefs.h"

#include "app/AppPrefsStore.h"
#include "app/ToolkitComplaints.h"
#include "engine/FileReplacement.h"
#include "engine/FileSystemPath.h"
#include "util/RegularFileReading.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const char *const kAppName = "TolvEncoder";
const char *const kClearLogKey = "clearLog";
const char *const kShowRequireKey = "showRequire";
const int kStyle = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE;
// Far more than this program ever writes: a larger file is none it can read
// as its own, and counts as a bad one.
constexpr off_t kLargestFile = 1 << 20;

// Where the toolkit keeps the user's file (~/.TolvEncoder) and the
// system-wide one.
std::string userFile()
{
    return toFileSystem(wxFileConfig::GetLocalFileName(kAppName, kStyle));
}

std::string systemFile()
{
    return toFileSystem(wxFileConfig::GetGlobalFileName(kAppName));
}

// The configuration in a file, parsed by the toolkit; null when the file is
// missing, is no regular file, or is a bad one: far too large, or holding
// anything the toolkit complains of (a line without "=", a key without a name,
// a group given twice, ...). A bad file gives the defaults, as if it were not
// there.
// Reading the text here rather than letting the toolkit open the file keeps
// it from waiting on a FIFO, and its complaints from the user.
std::unique_ptr<wxFileConfig> readConfig(const std::string &path)
{
    std::string text;
    if (!readRegularFile(path, kLargestFile, text))
        return nullptr;
    ToolkitComplaints complaints;
    wxMemoryInputStream stream(text.data(), text.size());
    auto config = std::make_unique<wxFileConfig>(stream);
    if (complaints.any())
        return nullptr;
    return config;
}

std::unique_ptr<wxFileConfig> emptyConfig()
{
    wxMemoryInputStream nothing(nullptr, 0);
    return std::make_unique<wxFileConfig>(nothing);
}

// The file that saving writes: the user's own, or where it links to. Nothing
// when the path holds something other than a regular file (a folder, a FIFO,
// a device) or a link that leads to none: such a path is left alone.
bool fileToWrite(const std::string &path, std::string &target)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        target = path;
        return errno == ENOENT;
    }
    if (S_ISREG(status.st_mode)) {
        target = path;
        return true;
    }
    if (!S_ISLNK(status.st_mode))
        return false;
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return false;
    target = resolved;
    std::free(resolved);
    return ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

AppPrefsStore &processStore()
{
    static AppPrefsStore store;
    return store;
}

}  // namespace

// The user's file goes over the system-wide one, key by key; a key that is
// missing or no boolean keeps what was there.
void AppPrefs::load()
{
    *this = AppPrefs();
    for (const std::string &path : {systemFile(), userFile()}) {
        ToolkitComplaints quiet;  // whatever the toolkit says while reading, the user sees nothing
        const std::unique_ptr<wxFileConfig> config = readConfig(path);
        if (!config)
            continue;
        config->Read(kClearLogKey, &clearLog, clearLog);
        config->Read(kShowRequireKey, &showRequire, showRequire);
    }
}

// Both keys go into what the user's file holds, and the file is replaced
// whole, through a link where it is one. A bad file, one this program can't
// read as its own (far too large, or holding what the toolkit complains of),
// holds nothing to keep: it is replaced by the two keys alone.
void AppPrefs::save() const
{
    std::string target;
    if (!fileToWrite(userFile(), target))
        return;
    ToolkitComplaints quiet;
    std::unique_ptr<wxFileConfig> config = readConfig(target);
    if (!config)
        config = emptyConfig();
    config->Write(kClearLogKey, clearLog);
    config->Write(kShowRequireKey, showRequire);
    wxMemoryOutputStream stream;
    if (!config->Save(stream) || quiet.any())
        return;
    std::string text(stream.GetLength(), '\0');
    stream.CopyTo(text.data(), text.size());
    replaceFile(target, text);
}

AppPrefs &getAppPrefs()
{
    return processStore().get();
}

void saveAppPrefsAtExit()
{
    processStore().saveIfLoaded();
}

void allowAnotherAppPrefsExitSave()
{
    processStore().allowAnotherSave();
}

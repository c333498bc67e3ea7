#include "app/AppPrefs.h"

#include "platform/appkit/ConfigurationFile.h"
#include "platform/appkit/ToolkitComplaints.h"
#include "util/FileReplacement.h"
#include "util/FileSystemPath.h"

#include <wx/fileconf.h>

#include <memory>
#include <mutex>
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

// The preferences of this run: loaded on first use, and saved once at exit,
// only when they were loaded.
struct RunPrefs {
    std::mutex guard;
    AppPrefs prefs;
    bool loaded = false;
    bool saved = false;
};

RunPrefs &runPrefs()
{
    static RunPrefs run;
    return run;
}

}  // namespace

// The user's file goes over the system-wide one, key by key; a key that is
// missing or no boolean keeps what was there. A line that does not read costs
// nothing but itself: the keys beside it are read.
void AppPrefs::load()
{
    *this = AppPrefs();
    for (const std::string &path : {systemFile(), userFile()}) {
        ToolkitComplaints quiet;  // whatever the toolkit says while reading, the user sees nothing
        const appkit::ConfigurationReading reading = appkit::readConfigurationFile(path, kLargestFile);
        if (!reading.config)
            continue;
        reading.config->Read(kClearLogKey, &clearLog, clearLog);
        reading.config->Read(kShowRequireKey, &showRequire, showRequire);
    }
}

// Both keys go into what the user's file holds, and the file is replaced
// whole, through a link where it is one. A file this program can't take as
// its own (far too large, or with lines the toolkit complains of) is replaced
// by the two keys alone: what was read from it is in the fields, and the lines
// that did not read are dropped.
void AppPrefs::save() const
{
    std::string target;
    if (!appkit::configurationFileToWrite(userFile(), target))
        return;
    ToolkitComplaints quiet;
    appkit::ConfigurationReading reading = appkit::readConfigurationFile(target, kLargestFile);
    std::unique_ptr<wxFileConfig> config =
        reading.config && reading.clean ? std::move(reading.config) : appkit::emptyConfiguration();
    config->Write(kClearLogKey, clearLog);
    config->Write(kShowRequireKey, showRequire);
    std::string text;
    if (appkit::configurationText(*config, text) && !quiet.any())
        replaceFile(target, text);
}

AppPrefs &getAppPrefs()
{
    RunPrefs &run = runPrefs();
    const std::lock_guard<std::mutex> lock(run.guard);
    if (!run.loaded) {
        run.prefs.load();
        run.loaded = true;
    }
    return run.prefs;
}

void saveAppPrefsAtExit()
{
    RunPrefs &run = runPrefs();
    const std::lock_guard<std::mutex> lock(run.guard);
    if (!run.loaded || run.saved)
        return;
    run.prefs.save();
    run.saved = true;
}

// Declared for the tests alone (tests/app/AppPrefsRuns.h), which play several
// runs in one process.
void startAnotherAppPrefsRun()
{
    RunPrefs &run = runPrefs();
    const std::lock_guard<std::mutex> lock(run.guard);
    run.loaded = false;
    run.saved = false;
}

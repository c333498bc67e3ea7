#include "app/AppPrefs.h"

#include "app/AppPrefsStore.h"

#include <wx/fileconf.h>

#include <memory>

namespace {

const char *const kAppName = "TolvEncoder";
const char *const kVendorName = "Fenwright Software";
const char *const kClearLogKey = "clearLog";
const char *const kShowRequireKey = "showRequire";

std::unique_ptr<wxFileConfig> openConfig()
{
    return std::make_unique<wxFileConfig>(kAppName, kVendorName, wxEmptyString, wxEmptyString,
                                          wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
}

AppPrefsStore &processStore()
{
    static AppPrefsStore store;
    return store;
}

}  // namespace

void AppPrefs::load()
{
    *this = AppPrefs();
    const std::unique_ptr<wxFileConfig> config = openConfig();
    config->Read(kClearLogKey, &clearLog, false);
    config->Read(kShowRequireKey, &showRequire, true);
}

void AppPrefs::save() const
{
    // The user's file is written when the configuration object goes.
    const std::unique_ptr<wxFileConfig> config = openConfig();
    config->Write(kClearLogKey, clearLog);
    config->Write(kShowRequireKey, showRequire);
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

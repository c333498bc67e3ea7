#include "app/AppPrefs.h"

#include "app/AppPrefsStore.h"

#include <wx/fileconf.h>

#include <memory>

namespace {

const char *const appName = "TolvEncoder";
const char *const vendorName = "Fenwright Software";
const char *const clearLogKey = "clearLog";
const char *const showRequireKey = "showRequire";

std::unique_ptr<wxFileConfig> openConfig()
{
    return std::make_unique<wxFileConfig>(appName, vendorName, wxEmptyString, wxEmptyString,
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
    config->Read(clearLogKey, &clearLog, false);
    config->Read(showRequireKey, &showRequire, true);
}

void AppPrefs::save() const
{
    // The user's file is written when the configuration object goes.
    const std::unique_ptr<wxFileConfig> config = openConfig();
    config->Write(clearLogKey, clearLog);
    config->Write(showRequireKey, showRequire);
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

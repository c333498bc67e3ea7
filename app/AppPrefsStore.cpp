/*
 * Loads the preferences once at the first get; saves them at most once, and only after a load.
 */
#include "app/AppPrefsStore.h"

AppPrefs &AppPrefsStore::get()
{
    std::call_once(loadOnce, [this] {
        prefs.load();
        loaded = true;
    });
    return prefs;
}

bool AppPrefsStore::saveIfLoaded()
{
    if (!loaded || saved)
        return false;
    prefs.save();
    saved = true;
    return true;
}

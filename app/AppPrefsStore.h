// Holds the preferences of one run: loads them on first use and saves them
// once, and only when they were loaded.
#pragma once

#include "app/AppPrefs.h"

#include <mutex>

class AppPrefsStore {
public:
    // The preferences, loaded on the first call.
    AppPrefs &get();
    // Saves when loaded and not saved yet; tells whether it saved.
    bool saveIfLoaded();
    bool isLoaded() const { return loaded; }
    // For tests that play several runs in one process: the next save
    // writes again, as the first of a new run would. Loaded stays loaded.
    void allowAnotherSave() { saved = false; }

private:
    std::once_flag loadOnce;
    AppPrefs prefs;
    bool loaded = false;
    bool saved = false;
};

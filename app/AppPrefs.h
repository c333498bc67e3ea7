// The user's preferences, kept between runs in the toolkit's file-based
// configuration. Loaded on first use; written back at application exit.
#pragma once

struct AppPrefs {
    bool clearLog = false;    // clear the log view when an encode session starts
    bool showRequire = true;  // show the requirements dialog at start-up

    // Defaults, then whatever the configuration holds. Writes nothing.
    void load();
    // Writes both keys, changed or not.
    void save() const;
};

// The process-wide preferences; the first call loads them.
AppPrefs &getAppPrefs();

// Writes the preferences back if this run loaded them, at most once. The
// application's exit calls it: the configuration locates the user's file
// through the application object, which is gone by the time static objects
// are destroyed.
void saveAppPrefsAtExit();

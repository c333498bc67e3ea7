// Several runs of the program in one test process, as far as the preferences
// go. The hook is defined with the preferences (app/AppPrefs.cpp) and declared
// here alone: the program itself never calls it.
#pragma once

// The process's preferences as at the start of a run: not loaded, so the next
// getAppPrefs() reads the configuration again, and not saved, so the exit
// save writes again once they are loaded.
void startAnotherAppPrefsRun();

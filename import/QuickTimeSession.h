// The process-wide start and end of QuickTime, around the application's
// whole run, and whether the QuickTime importer may be offered and used.
#pragma once

#include "platform/quicktime/QtTypes.h"

// Marks QuickTime available, then starts the Movie Toolbox; the flag is set
// whatever that returns. Called once at start-up, on the GUI thread, before
// any worker exists.
qt::OSErr enterQuickTime();

// Ends the Movie Toolbox; the flag stays set. Called once at shut-down.
void exitQuickTime();

bool isQuickTimeAvailable();

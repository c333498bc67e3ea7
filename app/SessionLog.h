// The log functions through which the session's posted log lines reach the
// controller: errors and warnings bring the "Log" page to the front,
// information lines leave the page as it is, and debug lines are dropped.
#pragma once

#include <wx/string.h>

void logDebug(const wxString &message);
void logError(const wxString &message);
void logInfo(const wxString &message);
void logWarning(const wxString &message);

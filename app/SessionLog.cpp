/*
 * Forwards each level to the controller's method of the same name with its page flag set; debug
 * lines go nowhere.
 */
#include "app/SessionLog.h"

#include "app/AppController.h"

void logDebug(const wxString &) {}

void logError(const wxString &message)
{
    getAppController().logError(message, true);
}

void logInfo(const wxString &message)
{
    getAppController().logInfo(message, false);
}

void logWarning(const wxString &message)
{
    getAppController().logWarning(message, true);
}

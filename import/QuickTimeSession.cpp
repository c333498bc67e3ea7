#include "import/QuickTimeSession.h"

#include "platform/quicktime/QtToolbox.h"

#include <atomic>

namespace {
// Written once at start-up before any worker thread exists; read by the GUI
// thread and the worker afterwards.
std::atomic<bool> quickTimeAvailable{false};
}  // namespace

qt::OSErr enterQuickTime()
{
    quickTimeAvailable.store(true);
    return qt::EnterMovies();
}

void exitQuickTime()
{
    qt::ExitMovies();
}

bool isQuickTimeAvailable()
{
    return quickTimeAvailable.load();
}

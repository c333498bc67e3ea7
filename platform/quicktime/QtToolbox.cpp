/*
 * Counts how often the Movie Toolbox is entered, once across the process (an atomic count) and
 * once per thread. Each exit lowers its count only while it is above zero.
 */
#include "platform/quicktime/QtToolbox.h"

#include <atomic>

namespace qt {

namespace {
std::atomic<int> processEntries{0};
thread_local int threadEntries = 0;
}  // namespace

OSErr EnterMovies()
{
    ++processEntries;
    return noErr;
}

void ExitMovies()
{
    if (processEntries > 0)
        --processEntries;
}

OSErr EnterMoviesOnThread(UInt32)
{
    ++threadEntries;
    return noErr;
}

OSErr ExitMoviesOnThread()
{
    // An exit on this thread without a matching enter reports paramErr.
    if (threadEntries == 0)
        return paramErr;
    --threadEntries;
    return noErr;
}

int moviesEntered()
{
    return processEntries.load();
}

int moviesEnteredOnThisThread()
{
    return threadEntries;
}

}  // namespace qt

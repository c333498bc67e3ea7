// Start and end of the Movie Toolbox, for the process and for each thread
// that uses it. The stand-in needs no set-up; it keeps count so tests can
// see the calls pair up.
#pragma once

#include "platform/quicktime/QtTypes.h"

namespace qt {

OSErr EnterMovies();
void ExitMovies();
OSErr EnterMoviesOnThread(UInt32 flags);
OSErr ExitMoviesOnThread();

// How many EnterMovies are not yet matched by ExitMovies; the same for the
// calling thread's EnterMoviesOnThread.
int moviesEntered();
int moviesEnteredOnThisThread();

}  // namespace qt

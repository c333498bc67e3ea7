// Helpers for tests that run inside the toolkit's application.
#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

// Delivers every pending event (queued ones included) on the calling thread,
// which is the GUI thread in the window tests.
inline void pumpEvents()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

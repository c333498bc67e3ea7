// Helpers for tests that run inside the toolkit's application.
#pragma once

#include "support/Waiting.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

// Delivers every pending event (queued ones included) on the calling thread,
// which is the GUI thread in the window tests.
inline void pumpEvents()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// Delivers events until `done` holds, for results that other threads post;
// fails after the suite's generous deadline.
inline testing::AssertionResult pumpUntil(const std::function<bool()> &done, const std::string &what)
{
    return waitUntil(done, what, [] {
        pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

// Holds a preview's picture lock on a thread of its own until opened, so that
// the session's worker waits at its first picture and the session stays
// running for as long as the test needs. The GUI thread must handle no
// session event while the gate is shut: clearing the previews takes the lock.
#pragma once

#include "app/AppController.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class PreviewGate {
public:
    explicit PreviewGate(std::mutex &pictureLock)
    {
        std::unique_lock<std::mutex> guard(stateLock);
        holder = std::thread([this, &pictureLock] {
            std::unique_lock<std::mutex> picture(pictureLock);
            std::unique_lock<std::mutex> state(stateLock);
            held = true;
            changed.notify_all();
            // A test that fails before opening the gate must not hang.
            const auto giveUp = std::chrono::steady_clock::now() + kWaitDeadline;
            while (!openRequested && !(openOnStop && getAppController().session.stop)) {
                if (std::chrono::steady_clock::now() > giveUp) {
                    ADD_FAILURE() << "the preview gate was never opened";
                    break;
                }
                // The stop flag is nobody's to announce: look again shortly.
                changed.wait_for(state, std::chrono::milliseconds(openOnStop ? 1 : 100));
            }
            opened = true;
            picture.unlock();
        });
        changed.wait(guard, [this] { return held; });
    }
    ~PreviewGate()
    {
        open();
        holder.join();
    }

    // Lets the worker go on now.
    void open()
    {
        std::lock_guard<std::mutex> guard(stateLock);
        openRequested = true;
        changed.notify_all();
    }
    // Returns at once; the worker goes on once the session is asked to stop,
    // while the caller may be blocked waiting for it, so that the worker sees
    // the request at the next frame whatever the machine's load.
    void openOnStopRequest()
    {
        std::lock_guard<std::mutex> guard(stateLock);
        openOnStop = true;
        changed.notify_all();
    }
    // Whether the worker may already have gone on.
    bool hasOpened()
    {
        std::lock_guard<std::mutex> guard(stateLock);
        return opened;
    }

private:
    std::mutex stateLock;
    std::condition_variable changed;
    bool held = false;
    bool openRequested = false;
    bool openOnStop = false;
    bool opened = false;
    std::thread holder;
};

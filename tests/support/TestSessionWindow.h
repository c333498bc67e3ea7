// The window a test's session serves: registered as the one the worker reads
// its preview switches and panes from for as long as it lives, with both
// switches on and no panes until the test sets them; the window registered
// before it is registered again when it goes. Make one per test (a member of
// the fixture) so that no switch a test turned off outlives it.
// Header-only (needs tolv_session_events).
//
//   TestSessionWindow window(events);  // events: what a TranscodeThread posts to
//   window.setSwitches(true, false);
//   window.setPanes(originalView, compressedView);
#pragma once

#include "app/SessionWindow.h"

#include <memory>
#include <utility>

class TestSessionWindow : public SessionWindow {
public:
    explicit TestSessionWindow(std::shared_ptr<EventHandler> eventHandler = nullptr)
        : SessionWindow(std::move(eventHandler)), previous(&sessionWindow())
    {
        setSessionWindow(this);
    }
    ~TestSessionWindow() override { setSessionWindow(previous); }

    void setSwitches(bool original, bool compressed)
    {
        showOriginalFrame = original;
        showCompressedFrame = compressed;
    }

    // Either may be null; the panes must outlive the sessions that use them.
    void setPanes(PictureTarget *original, PictureTarget *compressed)
    {
        originalTarget = original;
        compressedTarget = compressed;
    }

    PictureTarget *originalPane() const override { return originalTarget; }
    PictureTarget *compressedPane() const override { return compressedTarget; }

private:
    SessionWindow *previous;
    PictureTarget *originalTarget = nullptr;
    PictureTarget *compressedTarget = nullptr;
};

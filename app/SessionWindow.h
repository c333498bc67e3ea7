// What the session's worker reaches of the window program: the event handler
// it posts to, the two preview switches it reads at every frame, and the
// preview panes it hands the pictures to. The application's controller is
// one; a program without a window (the benchmark) makes a plain one.
#pragma once

#include "app/EventHandler.h"

#include <atomic>
#include <cstdint>
#include <memory>

// A preview pane as the worker sees it: a place to copy a picture to.
class PictureTarget {
public:
    // Copies a packed RGB24 picture whose rows begin `stride` bytes apart.
    // Safe from any thread.
    virtual void setFrame(const uint8_t *pixels, int width, int height, int stride) = 0;

protected:
    ~PictureTarget() = default;
};

class SessionWindow {
public:
    // Posts go to `eventHandler`; none go anywhere without one.
    explicit SessionWindow(std::shared_ptr<EventHandler> eventHandler = nullptr);
    virtual ~SessionWindow();
    SessionWindow(const SessionWindow &) = delete;
    SessionWindow &operator=(const SessionWindow &) = delete;

    // The panes that take the pictures of the original and of the encoded
    // frame; null while there is none. Read on the worker thread.
    virtual PictureTarget *originalPane() const { return nullptr; }
    virtual PictureTarget *compressedPane() const { return nullptr; }

    std::shared_ptr<EventHandler> eventHandler;
    // Written by the GUI thread, read by the worker at every frame.
    std::atomic<bool> showOriginalFrame{true};
    std::atomic<bool> showCompressedFrame{true};
};

// The window whose previews the worker serves: the one last registered, or,
// before any is, a plain one with both switches on and no panes.
SessionWindow &sessionWindow();

// Registers `window`, which must outlive every session; null registers none.
void setSessionWindow(SessionWindow *window);

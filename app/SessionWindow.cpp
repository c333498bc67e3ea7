/*
 * Keeps the registered window in one atomic pointer that the GUI thread writes and a worker reads.
 */
#include "app/SessionWindow.h"

#include <utility>

namespace {

std::atomic<SessionWindow *> registeredWindow{nullptr};

}  // namespace

SessionWindow::SessionWindow(std::shared_ptr<EventHandler> eventHandler) : eventHandler(std::move(eventHandler)) {}

SessionWindow::~SessionWindow() = default;

SessionWindow &sessionWindow()
{
    static SessionWindow windowless;
    // The acquire load pairs with the release store below, so a worker that sees the address also
    // sees the window it points to.
    SessionWindow *window = registeredWindow.load(std::memory_order_acquire);
    return window != nullptr ? *window : windowless;
}

void setSessionWindow(SessionWindow *window)
{
    registeredWindow.store(window, std::memory_order_release);
}

#include "import/Decoder.h"

#include "app/EventHandler.h"

namespace {

// The handler that the worker's shared pointer holds right now.
EventHandler *currentHandler(const std::shared_ptr<EventHandler> *eventHandler)
{
    return eventHandler != nullptr ? eventHandler->get() : nullptr;
}

}  // namespace

int Decoder::postError(int code, const std::string &text) const
{
    return postErrorLine(currentHandler(eventHandler), code, text);
}

#include "import/Decoder.h"

#include "app/EventHandler.h"
#include "import/DecoderListener.h"

namespace {

// The handler that the worker's shared pointer holds right now.
EventHandler *currentHandler(const std::shared_ptr<EventHandler> *eventHandler)
{
    return eventHandler != nullptr ? eventHandler->get() : nullptr;
}

}  // namespace

int Decoder::postError(const wxString &format, int code) const
{
    if (listener != nullptr)
        listener->beforeImporterPosts();
    postLogError(currentHandler(eventHandler), wxString::Format(format, code));
    return code;
}

int Decoder::postError(const wxString &format, const wxString &description, int code) const
{
    if (listener != nullptr)
        listener->beforeImporterPosts();
    postLogError(currentHandler(eventHandler), wxString::Format(format, description, code));
    return code;
}

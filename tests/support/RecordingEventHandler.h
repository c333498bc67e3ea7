// An EventHandler that keeps every event queued on it, in order, instead of
// handing it to the toolkit, so that tests can read what the engine posted
// without an application or a display. Header-only (needs tolv_session_events).
#pragma once

#include "app/EventHandler.h"

#include <functional>
#include <string>
#include <vector>

struct PostedEvent {
    wxEventType type;
    std::string text;
    int value;
};

class RecordingEventHandler : public EventHandler {
public:
    void QueueEvent(wxEvent *event) override
    {
        // A wxCommandEvent with the toolkit's GUI linked, a wxThreadEvent
        // without it: both carry the text and the number in this mixin.
        const auto *payload = dynamic_cast<wxEventBasicPayloadMixin *>(event);
        posted.push_back({event->GetEventType(), payload ? std::string(payload->GetString().utf8_str()) : std::string(),
                          payload ? payload->GetInt() : 0});
        delete event;
    }

    // The texts of the events of one type, in posting order.
    std::vector<std::string> texts(wxEventType type) const
    {
        std::vector<std::string> result;
        for (const PostedEvent &event : posted)
            if (event.type == type)
                result.push_back(event.text);
        return result;
    }

    // The integers of the events of one type, in posting order.
    std::vector<int> values(wxEventType type) const
    {
        std::vector<int> result;
        for (const PostedEvent &event : posted)
            if (event.type == type)
                result.push_back(event.value);
        return result;
    }

    size_t count(wxEventType type) const
    {
        size_t n = 0;
        for (const PostedEvent &event : posted)
            n += event.type == type ? 1 : 0;
        return n;
    }

    std::vector<PostedEvent> posted;
};

// Records like its base, and lets a test act on the posting thread (the
// worker's, in a session) at the moment a given event is posted.
class ObservingEventHandler : public RecordingEventHandler {
public:
    void QueueEvent(wxEvent *event) override
    {
        RecordingEventHandler::QueueEvent(event);
        if (onPosted)
            onPosted(posted.back());
    }

    std::function<void(const PostedEvent &)> onPosted;
};

// Session events: queued from any thread, delivered on the GUI thread in
// posting order with their payload intact.
#include "app/EventHandler.h"

#include "support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// One received event, reduced to the four things the tests compare: its type, its window id, its
// string payload and its int payload.
struct Delivered {
    wxEventType type;
    int id;
    wxString text;
    int value;
};

// Records every session event the handler receives, through dynamic handlers
// that run before the static event table.
class RecordingHandler : public EventHandler {
public:
    // record never calls Skip, so wx treats each bound event as handled and the EventHandler
    // methods in the static table are not reached; the tests see exactly what was posted.
    RecordingHandler()
    {
        for (const wxEventType type : allTypes())
            Bind(wxEventTypeTag<wxCommandEvent>(type), &RecordingHandler::record, this);
    }

    // The order matters: the static-table test pairs entry i of EventHandler's table with element
    // i here, and the type-order test expects the values to rise along this list.
    static std::vector<wxEventType> allTypes()
    {
        return {EVT_PREVIEW_READY,  EVT_CLEAR_PREVIEWS, EVT_SESSION_PROGRESS, EVT_SESSION_STATUS,
                EVT_TRACK_PROGRESS, EVT_TRACK_STATUS,   EVT_SESSION_COMPLETE, EVT_LOG_DEBUG,
                EVT_LOG_ERROR,      EVT_LOG_INFO,       EVT_LOG_WARNING};
    }

    // Filled only while events are processed on the test's own thread, by pumpEvents or
    // ProcessPendingEvents, so the tests read it without a lock.
    std::vector<Delivered> delivered;

private:
    // The string is copied into the record, so what a test compares is what arrived, whatever
    // happens to the poster's string afterwards.
    void record(wxCommandEvent &event)
    {
        delivered.push_back({event.GetEventType(), event.GetId(), event.GetString(), event.GetInt()});
    }
};

// Gives the test access to the static event table.
struct TableProbe : EventHandler {
    // The event table macros declare sm_eventTable as a protected static, so a subclass can reach
    // it; unqualified here, it names EventHandler's own table.
    static const wxEventTable &table() { return sm_eventTable; }
    // Qualified, the same name reaches wxEvtHandler's table, which EventHandler's table must point
    // to as its base.
    static const wxEventTable *baseTable() { return &wxEvtHandler::sm_eventTable; }
};

// Each post helper is given a null handler; afterwards the application must have no handler with
// pending events, so none of the eleven calls queued anything.
TEST(EventHandlerTest, NullHandlerQueuesNothing)
{
    postPreviewReady(nullptr);
    postClearPreviews(nullptr);
    postSessionProgress(nullptr, 10);
    postSessionStatus(nullptr, "status");
    postTrackProgress(nullptr, 20);
    postTrackStatus(nullptr, "track");
    postSessionComplete(nullptr, "done", 1);
    postLogDebug(nullptr, "debug");
    postLogError(nullptr, "error");
    postLogInfo(nullptr, "info");
    postLogWarning(nullptr, "warning");
    EXPECT_FALSE(wxTheApp->HasPendingEvents());
}

TEST(EventHandlerTest, EveryPostIsDeliveredWithIdZeroAndItsPayload)
{
    struct Case {
        // Wraps each helper behind one signature, so posts with no payload, an int or a string can
        // share one table of cases.
        std::function<void(EventHandler *)> post;
        wxEventType type;
        wxString text;
        int value;
    };
    // Helpers that carry only text must leave the int at 0, and those that carry only a number
    // must leave the string empty; session-complete is posted twice so both of its fields are
    // checked with non-default values. The UTF-8 bytes check that non-ASCII text survives the
    // queue.
    const std::vector<Case> cases = {
        {[](EventHandler *h) { postPreviewReady(h); }, EVT_PREVIEW_READY, "", 0},
        {[](EventHandler *h) { postClearPreviews(h); }, EVT_CLEAR_PREVIEWS, "", 0},
        {[](EventHandler *h) { postSessionProgress(h, 42); }, EVT_SESSION_PROGRESS, "", 42},
        {[](EventHandler *h) { postSessionStatus(h, "Encoding 1 of 2"); }, EVT_SESSION_STATUS, "Encoding 1 of 2", 0},
        {[](EventHandler *h) { postTrackProgress(h, 150); }, EVT_TRACK_PROGRESS, "", 150},
        {[](EventHandler *h) { postTrackStatus(h, "Video & audio"); }, EVT_TRACK_STATUS, "Video & audio", 0},
        {[](EventHandler *h) { postSessionComplete(h, "All done", 0); }, EVT_SESSION_COMPLETE, "All done", 0},
        {[](EventHandler *h) { postSessionComplete(h, "2 failed", 2); }, EVT_SESSION_COMPLETE, "2 failed", 2},
        {[](EventHandler *h) { postLogDebug(h, "d\n"); }, EVT_LOG_DEBUG, "d\n", 0},
        {[](EventHandler *h) { postLogError(h, wxString::FromUTF8("f\xC3\xA9l\n")); }, EVT_LOG_ERROR,
         wxString::FromUTF8("f\xC3\xA9l\n"), 0},
        {[](EventHandler *h) { postLogInfo(h, "i\n"); }, EVT_LOG_INFO, "i\n", 0},
        {[](EventHandler *h) { postLogWarning(h, "w\n"); }, EVT_LOG_WARNING, "w\n", 0},
    };

    RecordingHandler handler;
    for (const Case &c : cases)
        c.post(&handler);
    // Posting only queues the event; if a helper processed it at once, delivered would already
    // hold entries here.
    EXPECT_TRUE(handler.delivered.empty()) << "posting must not deliver at once";
    pumpEvents();

    // ASSERT rather than EXPECT, so the index loop below never reads past the end of delivered.
    ASSERT_EQ(handler.delivered.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(handler.delivered[i].type, cases[i].type);
        // Every helper posts with id 0, which the static table's wxID_ANY entries accept.
        EXPECT_EQ(handler.delivered[i].id, 0);
        EXPECT_EQ(handler.delivered[i].text, cases[i].text);
        EXPECT_EQ(handler.delivered[i].value, cases[i].value);
    }
}

// The queued event must hold its own copy of the text: the caller's string is overwritten and then
// freed before delivery.
TEST(EventHandlerTest, TextDestroyedBeforeDeliveryArrivesWhole)
{
    RecordingHandler handler;
    auto text = std::make_unique<wxString>("Couldn't open 'clip.mov'.\n");
    postLogError(&handler, *text);
    *text = "overwritten";
    text.reset();
    pumpEvents();

    ASSERT_EQ(handler.delivered.size(), 1u);
    EXPECT_EQ(handler.delivered[0].text, "Couldn't open 'clip.mov'.\n");
}

// Both event types share one queue, so the alternating even/odd pattern also checks ordering
// across types, not just within one.
TEST(EventHandlerTest, BurstFromWorkerThreadArrivesInOrderNoneLost)
{
    const int count = 2000;
    RecordingHandler handler;
    std::thread worker([&] {
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0)
                postSessionProgress(&handler, i);
            else
                postLogInfo(&handler, wxString::Format("line %d\n", i));
        }
    });
    // Joining first means all 2000 events sit in the queue at once before any is delivered.
    worker.join();  // the GUI thread is busy while the burst is posted
    pumpEvents();

    ASSERT_EQ(handler.delivered.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Delivered &d = handler.delivered[i];
        if (i % 2 == 0) {
            // ASSERT stops at the first mismatch rather than reporting up to 2000 failures.
            ASSERT_EQ(d.type, EVT_SESSION_PROGRESS) << i;
            ASSERT_EQ(d.value, i);
        } else {
            ASSERT_EQ(d.type, EVT_LOG_INFO) << i;
            ASSERT_EQ(d.text, wxString::Format("line %d\n", i));
        }
    }
}

TEST(EventHandlerTest, PostsWhileTheGuiThreadDeliversAreAllDelivered)
{
    const int count = 500;
    RecordingHandler handler;
    std::thread worker([&] {
        for (int i = 0; i < count; ++i)
            postTrackStatus(&handler, wxString::Format("frame %d", i));
    });
    // The lambda handed to waitUntil runs ProcessPendingEvents, so delivery happens on this thread
    // while the worker may still be posting; the wait ends once 250 of the 500 have arrived.
    EXPECT_TRUE(waitUntil([&] { return handler.delivered.size() >= static_cast<size_t>(count) / 2; },
                          "half of the events to be delivered", [] { wxTheApp->ProcessPendingEvents(); }));
    worker.join();
    // After the join, this drains whatever the worker posted after the wait ended.
    pumpEvents();

    ASSERT_EQ(handler.delivered.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(handler.delivered[i].text, wxString::Format("frame %d", i));
}

TEST(EventHandlerTest, StaticTableBindsEachTypeToItsMethodForAnyId)
{
    // Listed in the same order as allTypes, so methods[i] is the handler expected for types[i].
    const wxObjectEventFunction methods[] = {
        wxCommandEventHandler(EventHandler::onPreviewReady),    wxCommandEventHandler(EventHandler::onClearPreviews),
        wxCommandEventHandler(EventHandler::onSessionProgress), wxCommandEventHandler(EventHandler::onSessionStatus),
        wxCommandEventHandler(EventHandler::onTrackProgress),   wxCommandEventHandler(EventHandler::onTrackStatus),
        wxCommandEventHandler(EventHandler::onSessionComplete), wxCommandEventHandler(EventHandler::onLogDebug),
        wxCommandEventHandler(EventHandler::onLogError),        wxCommandEventHandler(EventHandler::onLogInfo),
        wxCommandEventHandler(EventHandler::onLogWarning),
    };
    const std::vector<wxEventType> types = RecordingHandler::allTypes();
    const wxEventTable &table = TableProbe::table();
    EXPECT_EQ(table.baseTable, TableProbe::baseTable());

    size_t entries = 0;
    // The table's entry array ends with an entry whose m_fn is null; counting up to it must give
    // exactly the eleven types, so no entry is missing or extra.
    while (table.entries[entries].m_fn)
        ++entries;
    ASSERT_EQ(entries, types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(i);
        const wxEventTableEntry &entry = table.entries[i];
        EXPECT_EQ(entry.m_eventType, types[i]);
        // Both ends of the id range are wxID_ANY, so each entry matches events from any id,
        // including the 0 the helpers use.
        EXPECT_EQ(entry.m_id, wxID_ANY);
        EXPECT_EQ(entry.m_lastId, wxID_ANY);
        EXPECT_EQ(entry.m_callbackUserData, nullptr);
        // Compares the member-function pointer stored in the entry's functor, checking that each
        // type goes to its own method.
        EXPECT_TRUE(entry.m_fn->GetEvtMethod() == methods[i]);
    }
}

TEST(EventHandlerTest, EventTypesAreDistinctAndMadeInTableOrder)
{
    const std::vector<wxEventType> types = RecordingHandler::allTypes();
    // Strictly rising values along allTypes also prove that no two event types share a value.
    for (size_t i = 1; i < types.size(); ++i)
        EXPECT_GT(types[i], types[i - 1]);
}

TEST(EventHandlerTest, IsDynamicallyCreatable)
{
    // Creation by name works only for a class registered as dynamically creatable, and the caller
    // owns the result, hence the delete below.
    wxObject *made = wxCreateDynamicObject("EventHandler");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<EventHandler *>(made), nullptr);
    EXPECT_TRUE(made->GetClassInfo()->IsKindOf(wxCLASSINFO(wxEvtHandler)));
    delete made;
}

}  // namespace

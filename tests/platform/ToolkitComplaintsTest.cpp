// The toolkit's complaints during a piece of work on the main thread: seen by
// the work, shown to no one; those of other threads, and those after it, go
// where they went.
#include "platform/appkit/ToolkitComplaints.h"

#include "support/AssertRecorder.h"
#include "support/CapturingLog.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <atomic>
#include <thread>

namespace {

class ToolkitComplaintsTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousLog = wxLog::SetActiveTarget(&toolkitLog);
        wasLogging = wxLog::EnableLogging(true);
    }
    void TearDown() override
    {
        wxLog::EnableLogging(wasLogging);
        wxLog::SetActiveTarget(previousLog);
    }

    CapturingLog toolkitLog;
    AssertRecorder asserts;
    wxLog *previousLog = nullptr;
    bool wasLogging = false;
};

TEST_F(ToolkitComplaintsTest, ErrorsWarningsAndAssertionsAreSeenAndKept)
{
    const struct {
        const char *name;
        void (*complain)();
        bool complaint;
    } cases[] = {
        {"error", [] { wxLogError("an error"); }, true},
        {"warning", [] { wxLogWarning("a warning"); }, true},
        {"assertion", [] { wxFAIL_MSG("an assertion"); }, true},
        {"message", [] { wxLogMessage("a message"); }, false},
        {"nothing", [] {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        {
            ToolkitComplaints complaints;
            c.complain();
            seen = complaints.any();
        }
        EXPECT_EQ(seen, c.complaint);
        EXPECT_TRUE(toolkitLog.messages.empty());
        EXPECT_TRUE(AssertRecorder::failures().empty());
    }
}

// Silencing the log beforehand hides nothing from it, and stays in force.
TEST_F(ToolkitComplaintsTest, SilencedLogStillShowsThemToTheWork)
{
    wxLogNull silenced;
    bool seen = false;
    {
        ToolkitComplaints complaints;
        wxLogError("an error");
        seen = complaints.any();
    }
    EXPECT_TRUE(seen);
    EXPECT_FALSE(wxLog::IsEnabled());
}

TEST_F(ToolkitComplaintsTest, OtherThreadsAndLaterComplaintsGoWhereTheyWent)
{
    bool seen = false;
    {
        ToolkitComplaints outer;
        {
            ToolkitComplaints inner;
            std::thread([] { wxFAIL_MSG("on another thread"); }).join();
            seen = inner.any() || outer.any();
        }
    }
    EXPECT_FALSE(seen);
    ASSERT_EQ(AssertRecorder::failures().size(), 1u);
    EXPECT_NE(AssertRecorder::failures()[0].Find("on another thread"), wxNOT_FOUND);

    wxLogError("after");
    wxFAIL_MSG("after");
    EXPECT_EQ(toolkitLog.messages.size(), 1u);
    EXPECT_EQ(AssertRecorder::failures().size(), 2u);
}

// Assertions of another thread while the main thread makes and ends nested
// instances over and over: each goes to the handler from before, none is a
// complaint of the main thread's work, and none is lost.
TEST_F(ToolkitComplaintsTest, AnotherThreadsAssertionsGoWhereTheyWentWhileInstancesComeAndGo)
{
    constexpr size_t kAssertions = 2000;
    Latch started;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        started.open();
        for (size_t i = 0; i < kAssertions; ++i)
            wxOnAssert(__FILE__, __LINE__, __func__, "worker", "on another thread");
        finished = true;
    });
    ASSERT_TRUE(started.wait("the other thread to start"));
    bool seen = false;
    while (!finished) {
        ToolkitComplaints outer;
        {
            ToolkitComplaints inner;
            seen = seen || inner.any();
        }
        seen = seen || outer.any();
    }
    worker.join();
    EXPECT_FALSE(seen);
    EXPECT_EQ(AssertRecorder::failures().size(), kAssertions);
}

}  // namespace

#include "app/ToolkitComplaints.h"

#include <wx/thread.h>

std::atomic<ToolkitComplaints *> ToolkitComplaints::current{nullptr};

// Logging is switched on for the time being: a complaint must be seen even
// where the caller has silenced the log, and it goes nowhere else.
ToolkitComplaints::ToolkitComplaints() : onMainThread(wxThread::IsMain())
{
    previousTarget = onMainThread ? wxLog::SetActiveTarget(this) : wxLog::SetThreadActiveTarget(this);
    wasLogging = wxLog::EnableLogging(true);
    outer = current.exchange(this);
    previousHandler = wxSetAssertHandler(&ToolkitComplaints::onAssertion);
}

ToolkitComplaints::~ToolkitComplaints()
{
    wxSetAssertHandler(previousHandler);
    current = outer;
    wxLog::EnableLogging(wasLogging);
    if (onMainThread)
        wxLog::SetActiveTarget(previousTarget);
    else
        wxLog::SetThreadActiveTarget(previousTarget);
}

void ToolkitComplaints::DoLogRecord(wxLogLevel level, const wxString &, const wxLogRecordInfo &)
{
    if (level <= wxLOG_Warning)
        ++complaints;
}

// An assertion of another thread goes where it went before any of these
// objects was made.
void ToolkitComplaints::onAssertion(const wxString &file, int line, const wxString &function, const wxString &condition,
                                    const wxString &message)
{
    const std::thread::id self = std::this_thread::get_id();
    wxAssertHandler_t before = nullptr;
    for (ToolkitComplaints *recorder = current; recorder; recorder = recorder->outer) {
        if (recorder->thread == self) {
            ++recorder->complaints;
            return;
        }
        before = recorder->previousHandler;
    }
    if (before)
        before(file, line, function, condition, message);
}

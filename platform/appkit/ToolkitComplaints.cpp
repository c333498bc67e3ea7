#include "platform/appkit/ToolkitComplaints.h"

#include <wx/thread.h>

ToolkitComplaints *ToolkitComplaints::innermost = nullptr;
std::atomic<wxAssertHandler_t> ToolkitComplaints::handlerBefore{nullptr};

// Logging is switched on for the time being: a complaint must be seen even
// where the caller has silenced the log, and it goes nowhere else.
ToolkitComplaints::ToolkitComplaints()
{
    previousTarget = wxLog::SetActiveTarget(this);
    wasLogging = wxLog::EnableLogging(true);
    outer = innermost;
    innermost = this;
    if (!outer)
        handlerBefore.store(wxSetAssertHandler(&ToolkitComplaints::onAssertion));
}

ToolkitComplaints::~ToolkitComplaints()
{
    if (!outer)
        wxSetAssertHandler(handlerBefore.load());
    innermost = outer;
    wxLog::EnableLogging(wasLogging);
    wxLog::SetActiveTarget(previousTarget);
}

void ToolkitComplaints::DoLogRecord(wxLogLevel level, const wxString &, const wxLogRecordInfo &)
{
    if (level <= wxLOG_Warning)
        ++complaints;
}

void ToolkitComplaints::onAssertion(const wxString &file, int line, const wxString &function, const wxString &condition,
                                    const wxString &message)
{
    if (wxThread::IsMain() && innermost) {
        ++innermost->complaints;
        return;
    }
    if (const wxAssertHandler_t before = handlerBefore.load())
        before(file, line, function, condition, message);
}

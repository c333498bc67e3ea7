// Keeps the toolkit's complaints from the user while it lives, and tells
// whether there were any: the messages of its log (which it would show in a
// box of its own, at once or when the program ends) and its failed assertions
// (whose default handler stops a debug build). For work whose failures the
// program handles itself, such as reading a file that may hold anything.
//
// For the main thread only, where the configuration files (the preferences,
// the toolbar's arrangement) are read and written; instances nest there. An
// assertion of another thread meanwhile is none of theirs: it goes to the
// handler that was in place before the outermost one.
#pragma once

#include <wx/debug.h>
#include <wx/log.h>

#include <atomic>

class ToolkitComplaints : public wxLog {
public:
    ToolkitComplaints();
    ~ToolkitComplaints() override;
    ToolkitComplaints(const ToolkitComplaints &) = delete;
    ToolkitComplaints &operator=(const ToolkitComplaints &) = delete;

    // An error or a warning was logged, or an assertion failed, on the main
    // thread while this was the innermost instance.
    bool any() const { return complaints > 0; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString &message, const wxLogRecordInfo &info) override;

private:
    static void onAssertion(const wxString &file, int line, const wxString &function, const wxString &condition,
                            const wxString &message);

    wxLog *previousTarget = nullptr;
    bool wasLogging = false;
    ToolkitComplaints *outer = nullptr;
    unsigned complaints = 0;

    static ToolkitComplaints *innermost;  // touched by the main thread alone
    // Kept once the outermost instance has gone, for an assertion of another
    // thread that took this handler just before it was put back.
    static std::atomic<wxAssertHandler_t> handlerBefore;
};

// Keeps the toolkit's complaints from the user while it lives, and tells
// whether there were any: the messages of its log (which it would show in a
// box of its own, at once or when the program ends) and its failed assertions
// (whose default handler stops a debug build). For work whose failures the
// program handles itself, such as reading a file that may hold anything.
#pragma once

#include <wx/debug.h>
#include <wx/log.h>

#include <atomic>
#include <thread>

class ToolkitComplaints : public wxLog {
public:
    ToolkitComplaints();
    ~ToolkitComplaints() override;
    ToolkitComplaints(const ToolkitComplaints &) = delete;
    ToolkitComplaints &operator=(const ToolkitComplaints &) = delete;

    // An error or a warning was logged, or an assertion failed, on this
    // object's thread since it was made.
    bool any() const { return complaints > 0; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString &message, const wxLogRecordInfo &info) override;

private:
    static void onAssertion(const wxString &file, int line, const wxString &function, const wxString &condition,
                            const wxString &message);

    const std::thread::id thread = std::this_thread::get_id();
    const bool onMainThread;
    wxLog *previousTarget = nullptr;
    bool wasLogging = false;
    wxAssertHandler_t previousHandler = nullptr;
    ToolkitComplaints *outer = nullptr;
    unsigned complaints = 0;

    static std::atomic<ToolkitComplaints *> current;
};

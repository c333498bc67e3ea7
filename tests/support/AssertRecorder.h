// Records the toolkit's assertion failures while it exists, instead of the
// toolkit's default of showing a message box (which would block a test).
#pragma once

#include <wx/debug.h>
#include <wx/string.h>

#include <vector>

class AssertRecorder {
public:
    AssertRecorder() { previous = wxSetAssertHandler(&AssertRecorder::record); }
    ~AssertRecorder()
    {
        wxSetAssertHandler(previous);
        failures().clear();
    }
    AssertRecorder(const AssertRecorder &) = delete;
    AssertRecorder &operator=(const AssertRecorder &) = delete;

    static std::vector<wxString> &failures()
    {
        static std::vector<wxString> list;
        return list;
    }

private:
    static void record(const wxString &file, int line, const wxString &, const wxString &cond, const wxString &msg)
    {
        failures().push_back(wxString::Format("%s(%d): %s %s", file, line, cond, msg));
    }

    wxAssertHandler_t previous;
};

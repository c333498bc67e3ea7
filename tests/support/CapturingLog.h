// A log target of the toolkit that keeps what it is given, for tests that
// check what reached the toolkit's log (which would otherwise show message
// boxes, or keep them waiting until the program ends).
#pragma once

#include <wx/log.h>

#include <vector>

class CapturingLog : public wxLog {
public:
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString &message, const wxLogRecordInfo &) override
    {
        messages.push_back(message);
    }
};

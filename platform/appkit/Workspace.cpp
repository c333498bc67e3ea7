#include "platform/appkit/Workspace.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

namespace appkit {

namespace {

const char *const kDesktopOpener = "xdg-open";

wxString openerProgram;
int openersRunning = 0;

// Reports the opener's end and deletes itself, as the toolkit expects of a
// process object that handles its own end.
class OpenerProcess : public wxProcess {
public:
    explicit OpenerProcess(std::function<void(bool)> report) : finished(std::move(report)) { ++openersRunning; }

    void OnTerminate(int, int status) override { end(status == 0); }

    void end(bool opened)
    {
        --openersRunning;
        std::function<void(bool)> report = std::move(finished);
        delete this;
        if (report)
            report(opened);
    }

private:
    std::function<void(bool)> finished;
};

}  // namespace

void openFile(const wxString &path, std::function<void(bool opened)> finished)
{
    const wxString program = openerProgram.empty() ? wxString(kDesktopOpener) : openerProgram;
    auto *process = new OpenerProcess(std::move(finished));
    // The file is one argument as it stands: no shell sees it.
    const wchar_t *const arguments[] = {program.wc_str(), path.wc_str(), nullptr};
    long pid = 0;
    {
        wxLogNull quiet;  // a failure is reported through `finished` alone
        pid = wxExecute(arguments, wxEXEC_ASYNC, process);
    }
    if (pid == 0)
        wxTheApp->CallAfter([process] { process->end(false); });
}

void setFileOpener(const wxString &program)
{
    openerProgram = program;
}

int runningFileOpeners()
{
    return openersRunning;
}

}  // namespace appkit

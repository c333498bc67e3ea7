// The worker thread of one encode session: encodes the session's jobs one
// after another, each with a fresh importer and a fresh Transcoder, reports
// progress, status texts, each movie's result and the closing summary
// through the session events, and returns. Stopping is cooperative: the GUI
// sets EncodeSession::stop and waits for the thread.
#pragma once

#include "engine/JobRecords.h"
#include "util/ErrorLine.h"

#include <wx/thread.h>

#include <memory>

class EventHandler;
class SessionWindow;

class TranscodeThread : public wxThread {
public:
    // A job whose output file is the movie of another job of the session, or
    // a file that another job has already written; the line names the file.
    static constexpr ErrorLine kOutputAlreadyUsedLine{
        -10012, "Output file '%s' is already used by another movie in this session (%d).\n"};

    // A joinable thread that takes a share of the window's event handler (the
    // controller's, in the application) and reads `session`, which must
    // outlive it; the caller creates and runs it.
    TranscodeThread(SessionWindow *window, EncodeSession *session);
    ~TranscodeThread() override;

    // The whole session, on the calling thread.
    void runSession();

protected:
    ExitCode Entry() override;

private:
    // The platform's pool of framework objects handed out during the session;
    // the importers here hand out none that need one.
    void beginAutoreleasePool() {}
    void endAutoreleasePool() {}

    std::shared_ptr<EventHandler> eventHandler;  // the importers refer to this pointer
    EncodeSession *session;
};

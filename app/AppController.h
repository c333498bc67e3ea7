// The application's controller, one object reached through getAppController:
// it holds the windows that later code updates, the one EventHandler, the
// batch-list file, the encode-session worker with its session record, and the
// two preview switches that the engine reads at every frame.
#pragma once

#include "app/EventHandler.h"
#include "engine/BatchList.h"
#include "engine/JobRecords.h"

#include <atomic>
#include <memory>

class BatchView;
class FileDelegate;
class FrameView;
class LogView;
class TranscodeThread;
class wxChoice;
class wxGauge;
class wxNotebook;
class wxStaticText;

class AppController {
public:
    AppController();
    AppController(const AppController &) = delete;
    AppController &operator=(const AppController &) = delete;

    // Fills the options of a newly probed job with the defaults of a new job:
    // the output next to the movie with the extension "tvc", stereo 48 kHz
    // audio of quality 0.5, 5000 kbit/s video, no rescaling (the rescale size
    // set to the picture size), fast bilinear scaling. The quality mode is
    // left as it is.
    void setDefaultOptions(BatchJob *job);

    // Append a line to the log view in the colour of its level; with show
    // set, the notebook's "Log" page is brought to the front first.
    void logError(const wxString &message, bool show);
    void logInfo(const wxString &message, bool show);
    void logWarning(const wxString &message, bool show);
    void logNote(const wxString &message, bool show);
    // Bring the notebook's "Batch" or "Log" page to the front.
    void showBatchPage();
    void showLogPage();

    std::shared_ptr<EventHandler> eventHandler;
    // The main window stores its windows here while it is built; it owns them.
    BatchView *batchView = nullptr;
    FrameView *originalView = nullptr;
    FrameView *compressedView = nullptr;
    LogView *logView = nullptr;
    wxNotebook *notebook = nullptr;
    wxStaticText *sessionStatusText = nullptr;
    wxGauge *sessionGauge = nullptr;
    wxStaticText *trackStatusText = nullptr;
    wxGauge *trackGauge = nullptr;
    wxChoice *importerChoice = nullptr;
    BatchList batchList;
    TranscodeThread *transcodeThread = nullptr;
    EncodeSession session;
    // Written by the GUI thread, read by the worker at every frame.
    std::atomic<bool> showOriginalFrame{true};
    std::atomic<bool> showCompressedFrame{true};
    FileDelegate *fileDelegate = nullptr;  // made at start-up, released at shut-down
};

// The one controller, made on the first call (from any thread) and destroyed
// at process exit.
AppController &getAppController();

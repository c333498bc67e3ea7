// The application's controller, one object reached through getAppController:
// it holds the windows that later code updates, the batch-list file, the
// encode-session worker with its session record, and, as the session's
// window, the one EventHandler and the two preview switches that the engine
// reads at every frame.
#pragma once

#include "app/SessionWindow.h"
#include "engine/BatchList.h"
#include "engine/JobRecords.h"

#include <wx/arrstr.h>

#include <vector>

class BatchView;
class FileDelegate;
class FrameView;
class LogView;
class TranscodeThread;
class wxChoice;
class wxGauge;
class wxNotebook;
class wxStaticText;

class AppController : public SessionWindow {
public:
    // The fault point (util/FaultPoints.h) at which a test makes the
    // creation of the session's worker thread fail.
    static constexpr const char kFaultThreadCreate[] = "AppController.threadCreate";

    AppController();
    AppController(const AppController &) = delete;
    AppController &operator=(const AppController &) = delete;

    // Start-up and shut-down of the application: the panel delegate and
    // FFmpeg at start-up (always 0); at exit any running session is stopped,
    // waiting for its worker, and the delegate released.
    int startup();
    void shutdown();

    // The encode session. A session runs while the worker thread exists and
    // the toolkit reports it running; a worker that returned by itself stays
    // until the next session starts.
    bool isSessionRunning() const;
    void startSession();
    void beginSession();
    // Sets the stop flag and blocks until the worker has returned, then
    // deletes it; does nothing unless a session runs. Safe from a close
    // handler.
    void stopSession();

    // Commands that open a dialog over the main window; Config Movie opens
    // the options of the first selected row, and nothing without one.
    void showPreferences();
    void showAbout();
    void configMovie();
    // Commands of the Help menu that leave the program.
    void openManual();
    void visitWebsite();

    // Enable rules of the commands; "no session" means isSessionRunning()
    // is false.
    bool canOpenBatch() const;
    bool canSaveBatch() const;
    bool canSaveBatchAs() const;
    bool canAddDirectory() const;
    bool canAddMovies() const;
    bool canClearBatch() const;
    bool canClearLog() const;
    bool canConfigMovie() const;
    bool canRemoveMovies() const;
    bool canStartSession() const;
    bool canStopSession() const;

    // Batch editing. The commands that need a choice open a panel and return;
    // the panel hands the choice to the matching operation below later, on
    // the GUI thread, unless a session has started meanwhile.
    void addDirectory();
    void addMovies();
    void openBatch();
    void saveBatchAs();
    void saveBatch();
    void clearBatch();
    void removeMovies();

    // Probes every file directly inside the folder whose name matches "*.*"
    // and adds those that import and are not in the batch yet.
    void addDirectoryFiles(const wxString &folder);
    // The same for the listed files, in list order.
    void addMovieFiles(const wxArrayString &paths);
    // Replaces the batch by the file's jobs.
    void loadBatchFile(const wxString &path);
    void saveBatchFileAs(const wxString &path);
    // Appends every row's job, in the order the rows were added.
    void collectJobs(std::vector<BatchJob *> &jobs);
    // One warning line per rejected path, then one alert.
    void reportInvalidFiles(const wxArrayString &paths);
    void addJob(BatchJob *job);

    // Panels and the alert, shown on the main window. Each returns at once;
    // the choice arrives later in the panel's completion.
    void runOpenBatchPanel(const wxString &message);
    void runSaveBatchPanel(const wxString &message);
    void runAddFolderPanel(const wxString &message);
    void runAddMoviesPanel(const wxString &message);
    void runOutputFolderPanel(const wxString &message);
    void showAlert(const wxString &informativeText, const wxString &messageText);
    void createFileDelegate();
    void releaseFileDelegate();

    // Fills the options of a newly probed job with the defaults of a new job
    // (engine/NewJobDefaults.h).
    void setDefaultOptions(BatchJob *job);

    // Append a line to the log view in the colour of its level; with show
    // set, the notebook's "Log" page is brought to the front first.
    void logError(const wxString &message, bool show);
    void logInfo(const wxString &message, bool show);
    void logWarning(const wxString &message, bool show);
    void logNote(const wxString &message, bool show);
    // The Clear Log command: empties the log view.
    void clearLog();
    // Bring the notebook's "Batch" or "Log" page to the front.
    void showBatchPage();
    void showLogPage();

    // The preview views, once the main window has them.
    PictureTarget *originalPane() const override;
    PictureTarget *compressedPane() const override;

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
    FileDelegate *fileDelegate = nullptr;  // made at start-up, released at shut-down
};

// The one controller, made on the first call (from any thread) and destroyed
// at process exit; it is the session's window (sessionWindow) from then on.
AppController &getAppController();

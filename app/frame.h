// The application's main window: menus, the importer choice, the two
// previews with their switches, the notebook with the batch and the log, and
// the session's progress. Every command ends in the application controller;
// the windows that later code updates are handed to it while the window is
// built. The window cannot be resized: it takes the size its controls need.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/icon.h>

class wxPanel;

class frame : public wxFrame {
public:
    enum {
        ID_FRAME = 10000,
        ID_ABOUT = 10001,
        ID_EXIT = 10002,
        ID_PREFERENCES = 10003,
        ID_TOOLBAR = 10005,
        ID_TOOL_START_ENCODE = 10006,
        ID_PANEL = 10007,
        ID_ORIGINAL_VIEW = 10008,
        ID_BATCH_VIEW = 10009,
        ID_NOTEBOOK = 10010,
        ID_LOG_VIEW = 10011,
        ID_TOOL_ADD_MOVIES = 10012,
        ID_TOOL_REMOVE_MOVIES = 10013,
        ID_TRACK_GAUGE = 10014,
        ID_IMPORTER_CHOICE = 10015,
        ID_TRACK_STATUS = 10016,
        ID_ADD_DIR = 10017,
        ID_ADD_MOVIES = 10018,
        ID_REMOVE_MOVIES = 10019,
        ID_CLEAR_BATCH = 10020,
        ID_VIEW_MANUAL = 10021,
        ID_VISIT_WEBSITE = 10022,
        ID_SESSION_STATUS = 10023,
        ID_SESSION_GAUGE = 10024,
        ID_TOOL_ADD_DIR = 10025,
        ID_TOOL_CONFIG_MOVIE = 10026,
        ID_COMPRESSED_VIEW = 10027,
        ID_SHOW_ORIGINAL = 10028,
        ID_SHOW_COMPRESSED = 10029,
        ID_TOOL_STOP_ENCODE = 10030,
        ID_OPEN_BATCH = 10031,
        ID_TOOL_CLEAR_LOG = 10032,
        ID_SAVE_BATCH = 10033,
        ID_SAVE_BATCH_AS = 10034,
        ID_CONFIG_MOVIE = 10035,
        ID_CLEAR_LOG = 10036,
        ID_START_ENCODE = 10037,
        ID_STOP_ENCODE = 10038,
    };

    // Asked when the window is closed during an encode session.
    static const char *const kQuitDuringSessionQuestion;
    // The caption of the application's message boxes.
    static const char *const kMessageCaption;

    frame();
    frame(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos, const wxSize &size, long style);
    ~frame() override;

    bool create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos, const wxSize &size,
                long style);
    void createControls();

    // A button picture held by the program, by its resource name (such as
    // "../res/button_add_folder.png", exact and case-sensitive); an invalid
    // bitmap for any other name.
    static wxBitmap getBitmapResource(const wxString &name);
    static wxIcon getIconResource(const wxString &name);
    static bool showToolTips();

    void onClose(wxCloseEvent &event);

    void onOpenBatch(wxCommandEvent &event);
    void onOpenBatchUpdate(wxUpdateUIEvent &event);
    void onSaveBatch(wxCommandEvent &event);
    void onSaveBatchUpdate(wxUpdateUIEvent &event);
    void onSaveBatchAs(wxCommandEvent &event);
    void onSaveBatchAsUpdate(wxUpdateUIEvent &event);
    void onAddDir(wxCommandEvent &event);
    void onAddDirUpdate(wxUpdateUIEvent &event);
    void onAddMovies(wxCommandEvent &event);
    void onAddMoviesUpdate(wxUpdateUIEvent &event);
    void onExit(wxCommandEvent &event);
    void onClearBatch(wxCommandEvent &event);
    void onClearBatchUpdate(wxUpdateUIEvent &event);
    void onClearLog(wxCommandEvent &event);
    void onClearLogUpdate(wxUpdateUIEvent &event);
    void onPreferences(wxCommandEvent &event);
    void onConfigMovie(wxCommandEvent &event);
    void onConfigMovieUpdate(wxUpdateUIEvent &event);
    void onRemoveMovies(wxCommandEvent &event);
    void onRemoveMoviesUpdate(wxUpdateUIEvent &event);
    void onStartEncode(wxCommandEvent &event);
    void onStartEncodeUpdate(wxUpdateUIEvent &event);
    void onStopEncode(wxCommandEvent &event);
    void onStopEncodeUpdate(wxUpdateUIEvent &event);
    void onViewManual(wxCommandEvent &event);
    void onVisitWebsite(wxCommandEvent &event);
    void onAbout(wxCommandEvent &event);
    void onImporterChoice(wxCommandEvent &event);
    void onImporterChoiceUpdate(wxUpdateUIEvent &event);
    void onShowOriginal(wxCommandEvent &event);
    void onShowOriginalUpdate(wxUpdateUIEvent &event);
    void onShowCompressed(wxCommandEvent &event);
    void onShowCompressedUpdate(wxUpdateUIEvent &event);
    void onBatchViewUpdate(wxUpdateUIEvent &event);

    // Stores in the controller every window below `root` that has the id of
    // one the controller updates (the importer choice aside, which is stored
    // once filled); null for an id that `root` lacks. Building the main
    // window does this for its own windows.
    static void handOverWindows(wxWindow *root);

private:
    void createMenus();
    void createToolkitToolbar();
    void createControlTree(wxPanel *panel);
    void fillImporterChoice();

    wxDECLARE_CLASS(frame);
    wxDECLARE_EVENT_TABLE();
};

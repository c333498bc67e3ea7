// The main window's event table: every menu command and tool id, the importer
// choice, the preview switches and the update-UI requests end in the
// application controller; closing the window during a session asks first.
#include "app/AppController.h"
#include "app/FrameView.h"
#include "app/frame.h"

#include <wx/msgdlg.h>

// clang-format off
wxBEGIN_EVENT_TABLE(frame, wxFrame)
    EVT_CLOSE(frame::onClose)

    EVT_MENU(ID_OPEN_BATCH, frame::onOpenBatch)
    EVT_UPDATE_UI(ID_OPEN_BATCH, frame::onOpenBatchUpdate)
    EVT_MENU(ID_SAVE_BATCH, frame::onSaveBatch)
    EVT_UPDATE_UI(ID_SAVE_BATCH, frame::onSaveBatchUpdate)
    EVT_MENU(ID_SAVE_BATCH_AS, frame::onSaveBatchAs)
    EVT_UPDATE_UI(ID_SAVE_BATCH_AS, frame::onSaveBatchAsUpdate)
    EVT_MENU(ID_ADD_DIR, frame::onAddDir)
    EVT_UPDATE_UI(ID_ADD_DIR, frame::onAddDirUpdate)
    EVT_MENU(ID_ADD_MOVIES, frame::onAddMovies)
    EVT_UPDATE_UI(ID_ADD_MOVIES, frame::onAddMoviesUpdate)

    EVT_MENU(ID_EXIT, frame::onExit)

    EVT_MENU(ID_CLEAR_BATCH, frame::onClearBatch)
    EVT_UPDATE_UI(ID_CLEAR_BATCH, frame::onClearBatchUpdate)
    EVT_MENU(ID_CLEAR_LOG, frame::onClearLog)
    EVT_UPDATE_UI(ID_CLEAR_LOG, frame::onClearLogUpdate)

    EVT_MENU(ID_PREFERENCES, frame::onPreferences)

    EVT_MENU(ID_CONFIG_MOVIE, frame::onConfigMovie)
    EVT_UPDATE_UI(ID_CONFIG_MOVIE, frame::onConfigMovieUpdate)
    EVT_MENU(ID_REMOVE_MOVIES, frame::onRemoveMovies)
    EVT_UPDATE_UI(ID_REMOVE_MOVIES, frame::onRemoveMoviesUpdate)
    EVT_MENU(ID_START_ENCODE, frame::onStartEncode)
    EVT_UPDATE_UI(ID_START_ENCODE, frame::onStartEncodeUpdate)
    EVT_MENU(ID_STOP_ENCODE, frame::onStopEncode)
    EVT_UPDATE_UI(ID_STOP_ENCODE, frame::onStopEncodeUpdate)

    EVT_MENU(ID_VIEW_MANUAL, frame::onViewManual)
    EVT_MENU(ID_VISIT_WEBSITE, frame::onVisitWebsite)
    EVT_MENU(ID_ABOUT, frame::onAbout)

    // The tools of the toolkit toolbar, which construction replaces: their
    // ids do what their menu twins do.
    EVT_MENU(ID_TOOL_ADD_DIR, frame::onAddDir)
    EVT_UPDATE_UI(ID_TOOL_ADD_DIR, frame::onAddDirUpdate)
    EVT_MENU(ID_TOOL_ADD_MOVIES, frame::onAddMovies)
    EVT_UPDATE_UI(ID_TOOL_ADD_MOVIES, frame::onAddMoviesUpdate)
    EVT_MENU(ID_TOOL_CONFIG_MOVIE, frame::onConfigMovie)
    EVT_UPDATE_UI(ID_TOOL_CONFIG_MOVIE, frame::onConfigMovieUpdate)
    EVT_MENU(ID_TOOL_REMOVE_MOVIES, frame::onRemoveMovies)
    EVT_UPDATE_UI(ID_TOOL_REMOVE_MOVIES, frame::onRemoveMoviesUpdate)
    EVT_MENU(ID_TOOL_START_ENCODE, frame::onStartEncode)
    EVT_UPDATE_UI(ID_TOOL_START_ENCODE, frame::onStartEncodeUpdate)
    EVT_MENU(ID_TOOL_STOP_ENCODE, frame::onStopEncode)
    EVT_UPDATE_UI(ID_TOOL_STOP_ENCODE, frame::onStopEncodeUpdate)
    EVT_MENU(ID_TOOL_CLEAR_LOG, frame::onClearLog)
    EVT_UPDATE_UI(ID_TOOL_CLEAR_LOG, frame::onClearLogUpdate)

    EVT_CHOICE(ID_IMPORTER_CHOICE, frame::onImporterChoice)
    EVT_UPDATE_UI(ID_IMPORTER_CHOICE, frame::onImporterChoiceUpdate)
    EVT_CHECKBOX(ID_SHOW_ORIGINAL, frame::onShowOriginal)
    EVT_UPDATE_UI(ID_SHOW_ORIGINAL, frame::onShowOriginalUpdate)
    EVT_CHECKBOX(ID_SHOW_COMPRESSED, frame::onShowCompressed)
    EVT_UPDATE_UI(ID_SHOW_COMPRESSED, frame::onShowCompressedUpdate)
    EVT_UPDATE_UI(ID_BATCH_VIEW, frame::onBatchViewUpdate)
wxEND_EVENT_TABLE()
// clang-format on

void frame::onClose(wxCloseEvent &event)
{
    AppController &controller = getAppController();
    // Without a running session there is nothing to stop: skipping hands the close to the
    // toolkit's default handling, which destroys the window.
    if (!controller.isSessionRunning()) {
        event.Skip();
        return;
    }
    // A close that cannot be refused takes the window whatever the user would
    // answer; the worker must not go on writing the movie and into the
    // previews while the program ends, so the session stops first.
    if (!event.CanVeto()) {
        controller.stopSession();
        event.Skip();
        return;
    }
    // Only a close that may be refused asks; Yes stops the session before letting the close go on,
    // and any other answer falls through to the veto.
    if (wxMessageBox(kQuitDuringSessionQuestion, kMessageCaption, wxYES_NO | wxICON_EXCLAMATION) == wxYES) {
        controller.stopSession();
        event.Skip();
        return;
    }
    // The veto keeps the window and the running session; a Close(false) from onExit then returns
    // false and the program goes on.
    event.Veto();
}

namespace {

// A command: the controller's operation, then the event goes on to further
// handlers.
void runCommand(wxCommandEvent &event, void (AppController::*operation)())
{
    (getAppController().*operation)();
    // Skipping comes after the operation, so further handlers see the event only once the
    // controller has acted.
    event.Skip();
}

// The toolkit sends update-UI requests for each menu item, tool or control with a registered id,
// so the enabled state follows the controller's const predicate without the controller touching
// those windows.
void enableBy(wxUpdateUIEvent &event, bool (AppController::*predicate)() const)
{
    event.Enable((getAppController().*predicate)());
}

// The atomic switch, which the worker reads, is set first and the view told after; a null view,
// one not yet handed over, leaves only the switch changed.
void switchPreview(wxCommandEvent &event, std::atomic<bool> &previewSwitch, FrameView *view)
{
    previewSwitch = event.IsChecked();
    // The view itself refuses pictures while off: the worker may have read
    // the switch just before this and hand its picture over afterwards.
    if (view)
        view->switchPreview(event.IsChecked());
    // Skipping lets the event reach any further handlers, as the commands here do.
    event.Skip();
}

}  // namespace

// clang-format off
void frame::onOpenBatch(wxCommandEvent &event) { runCommand(event, &AppController::openBatch); }
// Each command below pairs with a can-predicate of the controller; the event table binds the same
// pairs to the menu ids and to the ID_TOOL_ ids, so a menu item and its tool share one enabled
// state.
void frame::onOpenBatchUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canOpenBatch); }
void frame::onSaveBatch(wxCommandEvent &event) { runCommand(event, &AppController::saveBatch); }
void frame::onSaveBatchUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canSaveBatch); }
void frame::onSaveBatchAs(wxCommandEvent &event) { runCommand(event, &AppController::saveBatchAs); }
void frame::onSaveBatchAsUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canSaveBatchAs); }
void frame::onAddDir(wxCommandEvent &event) { runCommand(event, &AppController::addDirectory); }
void frame::onAddDirUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canAddDirectory); }
void frame::onAddMovies(wxCommandEvent &event) { runCommand(event, &AppController::addMovies); }
void frame::onAddMoviesUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canAddMovies); }
// clang-format on

void frame::onExit(wxCommandEvent &event)
{
    // Close(false) sends the close event that onClose handles, so exiting from the menu during a
    // session asks the same question and can be refused.
    Close(false);
    event.Skip();
}

// clang-format off
void frame::onClearBatch(wxCommandEvent &event) { runCommand(event, &AppController::clearBatch); }
void frame::onClearBatchUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canClearBatch); }
void frame::onClearLog(wxCommandEvent &event) { runCommand(event, &AppController::clearLog); }
void frame::onClearLogUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canClearLog); }
// Preferences, manual, website and about have no update handler in the table, so nothing here
// disables them during a session.
void frame::onPreferences(wxCommandEvent &event) { runCommand(event, &AppController::showPreferences); }
void frame::onConfigMovie(wxCommandEvent &event) { runCommand(event, &AppController::configMovie); }
void frame::onConfigMovieUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canConfigMovie); }
void frame::onRemoveMovies(wxCommandEvent &event) { runCommand(event, &AppController::removeMovies); }
void frame::onRemoveMoviesUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canRemoveMovies); }
// Start and stop each have their own predicate, so the two are enabled independently; which one
// applies when is decided by the controller.
void frame::onStartEncode(wxCommandEvent &event) { runCommand(event, &AppController::startSession); }
void frame::onStartEncodeUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canStartSession); }
void frame::onStopEncode(wxCommandEvent &event) { runCommand(event, &AppController::stopSession); }
void frame::onStopEncodeUpdate(wxUpdateUIEvent &event) { enableBy(event, &AppController::canStopSession); }
void frame::onViewManual(wxCommandEvent &event) { runCommand(event, &AppController::openManual); }
void frame::onVisitWebsite(wxCommandEvent &event) { runCommand(event, &AppController::visitWebsite); }
void frame::onAbout(wxCommandEvent &event) { runCommand(event, &AppController::showAbout); }
// clang-format on

// The selection is read when a session starts.
void frame::onImporterChoice(wxCommandEvent &event)
{
    // Nothing is stored on a change: the choice keeps its own selection until a session starts.
    event.Skip();
}

void frame::onImporterChoiceUpdate(wxUpdateUIEvent &event)
{
    // Disabled while a session runs, so the selection read at its start cannot change under it.
    event.Enable(!getAppController().isSessionRunning());
}

void frame::onShowOriginal(wxCommandEvent &event)
{
    AppController &controller = getAppController();
    // The controller's switch and view for the original picture; onShowCompressed does the same
    // with the compressed pair.
    switchPreview(event, controller.showOriginalFrame, controller.originalView);
}

void frame::onShowOriginalUpdate(wxUpdateUIEvent &event)
{
    // Neither enabled nor disabled here, so the switch stays usable while a session runs and
    // previews can be turned on or off mid-encode.
    event.Skip();
}

void frame::onShowCompressed(wxCommandEvent &event)
{
    AppController &controller = getAppController();
    switchPreview(event, controller.showCompressedFrame, controller.compressedView);
}

void frame::onShowCompressedUpdate(wxUpdateUIEvent &event)
{
    // Likewise left alone, as for the original preview.
    event.Skip();
}

void frame::onBatchViewUpdate(wxUpdateUIEvent &event)
{
    // The batch list is locked during a session by the same test as the importer choice.
    event.Enable(!getAppController().isSessionRunning());
}

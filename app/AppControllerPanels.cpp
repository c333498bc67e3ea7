// The controller's panels and its one alert, each shown on the main window.
// A panel's completion hands what the user chose to the matching batch
// operation; it does nothing after Cancel, and nothing when a session has
// started since the panel was opened (the batch must not change under the
// worker).
#include "app/AppController.h"

#include "app/FileDelegate.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/OpenPanel.h"
#include "platform/appkit/SavePanel.h"
#include "platform/appkit/Sheet.h"

namespace {

const char *const batchListType = "tbl";
const char *const alertButton = "OK";

bool shouldHandOver(const AppController &controller, appkit::ModalResponse result)
{
    return result == appkit::kFileHandlingPanelOKButton && !controller.isSessionRunning();
}

}  // namespace

void AppController::runOpenBatchPanel(const wxString &message)
{
    std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
    panel->setMessage(message);
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setAllowedFileTypes({batchListType});
    AppController *controller = this;
    panel->beginSheetModalForWindow(
        appkit::mainWindow(), [panel, controller](appkit::ModalResponse result) {
        if (shouldHandOver(*controller, result))
            controller->loadBatchFile(panel->URLs().front());
    });
}

void AppController::runSaveBatchPanel(const wxString &message)
{
    std::shared_ptr<appkit::SavePanel> panel = appkit::SavePanel::savePanel();
    panel->setMessage(message);
    panel->setAllowedFileTypes({batchListType});
    panel->setExtensionHidden(true);
    panel->setCanSelectHiddenExtension(true);
    AppController *controller = this;
    panel->beginSheetModalForWindow(
        appkit::mainWindow(), [panel, controller](appkit::ModalResponse result) {
        if (shouldHandOver(*controller, result))
            controller->saveBatchFileAs(panel->URL());
    });
}

void AppController::runAddFolderPanel(const wxString &message)
{
    std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
    panel->setMessage(message);
    panel->setCanChooseFiles(false);
    panel->setCanChooseDirectories(true);
    panel->setAllowsMultipleSelection(false);
    AppController *controller = this;
    panel->beginSheetModalForWindow(
        appkit::mainWindow(), [panel, controller](appkit::ModalResponse result) {
        if (!shouldHandOver(*controller, result))
            return;
        // The batch operation may show the alert on the same window.
        panel->orderOut();
        controller->addDirectoryFiles(panel->URLs().front());
    });
}

void AppController::runAddMoviesPanel(const wxString &message)
{
    std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
    panel->setMessage(message);
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(true);
    AppController *controller = this;
    panel->beginSheetModalForWindow(
        appkit::mainWindow(), [panel, controller](appkit::ModalResponse result) {
        if (!shouldHandOver(*controller, result))
            return;
        panel->orderOut();
        wxArrayString paths;
        for (const wxString &path : panel->URLs())
            paths.Add(path);
        controller->addMovieFiles(paths);
    });
}

void AppController::runOutputFolderPanel(const wxString &message)
{
    std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
    panel->setMessage(message);
    panel->setCanChooseFiles(false);
    panel->setCanChooseDirectories(true);
    panel->setAllowsMultipleSelection(false);
    panel->setCanCreateDirectories(true);
    AppController *controller = this;
    // The chosen folder is not used.
    panel->beginSheetModalForWindow(
        appkit::mainWindow(), [controller](appkit::ModalResponse result) {
        if (shouldHandOver(*controller, result))
            controller->beginSession();
    });
}

void AppController::showAlert(const wxString &informativeText, const wxString &messageText)
{
    std::shared_ptr<appkit::Alert> alert = appkit::Alert::alert();
    alert->addButtonWithTitle(alertButton);
    alert->setMessageText(messageText);
    alert->setInformativeText(informativeText);
    alert->setAlertStyle(appkit::AlertStyle::Warning);
    alert->beginSheetModalForWindow(appkit::mainWindow(), [](appkit::ModalResponse) {});
}

void AppController::createFileDelegate()
{
    fileDelegate = new FileDelegate;
}

void AppController::releaseFileDelegate()
{
    delete fileDelegate;
    fileDelegate = nullptr;
}

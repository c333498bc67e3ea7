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

const char *const kBatchListType = "tbl";
const char *const kAlertButton = "OK";

// What an open panel lets the user choose.
enum class PanelChoice { oneFile, files, oneFolder };

std::shared_ptr<appkit::OpenPanel> openPanelFor(const wxString &message, PanelChoice choice)
{
    std::shared_ptr<appkit::OpenPanel> panel = appkit::OpenPanel::openPanel();
    panel->setMessage(message);
    panel->setCanChooseFiles(choice != PanelChoice::oneFolder);
    panel->setCanChooseDirectories(choice == PanelChoice::oneFolder);
    panel->setAllowsMultipleSelection(choice == PanelChoice::files);
    return panel;
}

// Shows the panel as a sheet on the main window and returns. Once the user
// has chosen, handOver gets the panel, unless the user cancelled or a
// session has started since.
template <class Panel, class HandOver>
void showPanel(const std::shared_ptr<Panel> &panel, const AppController *controller, HandOver handOver)
{
    panel->beginSheetModalForWindow(appkit::mainWindow(), [panel, controller, handOver](appkit::ModalResponse result) {
        if (result == appkit::kFileHandlingPanelOKButton && !controller->isSessionRunning())
            handOver(*panel);
    });
}

}  // namespace

void AppController::runOpenBatchPanel(const wxString &message)
{
    std::shared_ptr<appkit::OpenPanel> panel = openPanelFor(message, PanelChoice::oneFile);
    panel->setAllowedFileTypes({kBatchListType});
    showPanel(panel, this, [this](appkit::OpenPanel &chosen) { loadBatchFile(chosen.URLs().front()); });
}

void AppController::runSaveBatchPanel(const wxString &message)
{
    std::shared_ptr<appkit::SavePanel> panel = appkit::SavePanel::savePanel();
    panel->setMessage(message);
    panel->setAllowedFileTypes({kBatchListType});
    panel->setExtensionHidden(true);
    panel->setCanSelectHiddenExtension(true);
    showPanel(panel, this, [this](appkit::SavePanel &chosen) { saveBatchFileAs(chosen.URL()); });
}

void AppController::runAddFolderPanel(const wxString &message)
{
    std::shared_ptr<appkit::OpenPanel> panel = openPanelFor(message, PanelChoice::oneFolder);
    showPanel(panel, this, [this](appkit::OpenPanel &chosen) {
        // The batch operation may show the alert on the same window.
        chosen.orderOut();
        addDirectoryFiles(chosen.URLs().front());
    });
}

void AppController::runAddMoviesPanel(const wxString &message)
{
    std::shared_ptr<appkit::OpenPanel> panel = openPanelFor(message, PanelChoice::files);
    showPanel(panel, this, [this](appkit::OpenPanel &chosen) {
        chosen.orderOut();
        wxArrayString paths;
        for (const wxString &path : chosen.URLs())
            paths.Add(path);
        addMovieFiles(paths);
    });
}

void AppController::runOutputFolderPanel(const wxString &message)
{
    std::shared_ptr<appkit::OpenPanel> panel = openPanelFor(message, PanelChoice::oneFolder);
    panel->setCanCreateDirectories(true);
    // The chosen folder is not used.
    showPanel(panel, this, [this](appkit::OpenPanel &) { beginSession(); });
}

void AppController::showAlert(const wxString &informativeText, const wxString &messageText)
{
    std::shared_ptr<appkit::Alert> alert = appkit::Alert::alert();
    alert->addButtonWithTitle(kAlertButton);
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

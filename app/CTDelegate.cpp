/*
 * Drives the main window's toolbar from one table of eleven commands, each pairing an identifier
 * constant with its label, tooltip, image, delegate handler and controller enable test. Item
 * creation, the allowed list and validation all look the identifier up in that table, so a
 * command's row is the one place its text, image and enable rule live. A click reaches a delegate
 * handler, which calls the matching controller command. One delegate, kept in a global, serves
 * every toolbar that installMainToolbar makes.
 */
#include "app/CTDelegate.h"

#include "app/AppController.h"
#include "platform/appkit/Image.h"
#include "platform/appkit/Toolbar.h"
#include "platform/appkit/WindowToolbar.h"

#include <memory>

const char *const kMainToolbarIdentifier = "MainToolbar";

// Each string is an item identifier; commandItemOf matches an item to its command by comparing
// this text.
const char *const ToolbarButtonAddFolder = "ToolbarButtonAddFolder";
const char *const ToolbarButtonAddMovies = "ToolbarButtonAddMovies";
const char *const ToolbarButtonConfigMovie = "ToolbarButtonConfigMovie";
const char *const ToolbarButtonRemoveMovies = "ToolbarButtonRemoveMovies";
const char *const ToolbarButtonStartSession = "ToolbarButtonStartSession";
const char *const ToolbarButtonStopSession = "ToolbarButtonStopSession";
const char *const ToolbarButtonClearLog = "ToolbarButtonClearLog";
const char *const ToolbarButtonOpenBatch = "ToolbarButtonOpenBatch";
const char *const ToolbarButtonSaveBatch = "ToolbarButtonSaveBatch";
const char *const ToolbarButtonSaveAsBatch = "ToolbarButtonSaveAsBatch";
const char *const ToolbarButtonClearBatch = "ToolbarButtonClearBatch";

// Set by the first installMainToolbar and reset to null only by releaseToolbarDelegate.
CTDelegate *mainToolbarDelegate = nullptr;

namespace {

// One toolbar command: what its item shows, and the two member functions that act for it.
struct CommandItem {
    // Points at one of the identifier constants above and is read at each lookup, so the table and
    // the exported names share one string.
    const char *const *identifier;
    const char *label;  // also the palette label
    const char *toolTip;
    const char *image;
    // Called on this delegate when the item is clicked.
    void (CTDelegate::*action)(appkit::ToolbarItem *);
    // Called on the application controller when the toolbar validates the item; its result enables
    // or disables the item.
    bool (AppController::*enabled)() const;
};

// In the order of the allowed identifiers; validation takes the first match.
const CommandItem kCommandItems[] = {
    {&ToolbarButtonAddFolder, "Add Dir", "Add a directory of movies to the batch.", "button_add_folder.png",
     &CTDelegate::onButtonAddDir, &AppController::canAddDirectory},
    {&ToolbarButtonAddMovies, "Add Movie(s)", "Add movies to the batch.", "button_add_movie.png",
     &CTDelegate::onButtonAddMovies, &AppController::canAddMovies},
    {&ToolbarButtonConfigMovie, "Config Movie", "Configure selected movie in the batch.", "button_movie_config.png",
     &CTDelegate::onButtonConfigMovie, &AppController::canConfigMovie},
    {&ToolbarButtonRemoveMovies, "Remove Movie(s)", "Remove movies from the batch.", "button_remove_movie.png",
     &CTDelegate::onButtonRemoveMovies, &AppController::canRemoveMovies},
    {&ToolbarButtonStartSession, "Start Encode", "Starts the encode session.", "button_start_session.png",
     &CTDelegate::onButtonStartSession, &AppController::canStartSession},
    {&ToolbarButtonStopSession, "Stop Encode", "Stops the active encode session.", "button_stop_session.png",
     &CTDelegate::onButtonStopSession, &AppController::canStopSession},
    {&ToolbarButtonClearLog, "Clear Log", "Clear the log.", "button_clear_log.png", &CTDelegate::onButtonClearLog,
     &AppController::canClearLog},
    {&ToolbarButtonOpenBatch, "Open Batch", "Load a batch file.", "button_batch_open.png",
     &CTDelegate::onButtonOpenBatch, &AppController::canOpenBatch},
    {&ToolbarButtonSaveBatch, "Save Batch", "Save the batch file.", "button_batch_save.png",
     &CTDelegate::onButtonSaveBatch, &AppController::canSaveBatch},
    {&ToolbarButtonSaveAsBatch, "Save As Batch", "Duplicate the batch file.", "button_batch_save_as.png",
     &CTDelegate::onButtonSaveAsBatch, &AppController::canSaveBatchAs},
    {&ToolbarButtonClearBatch, "Clear Batch", "Clear the batch.", "button_clear_log.png",
     &CTDelegate::onButtonClearBatch, &AppController::canClearBatch},
};

// Linear search by string content over the eleven entries; null for any other identifier, such as
// the standard space and separator ones.
const CommandItem *commandItemOf(const wxString &identifier)
{
    for (const CommandItem &command : kCommandItems)
        if (identifier == *command.identifier)
            return &command;
    return nullptr;
}

}  // namespace

// Makes a fresh item on each call; an identifier the table lacks gets null rather than an item.
std::shared_ptr<appkit::ToolbarItem> CTDelegate::toolbarItemForItemIdentifier(appkit::Toolbar &,
                                                                              const wxString &itemIdentifier, bool)
{
    const CommandItem *command = commandItemOf(itemIdentifier);
    if (!command)
        return nullptr;
    auto item = std::make_shared<appkit::ToolbarItem>(itemIdentifier);
    item->setLabel(command->label);
    item->setPaletteLabel(command->label);
    item->setToolTip(command->toolTip);
    item->setImage(appkit::imageNamed(command->image));
    item->setTarget(this);
    // The member pointer is copied into the closure, which captures this delegate and calls the
    // handler on it with the clicked item as sender; the item must not be clicked once
    // releaseToolbarDelegate has deleted the delegate.
    const auto action = command->action;
    item->setAction([this, action](appkit::ToolbarItem *sender) { (this->*action)(sender); });
    return item;
}

// All eleven commands in table order, then the customise, flexible space, space and separator
// items.
std::vector<wxString> CTDelegate::toolbarAllowedItemIdentifiers(appkit::Toolbar &)
{
    std::vector<wxString> identifiers;
    for (const CommandItem &command : kCommandItems)
        identifiers.push_back(*command.identifier);
    identifiers.push_back(appkit::kToolbarCustomizeToolbarItemIdentifier);
    identifiers.push_back(appkit::kToolbarFlexibleSpaceItemIdentifier);
    identifiers.push_back(appkit::kToolbarSpaceItemIdentifier);
    identifiers.push_back(appkit::kToolbarSeparatorItemIdentifier);
    return identifiers;
}

// Nine entries, seven commands and two spaces; the four batch commands are allowed but start off
// the toolbar.
std::vector<wxString> CTDelegate::toolbarDefaultItemIdentifiers(appkit::Toolbar &)
{
    return {ToolbarButtonAddFolder,
            ToolbarButtonAddMovies,
            ToolbarButtonConfigMovie,
            ToolbarButtonRemoveMovies,
            appkit::kToolbarSpaceItemIdentifier,
            ToolbarButtonStartSession,
            ToolbarButtonStopSession,
            appkit::kToolbarSpaceItemIdentifier,
            ToolbarButtonClearLog};
}

// Nothing is tracked when items are added or removed.
void CTDelegate::toolbarWillAddItem(appkit::ToolbarItem &) {}

void CTDelegate::toolbarDidRemoveItem(appkit::ToolbarItem &) {}

// Asks the controller afresh on each validation; identifiers outside the table, like the spaces,
// stay enabled.
bool CTDelegate::validateToolbarItem(const appkit::ToolbarItem &item)
{
    const CommandItem *command = commandItemOf(item.itemIdentifier());
    return command ? (getAppController().*(command->enabled))() : true;
}

// Each handler ignores its sender and calls the matching controller command.
void CTDelegate::onButtonAddDir(appkit::ToolbarItem *)
{
    getAppController().addDirectory();
}

void CTDelegate::onButtonAddMovies(appkit::ToolbarItem *)
{
    getAppController().addMovies();
}

void CTDelegate::onButtonConfigMovie(appkit::ToolbarItem *)
{
    getAppController().configMovie();
}

void CTDelegate::onButtonRemoveMovies(appkit::ToolbarItem *)
{
    getAppController().removeMovies();
}

void CTDelegate::onButtonStartSession(appkit::ToolbarItem *)
{
    getAppController().startSession();
}

void CTDelegate::onButtonStopSession(appkit::ToolbarItem *)
{
    getAppController().stopSession();
}

void CTDelegate::onButtonClearLog(appkit::ToolbarItem *)
{
    getAppController().clearLog();
}

void CTDelegate::onButtonOpenBatch(appkit::ToolbarItem *)
{
    getAppController().openBatch();
}

void CTDelegate::onButtonSaveBatch(appkit::ToolbarItem *)
{
    getAppController().saveBatch();
}

void CTDelegate::onButtonSaveAsBatch(appkit::ToolbarItem *)
{
    getAppController().saveBatchAs();
}

void CTDelegate::onButtonClearBatch(appkit::ToolbarItem *)
{
    getAppController().clearBatch();
}

void installMainToolbar(wxFrame *window)
{
    // The delegate has no state of its own: a main window built again (as
    // the tests do) shares the one that the first made.
    if (!mainToolbarDelegate)
        mainToolbarDelegate = new CTDelegate;
    // A new toolbar on each call; setToolbar takes ownership of it.
    auto toolbar = std::make_unique<appkit::Toolbar>(kMainToolbarIdentifier);
    toolbar->setAllowsUserCustomization(true);
    toolbar->setAutosavesConfiguration(true);
    toolbar->setDisplayMode(appkit::ToolbarDisplayMode::IconAndLabel);
    toolbar->setDelegate(mainToolbarDelegate);
    appkit::setToolbar(window, std::move(toolbar));
}

// Resetting to null lets a later installMainToolbar make a new delegate, and deleting null makes a
// second call harmless.
void releaseToolbarDelegate()
{
    delete mainToolbarDelegate;
    mainToolbarDelegate = nullptr;
}

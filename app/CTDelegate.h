// The main window's toolbar: the delegate that makes its eleven command
// items, says which are allowed and which are shown at first, enables each
// item by the rule of its menu twin and forwards each click to the
// application controller.
#pragma once

#include "platform/appkit/ToolbarDelegate.h"
#include "platform/appkit/ToolbarItem.h"

#include <vector>

class wxFrame;

extern const char *const kMainToolbarIdentifier;  // "MainToolbar"

extern const char *const ToolbarButtonAddFolder;
extern const char *const ToolbarButtonAddMovies;
extern const char *const ToolbarButtonConfigMovie;
extern const char *const ToolbarButtonRemoveMovies;
extern const char *const ToolbarButtonStartSession;
extern const char *const ToolbarButtonStopSession;
extern const char *const ToolbarButtonClearLog;
extern const char *const ToolbarButtonOpenBatch;
extern const char *const ToolbarButtonSaveBatch;
extern const char *const ToolbarButtonSaveAsBatch;
extern const char *const ToolbarButtonClearBatch;

class CTDelegate : public appkit::ToolbarDelegate, public appkit::ToolbarItemValidation {
public:
    std::shared_ptr<appkit::ToolbarItem> toolbarItemForItemIdentifier(appkit::Toolbar &toolbar,
                                                                      const wxString &itemIdentifier,
                                                                      bool willBeInsertedIntoToolbar) override;
    std::vector<wxString> toolbarAllowedItemIdentifiers(appkit::Toolbar &toolbar) override;
    std::vector<wxString> toolbarDefaultItemIdentifiers(appkit::Toolbar &toolbar) override;
    void toolbarWillAddItem(appkit::ToolbarItem &item) override;
    void toolbarDidRemoveItem(appkit::ToolbarItem &item) override;

    // The enable rule of the item's command, asked of the controller now;
    // true for an identifier that is not one of the eleven.
    bool validateToolbarItem(const appkit::ToolbarItem &item) override;

    void onButtonAddDir(appkit::ToolbarItem *sender);
    void onButtonAddMovies(appkit::ToolbarItem *sender);
    void onButtonConfigMovie(appkit::ToolbarItem *sender);
    void onButtonRemoveMovies(appkit::ToolbarItem *sender);
    void onButtonStartSession(appkit::ToolbarItem *sender);
    void onButtonStopSession(appkit::ToolbarItem *sender);
    void onButtonClearLog(appkit::ToolbarItem *sender);
    void onButtonOpenBatch(appkit::ToolbarItem *sender);
    void onButtonSaveBatch(appkit::ToolbarItem *sender);
    void onButtonSaveAsBatch(appkit::ToolbarItem *sender);
    void onButtonClearBatch(appkit::ToolbarItem *sender);
};

// The one delegate, made by installMainToolbar and kept to the end of the
// process; null before.
extern CTDelegate *mainToolbarDelegate;

// Gives the main window its toolbar "MainToolbar": customisable, its
// arrangement kept between runs, icons with labels.
void installMainToolbar(wxFrame *window);

// Releases the delegate when there is one. Nothing calls it while the
// program runs; a toolbar still shown must not outlive it.
void releaseToolbarDelegate();

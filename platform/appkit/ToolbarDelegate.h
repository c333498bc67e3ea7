// What a Toolbar asks of the application: its items by identifier, which
// identifiers the user may place, and which are shown when the user has
// arranged nothing.
#pragma once

#include "platform/appkit/ToolbarItem.h"

#include <memory>
#include <vector>

namespace appkit {

class Toolbar;

class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;

    // A new item for the identifier, or null for an identifier the delegate
    // does not know. The standard identifiers are never asked for.
    virtual std::shared_ptr<ToolbarItem> toolbarItemForItemIdentifier(Toolbar &toolbar, const wxString &itemIdentifier,
                                                                      bool willBeInsertedIntoToolbar) = 0;
    virtual std::vector<wxString> toolbarAllowedItemIdentifiers(Toolbar &toolbar) = 0;
    virtual std::vector<wxString> toolbarDefaultItemIdentifiers(Toolbar &toolbar) = 0;

    // Told when the arrangement changes: before an item joins the toolbar and
    // after one has left it.
    virtual void toolbarWillAddItem(ToolbarItem &) {}
    virtual void toolbarDidRemoveItem(ToolbarItem &) {}
};

}  // namespace appkit

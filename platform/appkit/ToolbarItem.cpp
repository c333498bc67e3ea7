/*
 * Implements a toolbar item's behaviour beyond its accessors: running its action with itself as
 * sender, asking its target whether it may be used, and recognizing the placeholder identifiers.
 */
#include "platform/appkit/ToolbarItem.h"

namespace appkit {

const char *const kToolbarCustomizeToolbarItemIdentifier = "NSToolbarCustomizeToolbarItem";
const char *const kToolbarFlexibleSpaceItemIdentifier = "NSToolbarFlexibleSpaceItem";
const char *const kToolbarSpaceItemIdentifier = "NSToolbarSpaceItem";
const char *const kToolbarSeparatorItemIdentifier = "NSToolbarSeparatorItem";

void ToolbarItem::performAction()
{
    if (actionFunction)
        actionFunction(this);
}

bool ToolbarItem::isEnabled() const
{
    return targetObject ? targetObject->validateToolbarItem(*this) : true;
}

bool isSpacerItemIdentifier(const wxString &identifier)
{
    // Only space, flexible space and separator count; the customize identifier is a standard item
    // but not a placeholder.
    return identifier == kToolbarFlexibleSpaceItemIdentifier || identifier == kToolbarSpaceItemIdentifier ||
           identifier == kToolbarSeparatorItemIdentifier;
}

bool ToolbarItem::isSpacer() const
{
    return isSpacerItemIdentifier(identifier);
}

}  // namespace appkit

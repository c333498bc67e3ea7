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

bool ToolbarItem::isSpacer() const
{
    return identifier == kToolbarFlexibleSpaceItemIdentifier || identifier == kToolbarSpaceItemIdentifier ||
           identifier == kToolbarSeparatorItemIdentifier;
}

}  // namespace appkit

// One item of a Toolbar: a command with its label, tool tip and image, the
// object that validates it and the action that a click runs. Items are made
// by the toolbar's delegate (or by the toolbar itself for the standard
// identifiers below) and shared by whoever shows them.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <functional>

namespace appkit {

// The items that every toolbar provides by itself.
extern const char *const kToolbarCustomizeToolbarItemIdentifier;
extern const char *const kToolbarFlexibleSpaceItemIdentifier;
extern const char *const kToolbarSpaceItemIdentifier;
extern const char *const kToolbarSeparatorItemIdentifier;

// Spaces and separators: placeholders without a command, which an
// arrangement may hold more than once.
bool isSpacerItemIdentifier(const wxString &identifier);

class ToolbarItem;

// The target of an item answers whether the item may be used right now.
class ToolbarItemValidation {
public:
    virtual ~ToolbarItemValidation() = default;
    virtual bool validateToolbarItem(const ToolbarItem &item) = 0;
};

class ToolbarItem {
public:
    using Action = std::function<void(ToolbarItem *sender)>;

    explicit ToolbarItem(const wxString &itemIdentifier) : identifier(itemIdentifier) {}

    const wxString &itemIdentifier() const { return identifier; }

    void setLabel(const wxString &text) { labelText = text; }
    const wxString &label() const { return labelText; }
    void setPaletteLabel(const wxString &text) { paletteLabelText = text; }
    const wxString &paletteLabel() const { return paletteLabelText; }
    void setToolTip(const wxString &text) { toolTipText = text; }
    const wxString &toolTip() const { return toolTipText; }
    void setImage(const wxBitmap &bitmap) { picture = bitmap; }
    const wxBitmap &image() const { return picture; }

    // The target is not owned; it must outlive the item.
    void setTarget(ToolbarItemValidation *object) { targetObject = object; }
    ToolbarItemValidation *target() const { return targetObject; }
    void setAction(Action function) { actionFunction = std::move(function); }
    bool hasAction() const { return static_cast<bool>(actionFunction); }

    // Runs the action with the item as sender; nothing without an action.
    void performAction();
    // The target's answer; an item without a target is always enabled.
    bool isEnabled() const;

    // Spaces and separators: placeholders without a command.
    bool isSpacer() const;

private:
    wxString identifier;
    wxString labelText;
    wxString paletteLabelText;
    wxString toolTipText;
    wxBitmap picture;
    ToolbarItemValidation *targetObject = nullptr;
    Action actionFunction;
};

}  // namespace appkit

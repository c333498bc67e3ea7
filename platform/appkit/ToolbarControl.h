// Shows a Toolbar on a frame as the toolkit's toolbar: one tool per item,
// with its label under its icon as the display mode says. A click runs the
// item's action; the enabled state of every tool is asked of the item's
// target whenever the toolkit updates the window; a right click anywhere on
// the toolbar (a disabled tool and the empty part too) offers the display
// modes and the arrangement dialog when the user may customise.
#pragma once

#include "platform/appkit/Toolbar.h"

#include <wx/toolbar.h>
#include <wx/windowid.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class wxFrame;
class wxMenu;
typedef struct _GtkGesture GtkGesture;

namespace appkit {

extern const char *const kDisplayModeIconAndLabelMenuLabel;
extern const char *const kDisplayModeIconOnlyMenuLabel;
extern const char *const kDisplayModeLabelOnlyMenuLabel;
extern const char *const kCustomizeToolbarMenuLabel;

// Tests: called with the right-click menu in place of showing it; null
// shows it again.
void setContextMenuResponder(std::function<void(wxMenu &)> responder);

class ToolbarControl : public wxToolBar {
public:
    // Takes the toolbar over, loads its configuration and builds the tools.
    ToolbarControl(wxFrame *frame, std::unique_ptr<Toolbar> toolbar);
    ~ToolbarControl() override;

    Toolbar &toolbar() { return *model; }

    // The tool id that shows the first item of that identifier, or
    // wxID_NONE when no such item is shown.
    int toolIdOf(const wxString &identifier) const;

    // The right-click menu; null when the user may not customise.
    std::unique_ptr<wxMenu> makeContextMenu();

private:
    void rebuild();
    void addToolFor(const std::shared_ptr<ToolbarItem> &item);
    void onTool(wxCommandEvent &event);
    void onUpdateUI(wxUpdateUIEvent &event);
    void onFrameSize(wxSizeEvent &event);
    void onToolRightClick(wxCommandEvent &event);
    void onContextMenu(wxContextMenuEvent &event);
    void showContextMenu();
    void watchRightClicks();
    static void onSecondaryPress(GtkGesture *gesture, int presses, double x, double y, void *control);

    std::unique_ptr<Toolbar> model;
    wxFrame *owner;
    GtkGesture *rightClicks = nullptr;
    std::map<int, std::shared_ptr<ToolbarItem>> itemsByToolId;
    std::vector<wxWindowIDRef> toolIds;
    wxWindowIDRef iconAndLabelId;
    wxWindowIDRef iconOnlyId;
    wxWindowIDRef labelOnlyId;
    wxWindowIDRef customizeId;
};

}  // namespace appkit

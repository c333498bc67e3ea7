/*
 * Shows a Toolbar model as wxToolBar tools on GTK and routes input back to the model. The
 * constructor loads the model's configuration, builds the tools, and sets the model's change
 * observer, so that any change of arrangement or mode clears and rebuilds every tool. Tool ids are
 * freshly reserved on each build, and itemsByToolId maps them to items. Clicks run item actions,
 * and update-UI events take the enabled state from the items. Right clicks, caught both by a GTK
 * gesture and by wx events, show the mode and customize menu only after the event has returned.
 */
#include "platform/appkit/ToolbarControl.h"

#include "platform/appkit/CocoaHelpers.h"
#include "platform/appkit/WindowToolbar.h"

#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>

namespace appkit {

const char *const kDisplayModeIconAndLabelMenuLabel = "Icon and Text";
const char *const kDisplayModeIconOnlyMenuLabel = "Icon Only";
const char *const kDisplayModeLabelOnlyMenuLabel = "Text Only";
const char *const kCustomizeToolbarMenuLabel = "Customize Toolbar...";

namespace {

// A process-wide hook, so it applies to every toolbar control at once.
std::function<void(wxMenu &)> contextMenuResponder;

const wxSize kImageSize(32, 32);
const int kSpaceWidth = 24;

// Default is drawn as IconAndLabel; modes differ only in the text and no-icon flags.
long styleFor(ToolbarDisplayMode mode)
{
    const long base = wxTB_FLAT | wxTB_HORIZONTAL;
    switch (mode) {
    case ToolbarDisplayMode::IconOnly: return base;
    case ToolbarDisplayMode::LabelOnly: return base | wxTB_TEXT | wxTB_NOICONS;
    case ToolbarDisplayMode::Default:
    case ToolbarDisplayMode::IconAndLabel: break;
    }
    return base | wxTB_TEXT;
}

// GTK's toolbar takes no tool without a picture: an item without an image
// gets a transparent one of the usual size.
wxBitmap imageOrBlank(const wxBitmap &image)
{
    if (image.IsOk())
        return image;
    // InitAlpha creates the alpha channel so that GetAlpha has a buffer; all 32 × 32 = 1024 alpha
    // bytes are then zeroed.
    wxImage blank(kImageSize);
    blank.InitAlpha();
    memset(blank.GetAlpha(), 0, static_cast<size_t>(kImageSize.x) * kImageSize.y);
    return wxBitmap(blank);
}

}  // namespace

void setContextMenuResponder(std::function<void(wxMenu &)> responder)
{
    contextMenuResponder = std::move(responder);
}

// The four menu entry ids are held by wxWindowIDRef, so they stay reserved for the life of the
// control.
ToolbarControl::ToolbarControl(wxFrame *frame, std::unique_ptr<Toolbar> toolbar)
    : model(std::move(toolbar)), owner(frame), iconAndLabelId(wxWindow::NewControlId()),
      iconOnlyId(wxWindow::NewControlId()), labelOnlyId(wxWindow::NewControlId()), customizeId(wxWindow::NewControlId())
{
    // Loaded before Create, so the first style already reflects a saved display mode.
    model->loadConfiguration();
    Create(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, styleFor(model->displayMode()));
    SetToolBitmapSize(kImageSize);
    trimVerticalPadding(this);
    Bind(wxEVT_TOOL, &ToolbarControl::onTool, this);
    Bind(wxEVT_UPDATE_UI, &ToolbarControl::onUpdateUI, this);
    Bind(wxEVT_TOOL_RCLICKED, &ToolbarControl::onToolRightClick, this);
    Bind(wxEVT_CONTEXT_MENU, &ToolbarControl::onContextMenu, this);
    watchRightClicks();
    // GTK widens a shown window whose toolbar grows, leaving its left edge
    // where it was.
    owner->Bind(wxEVT_SIZE, &ToolbarControl::onFrameSize, this);
    // Captures this; the destructor clears the observer.
    model->setChangeObserver([this] {
        rebuild();
        fitFrameToContent(owner);
    });
    rebuild();
}

ToolbarControl::~ToolbarControl()
{
    // The frame's size handler and the model's observer both capture this, so both are dropped
    // first. The gesture's signal is then disconnected before the gesture made in watchRightClicks
    // is released.
    owner->Unbind(wxEVT_SIZE, &ToolbarControl::onFrameSize, this);
    model->setChangeObserver(nullptr);
    if (rightClicks) {
        g_signal_handlers_disconnect_by_data(rightClicks, this);
        g_object_unref(rightClicks);
    }
}

// GTK delivers no click to a disabled tool, nor lets it pass on to the
// toolbar: the toolbar looks at right clicks on their way down to the tool
// under the pointer, before any tool sees them, and keeps them.
void ToolbarControl::watchRightClicks()
{
    GtkWidget *widget = GetHandle();
    if (!widget)
        return;
    // Bound to the toolbar widget and restricted to the secondary button. The capture phase makes
    // it fire before the tool under the pointer gets the press.
    rightClicks = gtk_gesture_multi_press_new(widget);
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(rightClicks), GDK_BUTTON_SECONDARY);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(rightClicks), GTK_PHASE_CAPTURE);
    g_signal_connect(rightClicks, "pressed", G_CALLBACK(&ToolbarControl::onSecondaryPress), this);
}

void ToolbarControl::onSecondaryPress(GtkGesture *gesture, int, double, double, void *control)
{
    // Claiming the sequence keeps the press from the tool. The menu is deferred with CallAfter, so
    // it opens outside the GTK signal handler.
    gtk_gesture_set_state(gesture, GTK_EVENT_SEQUENCE_CLAIMED);
    static_cast<ToolbarControl *>(control)->CallAfter(&ToolbarControl::showContextMenu);
}

int ToolbarControl::toolIdOf(const wxString &identifier) const
{
    // Walks the tools left to right, so the leftmost match wins. Spacer and separator tools have
    // ids absent from the map, so they never match.
    for (size_t position = 0; position < GetToolsCount(); ++position) {
        const wxToolBarToolBase *tool = GetToolByPos(static_cast<int>(position));
        auto found = itemsByToolId.find(tool->GetId());
        if (found != itemsByToolId.end() && found->second->itemIdentifier() == identifier)
            return tool->GetId();
    }
    return wxID_NONE;
}

void ToolbarControl::rebuild()
{
    // Every tool goes, and clearing toolIds releases the ids reserved on the last build. Items are
    // then read again from the model, and the style is reapplied so that a new display mode shows.
    ClearTools();
    itemsByToolId.clear();
    toolIds.clear();
    SetWindowStyleFlag(styleFor(model->displayMode()));
    for (const auto &item : model->items())
        addToolFor(item);
    Realize();
}

void ToolbarControl::addToolFor(const std::shared_ptr<ToolbarItem> &item)
{
    const wxString &identifier = item->itemIdentifier();
    if (identifier == kToolbarSeparatorItemIdentifier) {
        AddSeparator();
        return;
    }
    if (identifier == kToolbarFlexibleSpaceItemIdentifier) {
        AddStretchableSpace();
        return;
    }
    if (identifier == kToolbarSpaceItemIdentifier) {
        // A plain space is drawn as an empty static text 24 pixels wide.
        AddControl(new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(kSpaceWidth, -1)));
        return;
    }
    // Each tool gets a newly reserved id, kept in toolIds until the next rebuild so that no other
    // window takes it while the tool shows it.
    toolIds.emplace_back(wxWindow::NewControlId());
    const int toolId = toolIds.back().GetValue();
    AddTool(toolId, item->label(), imageOrBlank(item->image()), wxNullBitmap, wxITEM_NORMAL, item->toolTip(),
            wxEmptyString, nullptr);
    // The map shares ownership of the item, so the item lives at least as long as its tool can be
    // clicked.
    itemsByToolId[toolId] = item;
}

void ToolbarControl::onTool(wxCommandEvent &event)
{
    const int id = event.GetId();
    auto found = itemsByToolId.find(id);
    if (found != itemsByToolId.end()) {
        // A local copy keeps the item alive if its action rebuilds the tools and clears the map.
        std::shared_ptr<ToolbarItem> item = found->second;
        // A disabled item whose tool still looks enabled, because update-UI has not yet run, does
        // nothing when clicked.
        if (!item->isEnabled())
            return;
        // Rearranging deletes the tools, the clicked one too, which GTK
        // still uses until its click handler has returned.
        if (item->itemIdentifier() == kToolbarCustomizeToolbarItemIdentifier)
            CallAfter([item] { item->performAction(); });
        else
            item->performAction();
        return;
    }
    // Ids of the context menu entries also arrive here from PopupMenu; unknown ids are skipped on
    // to other handlers.
    if (id == iconAndLabelId.GetValue())
        model->setDisplayMode(ToolbarDisplayMode::IconAndLabel);
    else if (id == iconOnlyId.GetValue())
        model->setDisplayMode(ToolbarDisplayMode::IconOnly);
    else if (id == labelOnlyId.GetValue())
        model->setDisplayMode(ToolbarDisplayMode::LabelOnly);
    else if (id == customizeId.GetValue())
        model->runCustomizationPalette(GetParent());
    else
        event.Skip();
}

void ToolbarControl::onUpdateUI(wxUpdateUIEvent &event)
{
    auto found = itemsByToolId.find(event.GetId());
    if (found == itemsByToolId.end()) {
        event.Skip();
        return;
    }
    // Only tools shown for items are decided here; other ids pass on.
    event.Enable(found->second->isEnabled());
}

void ToolbarControl::onFrameSize(wxSizeEvent &event)
{
    // Skip lets the frame lay itself out; the frame is only kept on screen while it is shown.
    event.Skip();
    if (owner->IsShown())
        keepFrameOnScreen(owner);
}

std::unique_ptr<wxMenu> ToolbarControl::makeContextMenu()
{
    if (!model->allowsUserCustomization())
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    const ToolbarDisplayMode mode = model->displayMode();
    // A new menu is built on each call and owned by the caller; Default is checked as Icon and
    // Text.
    menu->AppendRadioItem(iconAndLabelId, kDisplayModeIconAndLabelMenuLabel)
        ->Check(mode == ToolbarDisplayMode::IconAndLabel || mode == ToolbarDisplayMode::Default);
    menu->AppendRadioItem(iconOnlyId, kDisplayModeIconOnlyMenuLabel)->Check(mode == ToolbarDisplayMode::IconOnly);
    menu->AppendRadioItem(labelOnlyId, kDisplayModeLabelOnlyMenuLabel)->Check(mode == ToolbarDisplayMode::LabelOnly);
    menu->AppendSeparator();
    menu->Append(customizeId, kCustomizeToolbarMenuLabel);
    return menu;
}

// The menu is shown once the click has been handled: a choice in it may
// rebuild the tools, the clicked one too.
void ToolbarControl::onToolRightClick(wxCommandEvent &)
{
    CallAfter(&ToolbarControl::showContextMenu);
}

void ToolbarControl::onContextMenu(wxContextMenuEvent &)
{
    CallAfter(&ToolbarControl::showContextMenu);
}

void ToolbarControl::showContextMenu()
{
    // The menu takes the pointer before the click's release reaches the
    // toolbar: the click is forgotten, so that the next one counts afresh.
    if (rightClicks)
        gtk_event_controller_reset(GTK_EVENT_CONTROLLER(rightClicks));
    // The gesture is reset even when customization is off and no menu follows.
    std::unique_ptr<wxMenu> menu = makeContextMenu();
    if (!menu)
        return;
    if (contextMenuResponder)
        contextMenuResponder(*menu);
    else
        PopupMenu(menu.get());
}

}  // namespace appkit

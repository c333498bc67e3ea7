#include "platform/appkit/WindowToolbar.h"

#include "platform/appkit/ToolbarControl.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace appkit {

namespace {

wxWindow *contentOf(wxFrame *window)
{
    for (wxWindow *child : window->GetChildren()) {
        if (child == window->GetToolBar() || child == window->GetStatusBar() || child->IsTopLevel())
            continue;
        return child;
    }
    return nullptr;
}

// The widest client area the window can have on its screen.
int widestClientWidth(wxFrame *window)
{
    const int decorations = window->GetSize().x - window->GetClientSize().x;
    return wxDisplay(window).GetClientArea().width - decorations;
}

// A toolbar wider than the content widens the window, no wider than its
// screen. Once the window is shown, GTK does that by itself; before, the
// window must be given the toolbar's width, or it is placed (centred, say) at
// a width it will not have. (On a shown window, setting the width while the
// toolbar's new height is not yet known would leave the window's height
// wrong.)
void setClientSizeToContent(wxFrame *window)
{
    if (wxWindow *content = contentOf(window)) {
        wxSize size = content->GetBestSize();
        wxToolBar *toolbar = window->GetToolBar();
        if (toolbar && !window->IsShown())
            size.x = std::max(size.x, std::min(toolbar->GetBestSize().x, widestClientWidth(window)));
        window->SetClientSize(size);
        // Controls may have changed since the content was last laid out
        // (a choice given its items), and an unchanged size lays out nothing.
        content->Layout();
    }
}

}  // namespace

void setToolbar(wxFrame *window, std::unique_ptr<Toolbar> toolbar)
{
    if (wxToolBar *previous = window->GetToolBar()) {
        window->SetToolBar(nullptr);
        previous->Destroy();
    }
    window->SetToolBar(new ToolbarControl(window, std::move(toolbar)));
    fitFrameToContent(window);
}

ToolbarControl *toolbarControlOf(wxFrame *window)
{
    return dynamic_cast<ToolbarControl *>(window->GetToolBar());
}

Toolbar *toolbarOf(wxFrame *window)
{
    ToolbarControl *control = toolbarControlOf(window);
    return control ? &control->toolbar() : nullptr;
}

void fitFrameToContent(wxFrame *window)
{
    setClientSizeToContent(window);
    window->CallAfter([window] { setClientSizeToContent(window); });
}

void keepFrameOnScreen(wxFrame *window)
{
    const wxRect room = wxDisplay(window).GetClientArea();
    const wxRect placed = window->GetScreenRect();
    const wxPoint onScreen(std::max(room.x, std::min(placed.x, room.GetRight() + 1 - placed.width)),
                           std::max(room.y, std::min(placed.y, room.GetBottom() + 1 - placed.height)));
    if (onScreen != placed.GetTopLeft())
        window->Move(onScreen);
}

}  // namespace appkit

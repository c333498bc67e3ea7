#include "platform/appkit/WindowToolbar.h"

#include "platform/appkit/ToolbarControl.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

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

void setClientSizeToContent(wxFrame *window)
{
    if (wxWindow *content = contentOf(window)) {
        window->SetClientSize(content->GetBestSize());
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

}  // namespace appkit

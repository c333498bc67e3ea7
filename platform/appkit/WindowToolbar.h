// Putting a Toolbar on a window, as a window's setToolbar does: the window
// shows it from then on and owns it.
#pragma once

#include "platform/appkit/Toolbar.h"

#include <memory>

class wxFrame;

namespace appkit {

class ToolbarControl;

// Replaces the frame's toolbar, if it has one. A frame of fixed size keeps the
// size its contents need (see fitFrameToContent).
void setToolbar(wxFrame *window, std::unique_ptr<Toolbar> toolbar);

// The toolbar set on the frame and the control that shows it; null when the
// frame has none.
Toolbar *toolbarOf(wxFrame *window);
ToolbarControl *toolbarControlOf(wxFrame *window);

// Sets the frame's client area to the best size of its content window (its
// child other than the tool and status bars), now and once more when the
// event loop next runs: GTK shrinks a frame that cannot be resized when its
// toolbar is replaced before it is shown, and may do so once it is shown.
void fitFrameToContent(wxFrame *window);

}  // namespace appkit

// Putting a Toolbar on a window, as a window's setToolbar does: the window
// shows it from then on and owns it.
#pragma once

#include "platform/appkit/Toolbar.h"

#include <memory>

class wxFrame;

namespace appkit {

class ToolbarControl;

// Replaces the frame's toolbar, if it has one. A frame of fixed size keeps the
// size its contents need (see fitFrameToContent), and stays on its screen
// whatever the toolbar holds (see keepFrameOnScreen).
void setToolbar(wxFrame *window, std::unique_ptr<Toolbar> toolbar);

// The toolbar set on the frame and the control that shows it; null when the
// frame has none.
Toolbar *toolbarOf(wxFrame *window);
ToolbarControl *toolbarControlOf(wxFrame *window);

// Sets the frame's client area to the best size of its content window (its
// child other than the tool and status bars), now and once more when the
// event loop next runs: GTK shrinks a frame that cannot be resized when its
// toolbar is replaced before it is shown, and may do so once it is shown. A
// toolbar wider than the content widens the frame, up to the width of its
// screen; the tools that don't fit are offered in the toolbar's overflow menu.
void fitFrameToContent(wxFrame *window);

// Moves the frame back onto its screen where it reaches past an edge; a frame
// larger than its screen is put at the screen's top left, where its title and
// menus are. A toolbar that changes the frame's size keeps it there this way.
void keepFrameOnScreen(wxFrame *window);

}  // namespace appkit

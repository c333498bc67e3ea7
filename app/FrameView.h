// A preview pane: shows the latest picture handed to it, scaled to fit with its
// aspect ratio kept and black bars filling the rest. Pictures arrive on the
// session's worker thread (setFrame) while the GUI thread clears and paints,
// so the picture changes hands under one lock that all three take. The same
// lock guards whether the preview is switched on: a view switched off takes
// no picture, so one that the worker made before the switch and hands over
// after it never shows.
#pragma once

#include "app/SessionWindow.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

#include <cstdint>
#include <mutex>

class FrameView : public wxWindow, public PictureTarget {
public:
    FrameView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style,
              const wxString &name);

    // Copies a packed RGB24 picture whose rows begin stride bytes apart,
    // unless the preview is switched off. Safe from any thread; repaints
    // nothing (the preview-ready event does).
    void setFrame(const uint8_t *pixels, int width, int height, int stride) override;
    // Drops the picture and repaints: the view shows black only.
    void clear();
    // Switches the preview on or off and clears it, either way. From the
    // moment this returns with off, every setFrame is refused until the
    // preview is switched on again. GUI thread.
    void switchPreview(bool on);
    // In: the picture's size in width and height. Out: the rectangle of the
    // client area the picture is drawn into.
    void fitRect(int &x, int &y, int &width, int &height);

    // A picture, not a control: it takes no focus, so Tab passes it by.
    bool AcceptsFocus() const override { return false; }

    void onEraseBackground(wxEraseEvent &event);
    void onPaint(wxPaintEvent &event);
    void onSize(wxSizeEvent &event);

protected:
    // Draws the whole view into the buffer: black, then the picture fitted.
    void composeBuffer();

    wxImage image;          // the latest picture, guarded by imageLock
    bool previewOn = true;  // guarded by imageLock
    wxBitmap buffer;        // client-sized; GUI thread only
    std::mutex imageLock;

private:
    void createBuffer();

    wxDECLARE_CLASS(FrameView);
    wxDECLARE_EVENT_TABLE();
};

/*
 * Shrinks the test display's screen through the X server's RandR extension for the object's life
 * and puts it back afterwards. The constructor takes the first CRTC and the first output on it,
 * records their mode, rotation and size, adds a new mode of the asked size to that output,
 * switches the CRTC to it and then shrinks the screen, all inside GDK's X error trap. The
 * destructor undoes those steps in the opposite order and removes the added mode. ok() holds only
 * when no X error was trapped, an output was found and the toolkit reported the new size.
 */
#include "support/SmallerScreen.h"

#include "support/WxTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <wx/display.h>

#include <string>

// What the constructor found and made, kept so that the destructor can put the same CRTC and
// output back as they were.
struct SmallerScreen::Server {
    GdkDisplay *gdkDisplay = nullptr;
    Display *display = nullptr;
    Window root = None;
    RRCrtc crtc = None;
    RROutput output = None;
    RRMode ownMode = None;
    RRMode smallMode = None;
    Rotation rotation = RR_Rotate_0;
};

namespace {

// At the X server's usual 100 dots an inch.
int millimetres(int pixels)
{
    // For example, 800 pixels give 800 * 254 / 1000 = 203 millimetres, with integer division
    // dropping the fraction.
    return pixels * 254 / 1000;
}

bool waitForScreen(const wxSize &size)
{
    return pumpUntil(
        [&] {
            // wxDisplay keeps its geometry cached, so the cache is dropped on each try to read the
            // size the server now reports.
            wxDisplay::InvalidateCache();
            return wxDisplay(0u).GetGeometry().GetSize() == size;
        },
        "the toolkit to see a screen of " + std::to_string(size.x) + " x " + std::to_string(size.y));
}

}  // namespace

SmallerScreen::SmallerScreen(int width, int height) : server(std::make_unique<Server>())
{
    Server &x = *server;
    x.gdkDisplay = gdk_display_get_default();
    if (!x.gdkDisplay || !GDK_IS_X11_DISPLAY(x.gdkDisplay))
        return;
    x.display = gdk_x11_display_get_xdisplay(x.gdkDisplay);
    x.root = DefaultRootWindow(x.display);
    // X errors from the requests below are collected by the trap instead of ending the program;
    // the pop at the end reports whether any happened.
    gdk_x11_display_error_trap_push(x.gdkDisplay);
    XRRScreenResources *resources = XRRGetScreenResourcesCurrent(x.display, x.root);
    if (resources && resources->ncrtc > 0) {
        // Only the first CRTC and its first output are used; with no CRTC or no output, output
        // stays None, nothing is changed and made ends up false.
        x.crtc = resources->crtcs[0];
        if (XRRCrtcInfo *info = XRRGetCrtcInfo(x.display, resources, x.crtc)) {
            if (info->noutput > 0) {
                x.output = info->outputs[0];
                x.ownMode = info->mode;
                x.rotation = info->rotation;
                ownSize = wxSize(static_cast<int>(info->width), static_cast<int>(info->height));
            }
            XRRFreeCrtcInfo(info);
        }
    }
    if (x.output != None) {
        std::string name = "tolv-test-" + std::to_string(width) + "x" + std::to_string(height);
        XRRModeInfo mode{};
        mode.width = static_cast<unsigned>(width);
        mode.height = static_cast<unsigned>(height);
        mode.hTotal = mode.width;
        mode.vTotal = mode.height;
        // The refresh rate is dotClock / (hTotal * vTotal), so this gives 60 Hz: 800 x 600 gives a
        // dot clock of 28,800,000.
        mode.dotClock = 60ul * mode.width * mode.height;
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned>(name.size());
        x.smallMode = XRRCreateMode(x.display, x.root, &mode);
        XRRAddOutputMode(x.display, x.output, x.smallMode);
        // The output's picture must fit the screen: it shrinks first.
        XRRSetCrtcConfig(x.display, resources, x.crtc, CurrentTime, 0, 0, x.smallMode, x.rotation, &x.output, 1);
        XRRSetScreenSize(x.display, x.root, width, height, millimetres(width), millimetres(height));
    }
    if (resources)
        XRRFreeScreenResources(resources);
    // The sync makes the server answer every request, so any error is caught before the trap is
    // popped.
    XSync(x.display, False);
    made =
        gdk_x11_display_error_trap_pop(x.gdkDisplay) == 0 && x.output != None && waitForScreen(wxSize(width, height));
}

SmallerScreen::~SmallerScreen()
{
    Server &x = *server;
    // Nothing was changed when the display isn't X11 or no output was found, and ownSize was never
    // filled.
    if (!x.display || x.output == None)
        return;
    gdk_x11_display_error_trap_push(x.gdkDisplay);
    // The screen grows first, so that the output's picture fits it.
    XRRSetScreenSize(x.display, x.root, ownSize.x, ownSize.y, millimetres(ownSize.x), millimetres(ownSize.y));
    // The screen resources are fetched again, because the constructor's copy was freed and the
    // configuration has changed since.
    if (XRRScreenResources *resources = XRRGetScreenResourcesCurrent(x.display, x.root)) {
        XRRSetCrtcConfig(x.display, resources, x.crtc, CurrentTime, 0, 0, x.ownMode, x.rotation, &x.output, 1);
        XRRFreeScreenResources(resources);
    }
    if (x.smallMode != None) {
        XRRDeleteOutputMode(x.display, x.output, x.smallMode);
        XRRDestroyMode(x.display, x.smallMode);
    }
    XSync(x.display, False);
    gdk_x11_display_error_trap_pop_ignored(x.gdkDisplay);
    // Errors while restoring are dropped by the pop above; this check only tests that the toolkit
    // sees the original size again.
    EXPECT_TRUE(waitForScreen(ownSize)) << "the screen's own size came back";
}

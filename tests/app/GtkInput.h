// Input from the keyboard and the mouse as GTK delivers it to the program's
// windows, for window tests that need the toolkit's own path from a key or a
// click to the program's handlers.
#pragma once

#include <gtk/gtk.h>
#include <wx/window.h>

// A key press that reaches the window's top-level window the way GTK hands
// one over from the display, without needing the display's input focus.
inline void pressKey(wxWindow *window, guint keyval)
{
    GtkWidget *toplevel = gtk_widget_get_toplevel(window->GetHandle());
    GdkWindow *gdkWindow = gtk_widget_get_window(toplevel);
    GdkDisplay *display = gdk_window_get_display(gdkWindow);
    GdkKeymapKey *keys = nullptr;
    gint keyCount = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &keyCount);

    GdkEvent *event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.hardware_keycode = keyCount > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
    g_free(keys);
}

// A click of the right mouse button at a point of the widget (in its own
// coordinates), sent through the display server as a user's click is: the
// pointer moves there, and the press and the release are delivered to
// whatever lies under it. The window must be shown and on top.
inline void rightClickAt(GtkWidget *widget, int x, int y)
{
    GtkWidget *toplevel = gtk_widget_get_toplevel(widget);
    int windowX = 0;
    int windowY = 0;
    gtk_widget_translate_coordinates(widget, toplevel, x, y, &windowX, &windowY);
    GdkWindow *gdkWindow = gtk_widget_get_window(toplevel);
    gdk_test_simulate_button(gdkWindow, windowX, windowY, GDK_BUTTON_SECONDARY, GdkModifierType(0),
                             GDK_BUTTON_PRESS);
    gdk_test_simulate_button(gdkWindow, windowX, windowY, GDK_BUTTON_SECONDARY, GdkModifierType(0),
                             GDK_BUTTON_RELEASE);
}

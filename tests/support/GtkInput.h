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

// The innermost shown window of the display that holds the point (x, y) of
// `window`; x and y become the point's coordinates in it. Windows higher in
// the stack are found first, as the display server finds them.
inline GdkWindow *windowAt(GdkWindow *window, int &x, int &y)
{
    for (GList *child = gdk_window_peek_children(window); child; child = child->next) {
        GdkWindow *candidate = GDK_WINDOW(child->data);
        if (!gdk_window_is_visible(candidate))
            continue;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        gdk_window_get_geometry(candidate, &left, &top, &width, &height);
        if (x < left || y < top || x >= left + width || y >= top + height)
            continue;
        x -= left;
        y -= top;
        return windowAt(candidate, x, y);
    }
    return window;
}

// A click of the right mouse button at a point of the widget (in its own
// coordinates), handed to GTK as the display server hands one over: to the
// innermost window under the point, whatever widget owns it, the press
// and then the release.
inline void rightClickAt(GtkWidget *widget, int x, int y)
{
    GtkWidget *toplevel = gtk_widget_get_toplevel(widget);
    int windowX = 0;
    int windowY = 0;
    gtk_widget_translate_coordinates(widget, toplevel, x, y, &windowX, &windowY);
    GdkWindow *toplevelWindow = gtk_widget_get_window(toplevel);
    int rootX = 0;
    int rootY = 0;
    gdk_window_get_origin(toplevelWindow, &rootX, &rootY);
    rootX += windowX;
    rootY += windowY;
    GdkWindow *target = windowAt(toplevelWindow, windowX, windowY);
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(target)));

    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent *event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(target));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = windowX;
        event->button.y = windowY;
        event->button.x_root = rootX;
        event->button.y_root = rootY;
        event->button.button = GDK_BUTTON_SECONDARY;
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON3_MASK : 0;
        gdk_event_set_device(event, pointer);
        gdk_event_set_source_device(event, pointer);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

// The user drags the slider of the vertical scroll bar of a scrolled native
// control (such as a multi-line text control) to the top, as GTK reports a
// drag: the scroll bar asks for the new value and then moves the view.
inline void dragScrollBarToTop(wxWindow *scrolled)
{
    GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scrolled->GetHandle()));
    gboolean handled = FALSE;
    g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_JUMP, 0.0, &handled);
}

// One notch of the mouse wheel, upwards, over a multi-line text control's
// text, handed to GTK as the display server hands one over.
inline void wheelUp(wxWindow *text)
{
    GtkTextView *view = GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(text->GetHandle())));
    GdkWindow *target = gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT);
    GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(target)));
    GdkEvent *event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(target));
    event->scroll.send_event = TRUE;
    event->scroll.time = GDK_CURRENT_TIME;
    event->scroll.x = 10;
    event->scroll.y = 10;
    event->scroll.direction = GDK_SCROLL_UP;
    gdk_event_set_device(event, pointer);
    gdk_event_set_source_device(event, pointer);
    gtk_main_do_event(event);
    gdk_event_free(event);
}

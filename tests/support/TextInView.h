// What of a multi-line text control's text is on the screen, as GTK has laid
// it out and scrolled it.
#pragma once

#include <gtk/gtk.h>
#include <wx/textctrl.h>

// Whether the whole line that holds the character at `position` (every row
// of it where it wraps) lies within the visible part of the text.
inline bool lineInView(wxTextCtrl *text, long position)
{
    GtkTextView *view = GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(text->GetHandle())));
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(view), &iter, static_cast<int>(position));
    int top = 0;
    int height = 0;
    gtk_text_view_get_line_yrange(view, &iter, &top, &height);
    return top >= visible.y && top + height <= visible.y + visible.height;
}

// Whether the last line of a text that ends in a line break is in view.
inline bool lastLineInView(wxTextCtrl *text)
{
    return lineInView(text, text->GetLastPosition() - 1);
}

// How far the text is scrolled down, in pixels.
inline double scrollPosition(wxTextCtrl *text)
{
    return gtk_adjustment_get_value(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(text->GetHandle())));
}

// Keeps the end of a growing multi-line text in view.
#pragma once

class wxTextCtrl;

// Brings the end of the text into view and keeps it there while GTK lays
// the text out, until the user scrolls the text (wheel, scroll bar, keys or
// a click in it); called after each append, so every new line is followed
// and the last one always ends in view. GTK on its own scrolls only to where
// the new text starts, and smoothly, so that later layout passes can cut the
// scroll short: a long or many-line last message would end out of view.
void keepTextEndInView(wxTextCtrl *text);

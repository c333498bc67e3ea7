#include "platform/appkit/TextEndInView.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

const char *const kFollowerKey = "tolv-text-end-follower";

// Lives as long as the text's vertical adjustment: every widget whose
// signals reach it holds that adjustment.
struct Follower {
    GtkAdjustment *adjustment = nullptr;
    bool following = false;
    bool moving = false;  // the follower itself is setting the value
};

void moveToEnd(Follower &follower)
{
    if (!follower.following || follower.moving)
        return;
    GtkAdjustment *adjustment = follower.adjustment;
    const double end = std::max(gtk_adjustment_get_lower(adjustment),
                                gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment));
    if (gtk_adjustment_get_value(adjustment) == end)
        return;
    follower.moving = true;
    // Setting the value also ends any smooth scroll under way.
    gtk_adjustment_set_value(adjustment, end);
    follower.moving = false;
}

// The text grew, the page changed, or something other than the user moved
// the view: while following, the end wins.
void onAdjustmentChanged(GtkAdjustment *, gpointer data)
{
    moveToEnd(*static_cast<Follower *>(data));
}

void stopFollowing(gpointer data)
{
    static_cast<Follower *>(data)->following = false;
}

// Seen before any handler of the event's own signal, which may take the
// event: the toolkit's wheel handler scrolls the view itself.
gboolean onUserEvent(GtkWidget *, GdkEvent *event, gpointer data)
{
    if (event->type == GDK_SCROLL || event->type == GDK_BUTTON_PRESS)
        stopFollowing(data);
    return FALSE;
}

gboolean onScrollBarMoved(GtkRange *, GtkScrollType, gdouble, gpointer data)
{
    stopFollowing(data);
    return FALSE;
}

void onCursorMoved(GtkTextView *, GtkMovementStep, gint, gboolean, gpointer data)
{
    stopFollowing(data);
}

void freeFollower(gpointer data)
{
    delete static_cast<Follower *>(data);
}

// The follower of the text view in the scrolled window, made on first use.
Follower *followerOf(GtkScrolledWindow *scrolled, GtkTextView *view)
{
    GtkAdjustment *adjustment = gtk_scrolled_window_get_vadjustment(scrolled);
    if (auto *follower = static_cast<Follower *>(g_object_get_data(G_OBJECT(adjustment), kFollowerKey)))
        return follower;
    auto *follower = new Follower;
    follower->adjustment = adjustment;
    g_object_set_data_full(G_OBJECT(adjustment), kFollowerKey, follower, freeFollower);
    g_signal_connect(adjustment, "changed", G_CALLBACK(onAdjustmentChanged), follower);
    g_signal_connect(adjustment, "value-changed", G_CALLBACK(onAdjustmentChanged), follower);
    // What the user does to scroll: each comes before the view moves.
    g_signal_connect(view, "event", G_CALLBACK(onUserEvent), follower);
    g_signal_connect(view, "move-cursor", G_CALLBACK(onCursorMoved), follower);
    if (GtkWidget *bar = gtk_scrolled_window_get_vscrollbar(scrolled))
        g_signal_connect(bar, "change-value", G_CALLBACK(onScrollBarMoved), follower);
    return follower;
}

}  // namespace

void keepTextEndInView(wxTextCtrl *text)
{
    // A multi-line text control is a text view in a scrolled window.
    GtkWidget *scrolled = text ? text->GetHandle() : nullptr;
    if (!scrolled || !GTK_IS_SCROLLED_WINDOW(scrolled))
        return;
    GtkWidget *view = gtk_bin_get_child(GTK_BIN(scrolled));
    if (!view || !GTK_IS_TEXT_VIEW(view))
        return;
    Follower *follower = followerOf(GTK_SCROLLED_WINDOW(scrolled), GTK_TEXT_VIEW(view));
    follower->following = true;
    moveToEnd(*follower);
}

// The panel delegate that keeps a panel inside the user's Movies folder, and
// the helpers it and the rest of the program rely on: folders and the table's
// focus ring.
#include "app/FileDelegate.h"
#include "platform/appkit/CocoaHelpers.h"
#include "platform/appkit/SavePanel.h"

#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <unistd.h>

namespace {

// shouldEnableURL and validateURL must give the same answer. The second case with "2" shows a
// plain string-prefix test, so a sibling folder whose name starts with the Movies path counts as
// inside. The upper-case case expects inside only when upper-casing leaves the path unchanged, so
// the comparison is case-sensitive.
TEST(FileDelegateTest, EntriesCountWhenTheirPathStartsWithTheMoviesFolder)
{
    const wxString movies = getMoviesDirectory();
    ASSERT_FALSE(movies.empty());
    struct Case {
        wxString path;
        bool inside;
    };
    const Case cases[] = {
        {movies, true},
        {movies + "/clip.mov", true},
        {movies + "2/clip.mov", true},  // a plain prefix test
        {"/elsewhere/clip.mov", false},
        {movies.Upper() + "/clip.mov", movies.Upper() == movies},
    };
    FileDelegate delegate;
    std::shared_ptr<appkit::SavePanel> panel = appkit::SavePanel::savePanel();
    for (const Case &c : cases) {
        // Pre-set so the test can see that validateURL writes no message, whether it accepts or
        // refuses.
        wxString error = "untouched";
        EXPECT_EQ(delegate.shouldEnableURL(*panel, c.path), c.inside) << c.path;
        EXPECT_EQ(delegate.validateURL(*panel, c.path, &error), c.inside) << c.path;
        EXPECT_EQ(error, "untouched");
    }
}

TEST(FileDelegateTest, LeavingTheMoviesFolderTurnsThePanelBack)
{
    FileDelegate delegate;
    std::shared_ptr<appkit::SavePanel> panel = appkit::SavePanel::savePanel();
    // The panel starts outside Movies, but the delegate acts only on didChangeToDirectoryURL, so a
    // move within Movies must leave "/start" in place.
    panel->setDirectory("/start");
    delegate.didChangeToDirectoryURL(*panel, getMoviesDirectory() + "/sub");
    EXPECT_EQ(panel->settings().directory, "/start");
    // A move outside Movies sets the panel's directory back to the Movies folder itself.
    delegate.didChangeToDirectoryURL(*panel, "/elsewhere");
    EXPECT_EQ(panel->settings().directory, getMoviesDirectory());
}

TEST(CocoaHelpersTest, MoviesFolderIsTheUsersVideosFolder)
{
    // The test program runs with a home of its own.
    const wxString home = getHomeDirectory();
    ASSERT_TRUE(wxFileName::DirExists(home));
    const wxString videos = home + "/Clips";
    // wxPATH_MKDIR_FULL also creates any missing parent folders.
    ASSERT_TRUE(wxFileName::Mkdir(videos, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxString configHome;
    ASSERT_TRUE(wxGetEnv("XDG_CONFIG_HOME", &configHome));
    ASSERT_TRUE(wxFileName::Mkdir(configHome, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    {
        wxFile dirs(configHome + "/user-dirs.dirs", wxFile::write);
        ASSERT_TRUE(dirs.Write("XDG_VIDEOS_DIR=\"$HOME/Clips\"\n"));
    }
    EXPECT_EQ(getMoviesDirectory(), videos);
    // With both the entry and the folder gone, the Movies folder falls back to the home folder.
    wxRemoveFile(configHome + "/user-dirs.dirs");
    wxRmdir(videos);
    EXPECT_EQ(getMoviesDirectory(), home);
}

TEST(CocoaHelpersTest, ResourcesHoldTheManualWhereverTheProgramStarts)
{
    const wxString previous = wxGetCwd();
    // From "/", any lookup relative to the working directory would miss; the working directory is
    // restored before the checks, so a failure does not leave later tests in "/".
    ASSERT_TRUE(wxSetWorkingDirectory("/"));
    const wxString resources = getResourcesDirectory();
    wxSetWorkingDirectory(previous);
    EXPECT_TRUE(wxFileName(resources, "TolvEncoderManual.pdf").FileExists()) << resources;
    EXPECT_TRUE(wxFileName(resources, "button_batch_open.png").FileExists()) << resources;
}

TEST(CocoaHelpersTest, ResourcesFolderCanBeSetFromTheEnvironment)
{
    wxSetEnv("TOLV_RESOURCES_DIR", "/opt/tolv/res");
    EXPECT_EQ(getResourcesDirectory(), "/opt/tolv/res");
    wxUnsetEnv("TOLV_RESOURCES_DIR");
    // With the variable unset, the lookup no longer returns the value that was set.
    EXPECT_NE(getResourcesDirectory(), "/opt/tolv/res");
}

// GTK draws a table's keyboard focus as a dotted outline of the table, or of
// the cursor's row; once hidden, a focused table has no outline to draw.
TEST(CocoaHelpersTest, HiddenFocusRingLeavesAFocusedTableWithoutOutline)
{
    // The frame owns both tables. plain gets no columns and no hideFocusRing, so it shows the
    // theme's default outline.
    auto *frame = new wxFrame(nullptr, wxID_ANY, "table");
    auto *plain = new wxDataViewListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 100));
    auto *hidden = new wxDataViewListCtrl(frame, wxID_ANY, wxPoint(0, 100), wxSize(200, 100));
    hidden->AppendTextColumn("Name");
    hideFocusRing(hidden);
    frame->Show();
    pumpEvents();

    // The style context is saved and restored around the state change, so the query leaves the
    // widget's own state as it was; only the focused outline-style is read.
    auto focusOutline = [](wxDataViewCtrl *table) {
        GtkStyleContext *context = gtk_widget_get_style_context(table->GtkGetTreeView());
        gtk_style_context_save(context);
        gtk_style_context_set_state(context, GTK_STATE_FLAG_FOCUSED);
        GtkBorderStyle style = GTK_BORDER_STYLE_NONE;
        gtk_style_context_get(context, GTK_STATE_FLAG_FOCUSED, "outline-style", &style, nullptr);
        gtk_style_context_restore(context);
        return style;
    };
    // The theme draws one where nothing hides it.
    EXPECT_NE(focusOutline(plain), GTK_BORDER_STYLE_NONE);
    EXPECT_EQ(focusOutline(hidden), GTK_BORDER_STYLE_NONE);

    // Windows other than tables are left alone.
    hideFocusRing(frame);
    // A null window must be accepted without effect.
    hideFocusRing(nullptr);
    // Destroy is deferred; pumping events lets it finish before the test ends.
    frame->Destroy();
    pumpEvents();
}

// Depth-first search through GTK containers for the first GtkLabel. The list from
// gtk_container_get_children belongs to the caller and is freed; the children it points to are
// not.
GtkWidget *findLabel(GtkWidget *widget)
{
    if (GTK_IS_LABEL(widget))
        return widget;
    GtkWidget *found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList *child = children; child && !found; child = child->next)
            found = findLabel(GTK_WIDGET(child->data));
        g_list_free(children);
    }
    return found;
}

// A column as wide as its title needs shows the title's label whole, with
// the sort arrow and without.
TEST(CocoaHelpersTest, ColumnAsWideAsItsTitleNeedsShowsTheWholeTitle)
{
    auto *frame = new wxFrame(nullptr, wxID_ANY, "table");
    auto *table = new wxDataViewListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 100));
    // Created at width 40, narrower than its title, so the header starts cut short.
    wxDataViewColumn *column = table->AppendTextColumn("Sample Rate", wxDATAVIEW_CELL_INERT, 40);
    table->AppendTextColumn("Next", wxDATAVIEW_CELL_INERT, 100);
    frame->Show();
    pumpEvents();

    // columnTitleWidth must give more than the label's natural width, leaving room for the
    // header's padding or a sort arrow.
    const int needed = columnTitleWidth(column);
    // The column's GTK handle is a GtkTreeViewColumn; its header button holds the title label.
    GtkWidget *label = findLabel(gtk_tree_view_column_get_button(GTK_TREE_VIEW_COLUMN(column->GetGtkHandle())));
    ASSERT_NE(label, nullptr);
    int labelNeeds = 0;
    gtk_widget_get_preferred_width(label, nullptr, &labelNeeds);
    EXPECT_GT(needed, labelNeeds);

    column->SetWidth(needed);
    for (bool sorted : {false, true}) {
        // SetSortOrder makes the column the sort key and shows the arrow; for the unsorted pass it
        // is unset again, so the label is checked in both layouts.
        column->SetSortOrder(true);
        if (!sorted)
            column->UnsetAsSortKey();
        pumpEvents();
        EXPECT_GE(gtk_widget_get_allocated_width(label), labelNeeds) << sorted;
    }
    // A null column gives 0.
    EXPECT_EQ(columnTitleWidth(nullptr), 0);
    frame->Destroy();
    pumpEvents();
}

}  // namespace

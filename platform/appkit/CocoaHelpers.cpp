#include "platform/appkit/CocoaHelpers.h"

#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

const char *const kResourcesEnvironmentVariable = "TOLV_RESOURCES_DIR";

// GTK draws the keyboard focus of a table as a dotted outline: around the
// whole table while it has no rows, around the cursor's row otherwise.
const char *const kNoFocusOutline = "* { outline-style: none; }";

// Which widgets trimVerticalPadding has trimmed: they carry this name.
const char *const kTrimmedWidgetName = "tolv-trimmed";
// The theme pads a menu bar's titles, a choice's button and a check box by 4,
// 4 and 2 pixels above and below, and gives the button 24 pixels of content
// at least; a toolbar leaves 4 pixels above its items and 3 below, each item
// 4 above and below its picture and label. The menu bar's titles keep 2, so
// that the line under the title the pointer is on stays clear of the text.
const char *const kTrimmedPadding = R"(
menubar#tolv-trimmed > menuitem { padding-top: 2px; padding-bottom: 2px; }
combobox#tolv-trimmed button.combo { min-height: 0; padding-top: 2px; padding-bottom: 2px; }
checkbutton#tolv-trimmed { padding-top: 0; padding-bottom: 0; }
#tolv-trimmed toolbar { padding-top: 0; padding-bottom: 0; }
#tolv-trimmed toolbar button { padding-top: 0; padding-bottom: 0; }
)";

// The toolkit's own ratio between the normal and the small window variant.
const float kSmallFontScale = 1.0f / 1.2f;

wxString resourcesBesideExecutable()
{
    wxFileName folder = wxFileName::DirName(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
    folder.AppendDir("..");
    folder.AppendDir("res");
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return folder.GetPath();
}

}  // namespace

void hideFocusRing(wxWindow *scrollView)
{
    auto *table = dynamic_cast<wxDataViewCtrl *>(scrollView);
    if (!table || !table->GtkGetTreeView())
        return;
    GtkCssProvider *provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kNoFocusOutline, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(table->GtkGetTreeView()), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);  // the style context keeps it
}

int columnTitleWidth(wxDataViewColumn *column)
{
    GtkTreeViewColumn *native = column ? GTK_TREE_VIEW_COLUMN(column->GetGtkHandle()) : nullptr;
    GtkWidget *header = native ? gtk_tree_view_column_get_button(native) : nullptr;
    if (!header)
        return 0;
    // The header's label in the header's own font, the sort arrow shown as
    // on a sorted column.
    const gboolean sorted = gtk_tree_view_column_get_sort_indicator(native);
    gtk_tree_view_column_set_sort_indicator(native, TRUE);
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(header, &minimum, &natural);
    gtk_tree_view_column_set_sort_indicator(native, sorted);
    return natural;
}

void insetText(wxTextCtrl *text)
{
    // A multi-line text control is a text view in a scrolled window.
    GtkWidget *scrolled = text ? text->GetHandle() : nullptr;
    GtkWidget *view = scrolled && GTK_IS_BIN(scrolled) ? gtk_bin_get_child(GTK_BIN(scrolled)) : nullptr;
    if (!view || !GTK_IS_TEXT_VIEW(view))
        return;
    const int border = wxSizerFlags::GetDefaultBorder();
    GtkTextView *textView = GTK_TEXT_VIEW(view);
    gtk_text_view_set_left_margin(textView, border);
    gtk_text_view_set_right_margin(textView, border);
    gtk_text_view_set_top_margin(textView, border);
    gtk_text_view_set_bottom_margin(textView, border);
}

void makeControlSmall(wxWindow *control)
{
    control->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    makeFontSmall(control);
}

void makeFontSmall(wxWindow *control)
{
    control->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Scaled(kSmallFontScale));
}

void trimVerticalPadding(wxWindow *control)
{
    GtkWidget *widget = control ? control->GetHandle() : nullptr;
    if (!widget)
        return;
    static bool styleInstalled = false;
    if (!styleInstalled) {
        GtkCssProvider *provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(provider, kTrimmedPadding, -1, nullptr);
        gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(widget), GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(provider);  // the screen keeps it
        styleInstalled = true;
    }
    gtk_widget_set_name(widget, kTrimmedWidgetName);
    control->InvalidateBestSize();
}

wxString getHomeDirectory()
{
    return wxGetHomeDir();
}

wxString getMoviesDirectory()
{
    return wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Videos);
}

wxString getResourcesDirectory()
{
    wxString folder;
    if (wxGetEnv(kResourcesEnvironmentVariable, &folder) && !folder.empty())
        return folder;
    folder = resourcesBesideExecutable();
    if (wxFileName::DirExists(folder))
        return folder;
    return TOLV_SOURCE_RES_DIR;
}

// The main window as start-up builds it: title, size, menus, the windows and
// their ids, the controller's window pointers, the importer choice, the
// native toolbar in place of the toolkit's, and the button pictures.
#include "MainFrameFixture.h"

#include "import/QuickTimeSession.h"

#include "support/GtkInput.h"
#include "support/SmallerScreen.h"

#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbox.h>

#include <algorithm>
#include <chrono>
#include <wx/stattext.h>

namespace {

class MainFrameTest : public MainFrameFixture {};

TEST_F(MainFrameTest, WindowHasItsTitleAndTheSizeItsControlsNeed)
{
    EXPECT_EQ(mainWindow->GetTitle(), "Tolv Encoder");
    EXPECT_EQ(mainWindow->GetId(), frame::ID_FRAME);
    EXPECT_EQ(mainWindow->GetName(), "frame");
    EXPECT_FALSE(mainWindow->GetWindowStyle() & wxRESIZE_BORDER);
    EXPECT_FALSE(mainWindow->GetWindowStyle() & wxMAXIMIZE_BOX);
    EXPECT_TRUE(mainWindow->GetWindowStyle() & wxMINIMIZE_BOX);

    auto *panel = wxDynamicCast(wxWindow::FindWindowById(frame::ID_PANEL, mainWindow), wxPanel);
    ASSERT_NE(panel, nullptr);
    const wxSize needed = panel->GetBestSize();
    EXPECT_NE(mainWindow->GetSize(), wxSize(640, 480));
    // Replacing the toolbar shrinks a window that cannot be resized; the
    // window must still have its size once the event loop has run.
    EXPECT_EQ(mainWindow->GetClientSize(), needed);
    pumpEvents();
    EXPECT_EQ(mainWindow->GetClientSize(), needed);
    EXPECT_GE(needed.x, 2 * 400);
}

TEST_F(MainFrameTest, MenusHoldTheirItemsInOrder)
{
    struct Item {
        wxString label;  // empty: a separator
        int id;
    };
    struct Menu {
        wxString title;
        std::vector<Item> items;
    };
    const std::vector<Menu> menus = {
        {"File",
         {{"Open", 10031},
          {"Save", 10033},
          {"Save As", 10034},
          {"", 0},
          {"Add Dir", 10017},
          {"Add Movie(s)", 10018},
          {"", 0},
          {"Exit", 10002}}},
        {"Edit", {{"Clear Batch", 10020}, {"Clear Log", 10036}, {"", 0}, {"Preferences", 10003}}},
        {"Batch", {{"Config Movie", 10035}, {"Remove Movie(s)", 10019}}},
        {"Encode", {{"Start Encode", 10037}, {"Stop Encode", 10038}}},
        {"Help", {{"View Manual", 10021}, {"Visit Website", 10022}, {"", 0}, {"About", 10001}}},
    };
    wxMenuBar *bar = mainWindow->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), menus.size());
    for (size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(bar->GetMenuLabelText(m), menus[m].title);
        const wxMenuItemList &items = bar->GetMenu(m)->GetMenuItems();
        ASSERT_EQ(items.size(), menus[m].items.size()) << menus[m].title;
        size_t i = 0;
        for (const wxMenuItem *item : items) {
            const Item &expected = menus[m].items[i++];
            if (expected.label.empty()) {
                EXPECT_TRUE(item->IsSeparator()) << menus[m].title << " " << i;
                continue;
            }
            EXPECT_EQ(item->GetItemLabelText(), expected.label);
            EXPECT_EQ(item->GetId(), expected.id) << expected.label;
            EXPECT_EQ(item->GetKind(), wxITEM_NORMAL);
            EXPECT_TRUE(item->GetHelp().empty());
        }
    }
}

TEST_F(MainFrameTest, WindowsHaveTheirIdsAndClasses)
{
    struct Case {
        int id;
        wxClassInfo *type;
    };
    const Case cases[] = {
        {frame::ID_PANEL, wxCLASSINFO(wxPanel)},
        {frame::ID_ORIGINAL_VIEW, wxCLASSINFO(FrameView)},
        {frame::ID_COMPRESSED_VIEW, wxCLASSINFO(FrameView)},
        {frame::ID_BATCH_VIEW, wxCLASSINFO(BatchView)},
        {frame::ID_NOTEBOOK, wxCLASSINFO(wxNotebook)},
        {frame::ID_LOG_VIEW, wxCLASSINFO(LogView)},
        {frame::ID_TRACK_GAUGE, wxCLASSINFO(wxGauge)},
        {frame::ID_SESSION_GAUGE, wxCLASSINFO(wxGauge)},
        {frame::ID_IMPORTER_CHOICE, wxCLASSINFO(wxChoice)},
        {frame::ID_TRACK_STATUS, wxCLASSINFO(wxStaticText)},
        {frame::ID_SESSION_STATUS, wxCLASSINFO(wxStaticText)},
        {frame::ID_SHOW_ORIGINAL, wxCLASSINFO(wxCheckBox)},
        {frame::ID_SHOW_COMPRESSED, wxCLASSINFO(wxCheckBox)},
    };
    for (const Case &c : cases) {
        wxWindow *window = wxWindow::FindWindowById(c.id, mainWindow);
        ASSERT_NE(window, nullptr) << c.id;
        EXPECT_TRUE(window->IsKindOf(c.type)) << c.id;
    }
    EXPECT_EQ(wxWindow::FindWindowById(frame::ID_ORIGINAL_VIEW, mainWindow)->GetSize(), wxSize(400, 225));
    EXPECT_EQ(wxWindow::FindWindowById(frame::ID_COMPRESSED_VIEW, mainWindow)->GetSize(), wxSize(400, 225));
    EXPECT_EQ(wxWindow::FindWindowById(frame::ID_NOTEBOOK, mainWindow)->GetSize().y, 200);
}

TEST_F(MainFrameTest, ControllerHoldsTheWindowsOfTheirIds)
{
    const AppController &c = controller();
    EXPECT_EQ(c.batchView, wxWindow::FindWindowById(frame::ID_BATCH_VIEW, mainWindow));
    EXPECT_EQ(c.originalView, wxWindow::FindWindowById(frame::ID_ORIGINAL_VIEW, mainWindow));
    EXPECT_EQ(c.compressedView, wxWindow::FindWindowById(frame::ID_COMPRESSED_VIEW, mainWindow));
    EXPECT_EQ(c.logView, wxWindow::FindWindowById(frame::ID_LOG_VIEW, mainWindow));
    EXPECT_EQ(c.notebook, wxWindow::FindWindowById(frame::ID_NOTEBOOK, mainWindow));
    EXPECT_EQ(c.sessionGauge, wxWindow::FindWindowById(frame::ID_SESSION_GAUGE, mainWindow));
    EXPECT_EQ(c.sessionStatusText, wxWindow::FindWindowById(frame::ID_SESSION_STATUS, mainWindow));
    EXPECT_EQ(c.trackGauge, wxWindow::FindWindowById(frame::ID_TRACK_GAUGE, mainWindow));
    EXPECT_EQ(c.trackStatusText, wxWindow::FindWindowById(frame::ID_TRACK_STATUS, mainWindow));
    EXPECT_EQ(c.importerChoice, wxWindow::FindWindowById(frame::ID_IMPORTER_CHOICE, mainWindow));
    EXPECT_NE(c.batchView, nullptr);
}

TEST_F(MainFrameTest, ControlsStartAsTheSessionIsIdle)
{
    AppController &c = controller();
    for (int id : {frame::ID_SHOW_ORIGINAL, frame::ID_SHOW_COMPRESSED})
        EXPECT_TRUE(wxDynamicCast(wxWindow::FindWindowById(id, mainWindow), wxCheckBox)->GetValue()) << id;
    for (wxGauge *gauge : {c.sessionGauge, c.trackGauge}) {
        EXPECT_EQ(gauge->GetRange(), 100);
        EXPECT_EQ(gauge->GetValue(), 0);
    }
    EXPECT_TRUE(c.sessionStatusText->GetLabel().empty());
    EXPECT_TRUE(c.trackStatusText->GetLabel().empty());
    ASSERT_EQ(c.notebook->GetPageCount(), 2u);
    EXPECT_EQ(c.notebook->GetPageText(0), "Batch");
    EXPECT_EQ(c.notebook->GetPageText(1), "Log");
    EXPECT_EQ(c.notebook->GetSelection(), 0);
    EXPECT_FALSE(PreviewAccess::hasPicture(*c.originalView));
    EXPECT_FALSE(PreviewAccess::hasPicture(*c.compressedView));
    EXPECT_EQ(c.importerChoice->GetStringSelection(), "AV Foundation");
}

// The previews are pictures, not controls: they take no focus, and Tab walks
// past them.
TEST_F(MainFrameTest, TabPassesOverThePreviewPanes)
{
    AppController &c = controller();
    for (FrameView *view : {c.originalView, c.compressedView}) {
        EXPECT_FALSE(view->AcceptsFocus()) << view->GetId();
        EXPECT_FALSE(view->AcceptsFocusFromKeyboard()) << view->GetId();
    }

    wxWindow *first = wxWindow::FindWindowById(frame::ID_SHOW_ORIGINAL, mainWindow);
    first->SetFocus();
    pumpEvents();
    ASSERT_EQ(wxWindow::FindFocus(), first);
    std::vector<wxWindow *> stops;
    for (int i = 0; i < 40; ++i) {
        pressKey(mainWindow, GDK_KEY_Tab);
        pumpEvents();
        stops.push_back(wxWindow::FindFocus());
    }
    EXPECT_EQ(std::count(stops.begin(), stops.end(), c.originalView), 0);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), c.compressedView), 0);
    // The walk went round: past the second switch and back to the first.
    const wxWindow *second = wxWindow::FindWindowById(frame::ID_SHOW_COMPRESSED, mainWindow);
    EXPECT_NE(std::find(stops.begin(), stops.end(), second), stops.end());
    EXPECT_NE(std::find(stops.begin(), stops.end(), first), stops.end());
}

TEST_F(MainFrameTest, ImporterChoiceShowsItsItemsWholeInEveryToolbarMode)
{
    for (int mode = 1; mode <= 3; ++mode) {
        appkit::saveToolbarConfiguration(
            kMainToolbarIdentifier, {mainToolbarDelegate->toolbarDefaultItemIdentifiers(toolbar()->toolbar()), mode});
        mainWindow->Destroy();
        pumpEvents();
        createMainWindow();
        ASSERT_EQ(static_cast<int>(toolbar()->toolbar().displayMode()), mode);
        // The items came after the first layout.
        wxChoice *choice = controller().importerChoice;
        EXPECT_GE(choice->GetSize().x, choice->GetBestSize().x) << mode;
        auto *panel = wxWindow::FindWindowById(frame::ID_PANEL, mainWindow);
        EXPECT_EQ(mainWindow->GetClientSize(), panel->GetBestSize()) << mode;
    }
}

// However wide the toolbar makes the window, the Preview and Session boxes
// keep the size their controls need and stay in the middle of the window; the
// notebook spans its width. The window is as large as its toolbar and its
// controls need, no more.
TEST_F(MainFrameTest, BoxesStayCentredAtTheirOwnSizeWhateverTheToolbar)
{
    appkit::Toolbar &model = toolbar()->toolbar();
    std::vector<wxString> everyCommand;
    for (const wxString &identifier : mainToolbarDelegate->toolbarAllowedItemIdentifiers(model))
        if (identifier.StartsWith("ToolbarButton"))
            everyCommand.push_back(identifier);
    struct Arrangement {
        const char *name;
        std::vector<wxString> items;
    };
    const Arrangement arrangements[] = {
        {"default", mainToolbarDelegate->toolbarDefaultItemIdentifiers(model)},
        {"every command", everyCommand},
    };
    const appkit::ToolbarDisplayMode modes[] = {appkit::ToolbarDisplayMode::IconAndLabel,
                                                appkit::ToolbarDisplayMode::IconOnly,
                                                appkit::ToolbarDisplayMode::LabelOnly};

    auto *panel = wxWindow::FindWindowById(frame::ID_PANEL, mainWindow);
    wxStaticBox *previewBox = nullptr;
    wxStaticBox *sessionBox = nullptr;
    for (wxWindow *child : panel->GetChildren())
        if (auto *box = dynamic_cast<wxStaticBox *>(child))
            (box->GetLabel() == "Preview" ? previewBox : sessionBox) = box;
    ASSERT_NE(previewBox, nullptr);
    ASSERT_NE(sessionBox, nullptr);
    const wxSize previewSize = previewBox->GetSize();
    const wxSize sessionSize = sessionBox->GetSize();
    wxWindow *notebook = controller().notebook;
    bool widerThanTheControls = false;

    for (const Arrangement &arrangement : arrangements) {
        model.setItemIdentifiers(arrangement.items);
        for (appkit::ToolbarDisplayMode mode : modes) {
            model.setDisplayMode(mode);
            const std::string where =
                std::string(arrangement.name) + ", mode " + std::to_string(static_cast<int>(mode));
            // The display server answers a new window size in its own time.
            const wxSize needed(std::max(panel->GetBestSize().x, toolbar()->GetBestSize().x), panel->GetBestSize().y);
            EXPECT_TRUE(pumpUntil([&] { return mainWindow->GetClientSize() == needed && panel->GetSize() == needed; },
                                  "the window to take its new size, " + where));
            EXPECT_EQ(mainWindow->GetClientSize(), needed) << where;
            EXPECT_EQ(panel->GetSize(), needed) << where;
            widerThanTheControls = widerThanTheControls || needed.x > panel->GetBestSize().x;

            EXPECT_EQ(previewBox->GetSize(), previewSize) << where;
            EXPECT_EQ(sessionBox->GetSize(), sessionSize) << where;
            for (wxWindow *box : {static_cast<wxWindow *>(previewBox), static_cast<wxWindow *>(sessionBox)}) {
                const wxRect area = box->GetRect();
                EXPECT_NEAR(area.GetLeft(), needed.x - 1 - area.GetRight(), 1) << box->GetLabel() << ", " << where;
            }
            EXPECT_EQ(notebook->GetSize().x, needed.x - 2 * 10) << where;
        }
    }
    EXPECT_TRUE(widerThanTheControls) << "no toolbar made the window wider than its controls";
}

// A saved toolbar of every command is wider than the controls: the window
// is centred at the width the toolbar gives it, not at the controls' width.
TEST_F(MainFrameTest, WindowWithEveryToolbarCommandIsCentredOnTheScreen)
{
    std::vector<wxString> everyCommand;
    for (const wxString &identifier : mainToolbarDelegate->toolbarAllowedItemIdentifiers(toolbar()->toolbar()))
        if (identifier.StartsWith("ToolbarButton"))
            everyCommand.push_back(identifier);
    ASSERT_EQ(everyCommand.size(), 11u);
    appkit::saveToolbarConfiguration(kMainToolbarIdentifier,
                                     {everyCommand, static_cast<int>(appkit::ToolbarDisplayMode::IconAndLabel)});
    mainWindow->Destroy();
    pumpEvents();
    createMainWindow();

    auto *panel = wxWindow::FindWindowById(frame::ID_PANEL, mainWindow);
    ASSERT_GT(toolbar()->GetBestSize().x, panel->GetBestSize().x);
    // The display server answers the window's size and place in its own time.
    const wxSize needed(toolbar()->GetBestSize().x, panel->GetBestSize().y);
    ASSERT_TRUE(pumpUntil([&] { return mainWindow->GetClientSize() == needed; }, "the window to take its size"));

    // Where the display server has put the window, once it agrees with the
    // toolkit.
    GdkWindow *native = gtk_widget_get_window(mainWindow->GetHandle());
    ASSERT_NE(native, nullptr);
    wxRect placed;
    ASSERT_TRUE(pumpUntil(
        [&] {
            GdkRectangle extents;
            gdk_window_get_frame_extents(native, &extents);
            placed = wxRect(extents.x, extents.y, extents.width, extents.height);
            return placed == mainWindow->GetScreenRect();
        },
        "the display server to place the window where the toolkit has it"));

    const wxRect screen = wxDisplay(mainWindow).GetClientArea();
    ASSERT_LT(placed.width, screen.width) << "the test's screen must be wider than the window";
    EXPECT_NEAR(placed.x + placed.width / 2, screen.x + screen.width / 2, 2)
        << "window " << placed.width << " wide at " << placed.x << " on a screen " << screen.width << " wide";
    EXPECT_NEAR(placed.y + placed.height / 2, screen.y + screen.height / 2, 2)
        << "window " << placed.height << " high at " << placed.y << " on a screen " << screen.height << " high";
}

// Where the display server has put the main window, once it agrees with the
// toolkit and the window has the client width asked for.
testing::AssertionResult waitForPlacement(wxFrame *window, int clientWidth, wxRect &placed)
{
    GdkWindow *native = gtk_widget_get_window(window->GetHandle());
    if (!native)
        return testing::AssertionFailure() << "the window has no native window";
    return pumpUntil(
        [&] {
            GdkRectangle extents;
            gdk_window_get_frame_extents(native, &extents);
            placed = wxRect(extents.x, extents.y, extents.width, extents.height);
            return window->GetClientSize().x == clientWidth && placed == window->GetScreenRect();
        },
        "the window to take its width and the display server to place it where the toolkit has it");
}

// Whatever the saved arrangement, the window starts on a 1280 x 1024 screen
// whole and centred: every item (which Customize Toolbar allows) makes a
// toolbar wider than the screen, and the window is then as wide as the
// screen, the items that don't fit in the toolbar's overflow menu; an
// arrangement of thousands of items or spaces is not taken, and the default
// one is shown.
TEST_F(MainFrameTest, WindowStartsWholeAndCentredOnASmallScreenWhateverTheArrangement)
{
    SmallerScreen screen(1280, 1024);
    ASSERT_TRUE(screen.ok());
    appkit::Toolbar &model = toolbar()->toolbar();
    const std::vector<wxString> everyItem = mainToolbarDelegate->toolbarAllowedItemIdentifiers(model);
    const std::vector<wxString> defaults = mainToolbarDelegate->toolbarDefaultItemIdentifiers(model);
    const struct {
        const char *name;
        std::vector<wxString> saved;
        std::vector<wxString> shown;
        bool widerThanTheScreen;  // the toolbar's items
    } cases[] = {
        {"every item", everyItem, everyItem, true},
        {"2,000 copies of an item", std::vector<wxString>(2000, ToolbarButtonClearLog), defaults, false},
        {"20,000 flexible spaces", std::vector<wxString>(20000, appkit::kToolbarFlexibleSpaceItemIdentifier), defaults,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        appkit::saveToolbarConfiguration(kMainToolbarIdentifier,
                                         {c.saved, static_cast<int>(appkit::ToolbarDisplayMode::IconAndLabel)});
        mainWindow->Destroy();
        pumpEvents();
        createMainWindow();
        EXPECT_EQ(toolbar()->toolbar().itemIdentifiers(), c.shown);

        const wxRect room = wxDisplay(mainWindow).GetClientArea();
        auto *panel = wxWindow::FindWindowById(frame::ID_PANEL, mainWindow);
        EXPECT_EQ(toolbar()->GetBestSize().x > room.width, c.widerThanTheScreen);
        const int width = std::min(std::max(panel->GetBestSize().x, toolbar()->GetBestSize().x), room.width);
        wxRect placed;
        ASSERT_TRUE(waitForPlacement(mainWindow, width, placed));
        EXPECT_TRUE(room.Contains(placed)) << "window " << placed.width << " wide at " << placed.x << ", " << placed.y
                                           << " on a screen " << room.width << " wide";
        EXPECT_NEAR(placed.x + placed.width / 2, room.x + room.width / 2, 2);
        EXPECT_NEAR(placed.y + placed.height / 2, room.y + room.height / 2, 2);
    }
}

// Ticking every item in Customize Toolbar while the window is shown widens it
// to the width of its screen; it moves to stay whole on the screen.
TEST_F(MainFrameTest, WindowStaysOnASmallScreenWhenTheToolbarGrows)
{
    SmallerScreen screen(1280, 1024);
    ASSERT_TRUE(screen.ok());
    mainWindow->Destroy();
    pumpEvents();
    createMainWindow();
    auto *panel = wxWindow::FindWindowById(frame::ID_PANEL, mainWindow);
    wxRect placed;
    ASSERT_TRUE(waitForPlacement(mainWindow, panel->GetBestSize().x, placed));
    const wxRect room = wxDisplay(mainWindow).GetClientArea();
    ASSERT_GT(placed.x, room.x) << "the window starts centred, narrower than the screen";

    appkit::Toolbar &model = toolbar()->toolbar();
    model.setItemIdentifiers(mainToolbarDelegate->toolbarAllowedItemIdentifiers(model));
    ASSERT_GT(toolbar()->GetBestSize().x, room.width) << "the toolbar is wider than the screen";
    ASSERT_TRUE(waitForPlacement(mainWindow, room.width, placed));
    EXPECT_TRUE(room.Contains(placed)) << "window " << placed.width << " wide at " << placed.x << ", " << placed.y
                                       << " on a screen " << room.width << " wide";
}

// The height of the title bar that GTK draws with its default theme on a
// window it decorates itself, as it does under a compositor without window
// decorations of its own: a header bar without subtitle, with a close button
// and the title bar's style classes. A window manager that decorates windows
// with the theme gives its title bars the same height.
int defaultTitleBarHeight()
{
    GtkWidget *titleBar = gtk_header_bar_new();
    gtk_header_bar_set_title(GTK_HEADER_BAR(titleBar), "Tolv Encoder");
    gtk_header_bar_set_has_subtitle(GTK_HEADER_BAR(titleBar), FALSE);
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(titleBar), TRUE);
    GtkStyleContext *style = gtk_widget_get_style_context(titleBar);
    gtk_style_context_add_class(style, "titlebar");
    gtk_style_context_add_class(style, "default-decoration");
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_titlebar(GTK_WINDOW(window), titleBar);
    gtk_widget_show(titleBar);
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_height(titleBar, &minimum, &natural);
    gtk_widget_destroy(window);
    return natural;
}

// The whole window, title bar included, is hardly higher than its controls
// must be: the toolkit's room around the menu bar's titles, the importer
// choice, the check boxes and the toolbar's items is taken out, while the
// previews, the notebook, the progress bars and the borders between them keep
// their sizes. With the default theme and fonts those sizes, the box titles,
// the lines of text, the menu bar, the toolbar's pictures and labels and the
// title bar come to 756 pixels at the least, more than the 740 that fit a
// 1366 x 768 screen under a desktop's top bar; the toolkit's remaining room
// (the choice's frame, the menu bar's and the toolbar's) brings the window to
// 778.
//
// The window tests' display server has no window manager, so the window has
// no title bar there: the theme's title bar height is added to the height the
// server gives the window.
TEST_F(MainFrameTest, WholeWindowIsHardlyHigherThanItsControlsMustBe)
{
    GdkWindow *native = gtk_widget_get_window(mainWindow->GetHandle());
    ASSERT_NE(native, nullptr);
    GdkRectangle extents;
    gdk_window_get_frame_extents(native, &extents);
    int outerHeight = extents.height;
    const int titleBar = defaultTitleBarHeight();
    if (extents.height == gdk_window_get_height(native))
        outerHeight += titleBar;
    EXPECT_LE(outerHeight, 780) << "title bar " << titleBar << ", menu bar " << mainWindow->GetMenuBar()->GetSize().y
                                << ", toolbar " << toolbar()->GetSize().y << ", controls "
                                << mainWindow->GetClientSize().y;

    // What the window holds keeps its size.
    for (int id : {frame::ID_ORIGINAL_VIEW, frame::ID_COMPRESSED_VIEW})
        EXPECT_EQ(wxWindow::FindWindowById(id, mainWindow)->GetSize(), wxSize(400, 225)) << id;
    EXPECT_EQ(controller().notebook->GetSize().y, 200);
    for (wxWindow *bar :
         {static_cast<wxWindow *>(controller().sessionGauge), static_cast<wxWindow *>(controller().trackGauge),
          static_cast<wxWindow *>(controller().sessionStatusText),
          static_cast<wxWindow *>(controller().trackStatusText)})
        EXPECT_EQ(bar->GetSize().x, 400) << bar->GetId();
}

TEST_F(MainFrameTest, ImporterChoiceOffersQuickTimeOnlyWhenItIsAvailable)
{
    // The flag only ever turns on: a fresh test process sees it off first.
    if (!isQuickTimeAvailable()) {
        wxChoice *choice = controller().importerChoice;
        ASSERT_EQ(choice->GetCount(), 1u);
        EXPECT_EQ(choice->GetString(0), "AV Foundation");
        EXPECT_EQ(choice->GetSelection(), 0);
        mainWindow->Destroy();
        pumpEvents();
    } else {
        mainWindow->Destroy();
        pumpEvents();
    }
    enterQuickTime();
    createMainWindow();
    wxChoice *choice = controller().importerChoice;
    ASSERT_EQ(choice->GetCount(), 2u);
    EXPECT_EQ(choice->GetString(0), "AV Foundation");
    EXPECT_EQ(choice->GetString(1), "QuickTime");
    EXPECT_EQ(choice->GetSelection(), 0);
    exitQuickTime();
}

TEST_F(MainFrameTest, NativeToolbarStandsInPlaceOfTheToolkitToolbar)
{
    EXPECT_EQ(wxWindow::FindWindowById(frame::ID_TOOLBAR, mainWindow), nullptr);
    appkit::ToolbarControl *control = toolbar();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->toolbar().identifier(), "MainToolbar");
    EXPECT_TRUE(control->toolbar().allowsUserCustomization());
    EXPECT_TRUE(control->toolbar().autosavesConfiguration());
    EXPECT_EQ(control->toolbar().displayMode(), appkit::ToolbarDisplayMode::IconAndLabel);
    EXPECT_EQ(control->toolbar().delegate(), mainToolbarDelegate);
    EXPECT_TRUE(control->GetWindowStyle() & wxTB_TEXT);
    EXPECT_EQ(control->GetToolBitmapSize(), wxSize(32, 32));
}

TEST_F(MainFrameTest, ButtonPicturesAreFoundByTheirExactNames)
{
    const char *const names[] = {
        "../res/button_movie_config.png",  "../res/button_add_folder.png",   "../res/button_add_movie.png",
        "../res/button_clear_log.png",     "../res/button_information.png",  "../res/button_remove_movie.png",
        "../res/button_start_session.png", "../res/button_stop_session.png",
    };
    for (const char *name : names) {
        const wxBitmap bitmap = frame::getBitmapResource(name);
        ASSERT_TRUE(bitmap.IsOk()) << name;
        EXPECT_EQ(bitmap.GetSize(), wxSize(32, 32)) << name;
        EXPECT_TRUE(bitmap.ConvertToImage().HasAlpha()) << name;
    }
    const char *const unknown[] = {
        "../res/Button_add_folder.png",
        "../res/button_add_folder.PNG",
        "button_add_folder.png",
        "../res/button_batch_open.png",
        "",
    };
    for (const char *name : unknown)
        EXPECT_FALSE(frame::getBitmapResource(name).IsOk()) << name;
    EXPECT_FALSE(frame::getIconResource("../res/button_add_folder.png").IsOk());
}

}  // namespace

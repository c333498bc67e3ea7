// The AppKit stand-in's window toolbar on the toolkit: items made by the
// delegate, the default and the saved arrangement, clicks and enabled states
// asked of the item's target, the right-click menu with the display modes,
// the arrangement dialog, and a fixed-size window keeping its size.
#include "platform/appkit/Toolbar.h"
#include "platform/appkit/ToolbarConfiguration.h"
#include "platform/appkit/ToolbarControl.h"
#include "platform/appkit/ToolbarCustomizationPalette.h"
#include "platform/appkit/WindowToolbar.h"

#include "support/CapturingLog.h"
#include "support/GtkInput.h"
#include "support/HomeFolder.h"
#include "support/ModalDialogRunner.h"
#include "support/TempDir.h"
#include "support/ToolbarArrangements.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"
#include "util/FileSystemPath.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/rearrangectrl.h>
#include <wx/sizer.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

using appkit::Toolbar;
using appkit::ToolbarDisplayMode;
using appkit::ToolbarItem;

const char *const kToolbarIdentifier = "TestToolbar";

// Three commands "A", "B", "C"; "A" and "B" are shown at first, with a space.
class TestDelegate : public appkit::ToolbarDelegate, public appkit::ToolbarItemValidation {
public:
    std::shared_ptr<ToolbarItem> toolbarItemForItemIdentifier(Toolbar &, const wxString &identifier, bool) override
    {
        if (identifier != "A" && identifier != "B" && identifier != "C")
            return nullptr;
        auto item = std::make_shared<ToolbarItem>(identifier);
        item->setLabel("Label " + identifier);
        item->setPaletteLabel("Palette " + identifier);
        item->setToolTip("Tip " + identifier);
        item->setTarget(this);
        item->setAction([this](ToolbarItem *sender) { ++clicks[sender->itemIdentifier()]; });
        return item;
    }
    std::vector<wxString> toolbarAllowedItemIdentifiers(Toolbar &) override
    {
        return {"A", "B", "C", appkit::kToolbarSpaceItemIdentifier, appkit::kToolbarSeparatorItemIdentifier};
    }
    std::vector<wxString> toolbarDefaultItemIdentifiers(Toolbar &) override
    {
        return {"A", appkit::kToolbarSpaceItemIdentifier, "B"};
    }
    bool validateToolbarItem(const ToolbarItem &item) override
    {
        return enabled.count(item.itemIdentifier()) ? enabled[item.itemIdentifier()] : true;
    }

    std::map<wxString, int> clicks;
    std::map<wxString, bool> enabled;
};

class ToolbarTest : public testing::Test {
protected:
    void SetUp() override { forgetToolbarArrangements(); }

    void TearDown() override
    {
        destroyWindow();
        forgetToolbarArrangements();
    }

    // A window that cannot be resized, sized to a panel of fixed best size,
    // with the toolbar put on it as the main window does.
    appkit::ToolbarControl *showToolbar(bool autosaves = true, bool customizable = true)
    {
        window = new wxFrame(nullptr, wxID_ANY, "toolbar", wxDefaultPosition, wxSize(640, 480),
                             wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxMINIMIZE_BOX);
        content = new wxPanel(window, wxID_ANY);
        auto *sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxPanel(content, wxID_ANY, wxDefaultPosition, wxSize(500, 300)));
        content->SetSizerAndFit(sizer);
        window->SetClientSize(content->GetSize());

        auto toolbar = std::make_unique<Toolbar>(kToolbarIdentifier);
        toolbar->setAllowsUserCustomization(customizable);
        toolbar->setAutosavesConfiguration(autosaves);
        toolbar->setDisplayMode(ToolbarDisplayMode::IconAndLabel);
        toolbar->setDelegate(&delegate);
        appkit::setToolbar(window, std::move(toolbar));
        window->Show();
        pumpEvents();
        return appkit::toolbarControlOf(window);
    }

    void destroyWindow()
    {
        if (window) {
            window->Destroy();
            window = nullptr;
            pumpEvents();
        }
    }

    // The tools from the left: an item's label, or "space", "separator".
    std::vector<wxString> shownTools(appkit::ToolbarControl *control)
    {
        std::vector<wxString> tools;
        for (size_t position = 0; position < control->GetToolsCount(); ++position) {
            const wxToolBarToolBase *tool = control->GetToolByPos(static_cast<int>(position));
            if (tool->IsSeparator())
                tools.push_back("separator");
            else if (tool->IsControl())
                tools.push_back("space");
            else
                tools.push_back(tool->GetLabel());
        }
        return tools;
    }

    void chooseFromContextMenu(appkit::ToolbarControl *control, const wxString &label)
    {
        std::unique_ptr<wxMenu> menu = control->makeContextMenu();
        ASSERT_NE(menu, nullptr);
        const int id = menu->FindItem(label);
        ASSERT_NE(id, wxNOT_FOUND) << label;
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
        pumpEvents();
    }

    TestDelegate delegate;
    wxFrame *window = nullptr;
    wxPanel *content = nullptr;
};

TEST_F(ToolbarTest, DefaultArrangementIsShownWithLabelsTipsAndIcons)
{
    appkit::ToolbarControl *control = showToolbar();
    EXPECT_EQ(shownTools(control), (std::vector<wxString>{"Label A", "space", "Label B"}));
    const wxToolBarToolBase *a = control->FindById(control->toolIdOf("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetShortHelp(), "Tip A");
    // An item without a picture still gets one of the toolbar's size.
    EXPECT_EQ(a->GetNormalBitmap().GetSize(), wxSize(32, 32));
    EXPECT_EQ(control->toolIdOf("C"), wxID_NONE);
    EXPECT_TRUE(control->GetWindowStyle() & wxTB_TEXT);
    EXPECT_FALSE(control->GetWindowStyle() & wxTB_NOICONS);
}

TEST_F(ToolbarTest, ClickRunsTheActionOfAnEnabledItemOnly)
{
    appkit::ToolbarControl *control = showToolbar();
    for (bool enabled : {true, false}) {
        delegate.enabled["A"] = enabled;
        wxCommandEvent click(wxEVT_TOOL, control->toolIdOf("A"));
        click.SetEventObject(control);
        control->ProcessWindowEvent(click);
    }
    EXPECT_EQ(delegate.clicks["A"], 1);
    EXPECT_EQ(delegate.clicks["B"], 0);
}

TEST_F(ToolbarTest, EnabledStateFollowsTheTargetsAnswer)
{
    appkit::ToolbarControl *control = showToolbar();
    for (bool enabled : {false, true, false}) {
        delegate.enabled["B"] = enabled;
        control->UpdateWindowUI();
        EXPECT_EQ(control->GetToolEnabled(control->toolIdOf("B")), enabled);
        EXPECT_TRUE(control->GetToolEnabled(control->toolIdOf("A")));
    }
}

TEST_F(ToolbarTest, ArrangementAndDisplayModeAreKeptBetweenRuns)
{
    appkit::ToolbarControl *control = showToolbar();
    control->toolbar().setItemIdentifiers({"C", appkit::kToolbarSeparatorItemIdentifier, "A"});
    control->toolbar().setDisplayMode(ToolbarDisplayMode::IconOnly);
    destroyWindow();
    EXPECT_TRUE(wxFileExists(appkit::toolbarConfigurationFile()));

    control = showToolbar();
    EXPECT_EQ(shownTools(control), (std::vector<wxString>{"Label C", "separator", "Label A"}));
    EXPECT_EQ(control->toolbar().displayMode(), ToolbarDisplayMode::IconOnly);
    EXPECT_FALSE(control->GetWindowStyle() & wxTB_TEXT);
}

// In a home folder whose name is not ASCII, the arrangement is kept in the
// file that the name's bytes give.
TEST_F(ToolbarTest, ArrangementIsKeptInAHomeFolderWhoseNameIsNotAscii)
{
    TempDir dir;
    const std::string folder = dir.file("h\xC3\xA5me");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const HomeFolder named(folder);
    const std::filesystem::path file = toFileSystem(appkit::toolbarConfigurationFile());
    ASSERT_EQ(file.parent_path().string(), folder) << "the user's real home folder must stay untouched";

    appkit::ToolbarControl *control = showToolbar();
    control->toolbar().setItemIdentifiers({"C", "A"});
    destroyWindow();
    std::vector<std::string> entries;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{file.filename().string()});

    control = showToolbar();
    EXPECT_EQ(shownTools(control), (std::vector<wxString>{"Label C", "Label A"}));
    destroyWindow();
}

TEST_F(ToolbarTest, WithoutAutosavingNothingIsSavedOrRead)
{
    appkit::ToolbarControl *control = showToolbar(false);
    control->toolbar().setItemIdentifiers({"C"});
    destroyWindow();
    EXPECT_FALSE(wxFileExists(appkit::toolbarConfigurationFile()));

    appkit::saveToolbarConfiguration(kToolbarIdentifier, {std::vector<wxString>{"C"}, 2});
    control = showToolbar(false);
    EXPECT_EQ(shownTools(control), (std::vector<wxString>{"Label A", "space", "Label B"}));
}

// An arrangement that the toolbar does not permit gives the default one: an
// identifier that is not allowed, an item twice, more spaces and separators
// than an arrangement holds. A file far too large to be a toolbar's holds no
// arrangement at all, so it gives the toolbar's own display mode too.
TEST_F(ToolbarTest, SavedArrangementThatIsNotPermittedGivesTheDefault)
{
    const std::vector<wxString> defaults{"Label A", "space", "Label B"};
    std::vector<wxString> mostSpacers{"C"};
    std::vector<wxString> mostSpacersShown{"Label C"};
    for (size_t i = 0; i < appkit::kMostToolbarSpacers; ++i) {
        mostSpacers.push_back(i % 2 ? appkit::kToolbarSpaceItemIdentifier : appkit::kToolbarSeparatorItemIdentifier);
        mostSpacersShown.push_back(i % 2 ? "space" : "separator");
    }
    mostSpacers.push_back("A");
    mostSpacersShown.push_back("Label A");
    std::vector<wxString> oneSpacerTooMany = mostSpacers;
    oneSpacerTooMany.push_back(appkit::kToolbarSpaceItemIdentifier);

    const struct {
        const char *name;
        std::vector<wxString> saved;
        ToolbarDisplayMode mode;
        std::vector<wxString> shown;
    } cases[] = {
        {"an identifier that is not allowed", {"Gone", "B", "A"}, ToolbarDisplayMode::IconOnly, defaults},
        {"an item twice", {"A", "B", "A"}, ToolbarDisplayMode::IconOnly, defaults},
        {"2,000 copies of an item", std::vector<wxString>(2000, "C"), ToolbarDisplayMode::IconOnly, defaults},
        {"one space or separator too many", oneSpacerTooMany, ToolbarDisplayMode::IconOnly, defaults},
        {"100,000 spaces", std::vector<wxString>(100000, appkit::kToolbarSpaceItemIdentifier),
         ToolbarDisplayMode::IconAndLabel, defaults},
        {"the most spaces and separators", mostSpacers, ToolbarDisplayMode::IconOnly, mostSpacersShown},
        {"no item at all", {}, ToolbarDisplayMode::IconOnly, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        appkit::saveToolbarConfiguration(kToolbarIdentifier, {c.saved, static_cast<int>(ToolbarDisplayMode::IconOnly)});
        appkit::ToolbarControl *control = showToolbar();
        EXPECT_EQ(shownTools(control), c.shown);
        EXPECT_EQ(control->toolbar().displayMode(), c.mode);
        destroyWindow();
        forgetToolbarArrangements();
    }
}

// What lies at a path, in words a case can expect.
std::string describePath(const std::string &path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return "nothing";
    if (S_ISLNK(status.st_mode))
        return "link, there " + describePath(std::filesystem::canonical(path));
    if (S_ISREG(status.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        return "file \"" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) + "\"";
    }
    if (S_ISDIR(status.st_mode))
        return "folder";
    if (S_ISFIFO(status.st_mode))
        return "FIFO";
    if (S_ISCHR(status.st_mode))
        return "device";
    return "something else";
}

// Whatever lies at the toolbar file's path, reading it and saving the next
// change show the user nothing (no message of the toolkit's log, which would
// be a box) and wait for nothing. Lines that do not read are passed over and
// the rest is kept; a file with such lines is written anew, a link to a
// regular file is written through, and a path that holds no regular file, or
// a link to anything else, is left as it is.
TEST_F(ToolbarTest, ToolbarFileIsReadAndWrittenSilentlyWhateverItHolds)
{
    const std::string path = appkit::toolbarConfigurationFile().ToStdString();
    auto writeText = [&](const std::string &text) { std::ofstream(path, std::ios::binary) << text; };
    std::mt19937 generator(28);
    std::string randomBytes(4000, '\0');
    for (char &byte : randomBytes)
        byte = static_cast<char>(generator());
    const std::vector<wxString> defaults{"Label A", "space", "Label B"};
    const std::string defaultsSaved = "file \"[TestToolbar]\nItemIdentifiers=A,NSToolbarSpaceItem,B\nDisplayMode=3\n\"";
    TempDir elsewhere;  // where links at the path lead

    const struct {
        const char *name;
        std::function<void()> make;
        std::vector<wxString> shown;
        ToolbarDisplayMode mode;
        std::string after;  // once Text Only is chosen
    } cases[] = {
        {"a line without \"=\"",
         [&] { writeText("[TestToolbar]\nItemIdentifiers=C,A\ngarbage\nDisplayMode=2\n"); },
         {"Label C", "Label A"},
         ToolbarDisplayMode::IconOnly,
         "file \"[TestToolbar]\nItemIdentifiers=C,A\nDisplayMode=3\n\""},
        {"a key without a name and a group left open",
         [&] { writeText("[TestToolbar]\n=1\nItemIdentifiers=C\n[Other\nDisplayMode=2\n"); },
         {"Label C"},
         ToolbarDisplayMode::IconOnly,
         "file \"[TestToolbar]\nItemIdentifiers=C\nDisplayMode=3\n\""},
        {"random bytes", [&] { writeText(randomBytes); }, defaults, ToolbarDisplayMode::IconAndLabel, defaultsSaved},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, defaults, ToolbarDisplayMode::IconAndLabel,
         "FIFO"},
        {"a folder", [&] { ASSERT_TRUE(std::filesystem::create_directory(path)); }, defaults,
         ToolbarDisplayMode::IconAndLabel, "folder"},
        {"a link to a file",
         [&] {
             std::ofstream(elsewhere.file("arrangement"), std::ios::binary)
                 << "[TestToolbar]\nItemIdentifiers=C\nDisplayMode=2\n";
             std::filesystem::create_symlink(elsewhere.file("arrangement"), path);
         },
         {"Label C"},
         ToolbarDisplayMode::IconOnly,
         "link, there file \"[TestToolbar]\nItemIdentifiers=C\nDisplayMode=3\n\""},
        {"a link to /dev/null", [&] { std::filesystem::create_symlink("/dev/null", path); }, defaults,
         ToolbarDisplayMode::IconAndLabel, "link, there device"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        c.make();
        CapturingLog toolkitLog;
        wxLog *previousLog = wxLog::SetActiveTarget(&toolkitLog);
        const bool wasLogging = wxLog::EnableLogging(true);

        appkit::ToolbarControl *control = showToolbar();
        EXPECT_EQ(shownTools(control), c.shown);
        EXPECT_EQ(control->toolbar().displayMode(), c.mode);
        chooseFromContextMenu(control, appkit::kDisplayModeLabelOnlyMenuLabel);
        destroyWindow();
        wxLog::FlushActive();
        wxLog::EnableLogging(wasLogging);
        wxLog::SetActiveTarget(previousLog);

        EXPECT_TRUE(toolkitLog.messages.empty()) << toolkitLog.messages.front();
        EXPECT_EQ(describePath(path), c.after);
    }
    std::filesystem::remove_all(path);
}

TEST_F(ToolbarTest, RightClickMenuSwitchesTheDisplayModeAndTheWindowKeepsItsSize)
{
    struct Case {
        const char *label;
        ToolbarDisplayMode mode;
        bool text;
        bool icons;
    };
    const Case cases[] = {
        {appkit::kDisplayModeIconOnlyMenuLabel, ToolbarDisplayMode::IconOnly, false, true},
        {appkit::kDisplayModeLabelOnlyMenuLabel, ToolbarDisplayMode::LabelOnly, true, false},
        {appkit::kDisplayModeIconAndLabelMenuLabel, ToolbarDisplayMode::IconAndLabel, true, true},
    };
    appkit::ToolbarControl *control = showToolbar();
    for (const Case &c : cases) {
        chooseFromContextMenu(control, c.label);
        EXPECT_EQ(control->toolbar().displayMode(), c.mode) << c.label;
        EXPECT_EQ((control->GetWindowStyle() & wxTB_TEXT) != 0, c.text) << c.label;
        EXPECT_EQ((control->GetWindowStyle() & wxTB_NOICONS) == 0, c.icons) << c.label;
        // GTK takes a new window size once the X server has confirmed it: on a
        // busy machine the toolbar's new height can show before the window's.
        EXPECT_TRUE(pumpUntil([&] { return window->GetClientSize() == content->GetBestSize(); },
                              std::string("the window's content at its size after ") + c.label));
        EXPECT_EQ(window->GetClientSize(), content->GetBestSize()) << c.label;
        EXPECT_EQ(appkit::loadToolbarConfiguration(kToolbarIdentifier)->displayMode, static_cast<int>(c.mode));
        std::unique_ptr<wxMenu> menu = control->makeContextMenu();
        EXPECT_TRUE(menu->IsChecked(menu->FindItem(c.label))) << c.label;
    }
}

// The GTK toolbar that shows a toolkit toolbar, which the toolkit wraps in
// an event box; null if there is none.
GtkToolbar *gtkToolbarOf(wxToolBar *toolbar)
{
    GtkWidget *widget = toolbar->GetHandle();
    if (widget && GTK_IS_BIN(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget && GTK_IS_TOOLBAR(widget) ? GTK_TOOLBAR(widget) : nullptr;
}

// A right click of the mouse, handed to GTK as the display hands one over:
// on an enabled tool, on a disabled one (which GTK gives no clicks), on a
// space and on the empty part of the toolbar, each opens the menu once.
TEST_F(ToolbarTest, RightClickMenuOpensAnywhereOnTheToolbar)
{
    delegate.enabled["B"] = false;
    appkit::ToolbarControl *control = showToolbar();
    control->UpdateWindowUI();
    pumpEvents();
    ASSERT_FALSE(control->GetToolEnabled(control->toolIdOf("B")));
    int menusShown = 0;
    appkit::setContextMenuResponder([&menusShown](wxMenu &menu) {
        ++menusShown;
        EXPECT_NE(menu.FindItem(appkit::kDisplayModeLabelOnlyMenuLabel), wxNOT_FOUND);
    });

    GtkToolbar *bar = gtkToolbarOf(control);
    ASSERT_NE(bar, nullptr);
    // The tools from the left: "A", the space, "B".
    ASSERT_EQ(gtk_toolbar_get_n_items(bar), 3);
    GtkAllocation barArea;
    gtk_widget_get_allocation(GTK_WIDGET(bar), &barArea);
    GtkAllocation lastTool;
    gtk_widget_get_allocation(GTK_WIDGET(gtk_toolbar_get_nth_item(bar, 2)), &lastTool);
    ASSERT_LT(lastTool.x + lastTool.width + 10, barArea.x + barArea.width) << "no empty part to click";

    struct Place {
        const char *name;
        GtkWidget *widget;
        int x;
        int y;
    };
    auto middleOf = [bar](const char *name, int position) {
        GtkWidget *tool = GTK_WIDGET(gtk_toolbar_get_nth_item(bar, position));
        return Place{name, tool, gtk_widget_get_allocated_width(tool) / 2, gtk_widget_get_allocated_height(tool) / 2};
    };
    const Place places[] = {
        middleOf("enabled tool", 0),        middleOf("space", 1),
        middleOf("disabled tool", 2),       {"empty part", GTK_WIDGET(bar), barArea.width - 5, barArea.height / 2},
        middleOf("disabled tool again", 2),
    };
    for (const Place &place : places) {
        const int before = menusShown;
        rightClickAt(place.widget, place.x, place.y);
        EXPECT_TRUE(pumpUntil([&] { return menusShown != before; }, std::string("a menu at the ") + place.name));
        pumpEvents();
        EXPECT_EQ(menusShown, before + 1) << place.name;
    }
    appkit::setContextMenuResponder(nullptr);
}

TEST_F(ToolbarTest, NoRightClickMenuWhenTheUserMayNotCustomise)
{
    appkit::ToolbarControl *control = showToolbar(true, false);
    EXPECT_EQ(control->makeContextMenu(), nullptr);
}

TEST_F(ToolbarTest, ArrangementDialogOffersTheAllowedItemsAndAppliesTheChoice)
{
    appkit::ToolbarControl *control = showToolbar();
    std::vector<wxString> offered;
    std::vector<bool> ticked;
    {
        AnsweringModalHook answer(wxID_OK);
        answer.onEnter = [&](wxDialog *dialog) {
            auto *palette = dynamic_cast<wxRearrangeDialog *>(dialog);
            ASSERT_NE(palette, nullptr);
            EXPECT_EQ(palette->GetTitle(), appkit::kCustomizeToolbarTitle);
            wxRearrangeList *list = palette->GetList();
            for (unsigned i = 0; i < list->GetCount(); ++i) {
                offered.push_back(list->GetString(i));
                ticked.push_back(list->IsChecked(i));
            }
            // Drop the space, add C and move it to the front.
            list->Check(1, false);
            list->Check(3, true);
            list->SetSelection(3);
            list->MoveCurrentUp();
            list->MoveCurrentUp();
            list->MoveCurrentUp();
        };
        chooseFromContextMenu(control, appkit::kCustomizeToolbarMenuLabel);
        EXPECT_EQ(answer.shown, 1);
    }
    EXPECT_EQ(offered, (std::vector<wxString>{"Palette A", "Space", "Palette B", "Palette C", "Space", "Separator"}));
    EXPECT_EQ(ticked, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(shownTools(control), (std::vector<wxString>{"Label C", "Label A", "Label B"}));
    EXPECT_EQ(appkit::loadToolbarConfiguration(kToolbarIdentifier)->itemIdentifiers,
              (std::vector<wxString>{"C", "A", "B"}));
    EXPECT_EQ(window->GetClientSize(), content->GetBestSize());
}

// The user's arrangements stay within what a toolbar permits, so that the
// next run shows them again: a second copy of an item and spaces beyond the
// most are left out, and the arrangement dialog offers no more spaces once
// the toolbar holds the most.
TEST_F(ToolbarTest, ArrangementsStayWithinWhatIsPermitted)
{
    appkit::ToolbarControl *control = showToolbar();
    std::vector<wxString> asked{"A", "A"};
    asked.insert(asked.end(), appkit::kMostToolbarSpacers + 3, appkit::kToolbarSpaceItemIdentifier);
    control->toolbar().setItemIdentifiers(asked);
    std::vector<wxString> most{"A"};
    most.insert(most.end(), appkit::kMostToolbarSpacers, appkit::kToolbarSpaceItemIdentifier);
    EXPECT_EQ(control->toolbar().itemIdentifiers(), most);

    std::vector<wxString> offered;
    {
        AnsweringModalHook answer(wxID_OK);
        answer.onEnter = [&](wxDialog *dialog) {
            wxRearrangeList *list = static_cast<wxRearrangeDialog *>(dialog)->GetList();
            for (unsigned i = 0; i < list->GetCount(); ++i) {
                offered.push_back(list->GetString(i));
                list->Check(i, true);
            }
        };
        chooseFromContextMenu(control, appkit::kCustomizeToolbarMenuLabel);
        EXPECT_EQ(answer.shown, 1);
    }
    std::vector<wxString> expectedOffer{"Palette A"};
    expectedOffer.insert(expectedOffer.end(), appkit::kMostToolbarSpacers, "Space");
    expectedOffer.insert(expectedOffer.end(), {"Palette B", "Palette C"});
    EXPECT_EQ(offered, expectedOffer);

    most.insert(most.end(), {"B", "C"});
    EXPECT_EQ(control->toolbar().itemIdentifiers(), most);
    destroyWindow();
    EXPECT_EQ(showToolbar()->toolbar().itemIdentifiers(), most) << "kept for the next run";
}

TEST_F(ToolbarTest, CancelledArrangementDialogChangesNothing)
{
    appkit::ToolbarControl *control = showToolbar();
    {
        AnsweringModalHook answer(wxID_CANCEL);
        answer.onEnter = [](wxDialog *dialog) { static_cast<wxRearrangeDialog *>(dialog)->GetList()->Check(0, false); };
        chooseFromContextMenu(control, appkit::kCustomizeToolbarMenuLabel);
        EXPECT_EQ(answer.shown, 1);
    }
    EXPECT_EQ(shownTools(control), (std::vector<wxString>{"Label A", "space", "Label B"}));
    EXPECT_FALSE(appkit::loadToolbarConfiguration(kToolbarIdentifier).has_value());
}

TEST_F(ToolbarTest, CustomizeItemOpensTheArrangementDialogOnceTheClickIsHandled)
{
    appkit::ToolbarControl *control = showToolbar();
    control->toolbar().setItemIdentifiers({"A", appkit::kToolbarCustomizeToolbarItemIdentifier});
    const int customize = control->toolIdOf(appkit::kToolbarCustomizeToolbarItemIdentifier);
    ASSERT_NE(customize, wxID_NONE);
    AnsweringModalHook answer(wxID_OK);
    answer.onEnter = [](wxDialog *dialog) { static_cast<wxRearrangeDialog *>(dialog)->GetList()->Check(0, false); };
    wxCommandEvent click(wxEVT_TOOL, customize);
    click.SetEventObject(control);
    control->ProcessWindowEvent(click);
    EXPECT_EQ(answer.shown, 0);
    pumpEvents();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(control->toolbar().itemIdentifiers(),
              (std::vector<wxString>{appkit::kToolbarCustomizeToolbarItemIdentifier}));
}

}  // namespace

// The main window's toolbar vocabulary: the eleven items with their labels,
// tool tips and pictures, the allowed and default lists, the default toolbar
// as shown, and every item's click reaching its controller command.
#include "MainFrameFixture.h"

#include "app/MovieConfigDlg.h"

#include <wx/filename.h>

namespace {

// One row per toolbar item: the identifier the delegate is asked for, and the label, tool tip and
// picture file it must answer with. The picture name only labels failure messages; the picture
// itself is checked by loading and size.
struct ItemCase {
    const char *identifier;
    const char *label;
    const char *toolTip;
    const char *image;
};

// The order matters: the allowed-identifiers test expects the delegate to list the eleven items in
// exactly this order, ahead of the standard identifiers. Clear Batch reuses Clear Log's picture
// file.
const ItemCase kItemCases[] = {
    {ToolbarButtonAddFolder, "Add Dir", "Add a directory of movies to the batch.", "button_add_folder.png"},
    {ToolbarButtonAddMovies, "Add Movie(s)", "Add movies to the batch.", "button_add_movie.png"},
    {ToolbarButtonConfigMovie, "Config Movie", "Configure selected movie in the batch.", "button_movie_config.png"},
    {ToolbarButtonRemoveMovies, "Remove Movie(s)", "Remove movies from the batch.", "button_remove_movie.png"},
    {ToolbarButtonStartSession, "Start Encode", "Starts the encode session.", "button_start_session.png"},
    {ToolbarButtonStopSession, "Stop Encode", "Stops the active encode session.", "button_stop_session.png"},
    {ToolbarButtonClearLog, "Clear Log", "Clear the log.", "button_clear_log.png"},
    {ToolbarButtonOpenBatch, "Open Batch", "Load a batch file.", "button_batch_open.png"},
    {ToolbarButtonSaveBatch, "Save Batch", "Save the batch file.", "button_batch_save.png"},
    {ToolbarButtonSaveAsBatch, "Save As Batch", "Duplicate the batch file.", "button_batch_save_as.png"},
    {ToolbarButtonClearBatch, "Clear Batch", "Clear the batch.", "button_clear_log.png"},
};

class CTDelegateTest : public MainFrameFixture {
protected:
    // toolbar() gives the main window's control, and its toolbar() is the model whose delegate the
    // tests query.
    appkit::Toolbar &mainToolbar() { return toolbar()->toolbar(); }
};

TEST_F(CTDelegateTest, ItemsCarryTheirLabelsTipsPicturesAndTarget)
{
    for (const ItemCase &c : kItemCases) {
        auto item = mainToolbarDelegate->toolbarItemForItemIdentifier(mainToolbar(), c.identifier, true);
        ASSERT_NE(item, nullptr) << c.identifier;
        EXPECT_EQ(item->itemIdentifier(), c.identifier);
        EXPECT_EQ(item->label(), c.label);
        // The palette label must equal the label for every item.
        EXPECT_EQ(item->paletteLabel(), c.label);
        EXPECT_EQ(item->toolTip(), c.toolTip);
        ASSERT_TRUE(item->image().IsOk()) << c.image;
        // Every picture must load at 32 by 32 pixels.
        EXPECT_EQ(item->image().GetSize(), wxSize(32, 32)) << c.image;
        // Each item targets the delegate itself and carries an action, so a click goes through the
        // delegate.
        EXPECT_EQ(item->target(), mainToolbarDelegate);
        EXPECT_TRUE(item->hasAction());
    }
    // An identifier outside the table yields nullptr rather than some fallback item.
    EXPECT_EQ(mainToolbarDelegate->toolbarItemForItemIdentifier(mainToolbar(), "ToolbarButtonOther", true), nullptr);
}

TEST_F(CTDelegateTest, AllowedAndDefaultIdentifiers)
{
    std::vector<wxString> allowed;
    for (const ItemCase &c : kItemCases)
        allowed.push_back(c.identifier);
    // The four standard identifiers follow the eleven items, in this order: customize, flexible
    // space, space, separator.
    for (const char *standard :
         {appkit::kToolbarCustomizeToolbarItemIdentifier, appkit::kToolbarFlexibleSpaceItemIdentifier,
          appkit::kToolbarSpaceItemIdentifier, appkit::kToolbarSeparatorItemIdentifier})
        allowed.push_back(standard);
    EXPECT_EQ(mainToolbarDelegate->toolbarAllowedItemIdentifiers(mainToolbar()), allowed);

    // Nine entries: seven items in three groups split by two spaces. Open, Save, Save As and Clear
    // Batch are allowed but not shown by default.
    const std::vector<wxString> defaults = {ToolbarButtonAddFolder,
                                            ToolbarButtonAddMovies,
                                            ToolbarButtonConfigMovie,
                                            ToolbarButtonRemoveMovies,
                                            appkit::kToolbarSpaceItemIdentifier,
                                            ToolbarButtonStartSession,
                                            ToolbarButtonStopSession,
                                            appkit::kToolbarSpaceItemIdentifier,
                                            ToolbarButtonClearLog};
    EXPECT_EQ(mainToolbarDelegate->toolbarDefaultItemIdentifiers(mainToolbar()), defaults);
}

TEST_F(CTDelegateTest, DefaultToolbarShowsItsItemsWithIconAndLabel)
{
    // Empty strings mark the two spaces, at positions 4 and 7, matching the default identifiers
    // above.
    const std::vector<wxString> expected = {"Add Dir",  "Add Movie(s)", "Config Movie", "Remove Movie(s)",
                                            "",         "Start Encode", "Stop Encode",  "",
                                            "Clear Log"};
    appkit::ToolbarControl *control = toolbar();
    ASSERT_EQ(control->GetToolsCount(), expected.size());
    for (size_t position = 0; position < expected.size(); ++position) {
        const wxToolBarToolBase *tool = control->GetToolByPos(static_cast<int>(position));
        // A space shows as a control tool without a label, so only its kind is checked.
        if (expected[position].empty()) {
            EXPECT_TRUE(tool->IsControl()) << position;  // a space
            continue;
        }
        EXPECT_EQ(tool->GetLabel(), expected[position]);
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << position;
    }
    // Icons and text must both show: wxTB_TEXT set, wxTB_NOICONS clear.
    EXPECT_TRUE(control->GetWindowStyle() & wxTB_TEXT);
    EXPECT_FALSE(control->GetWindowStyle() & wxTB_NOICONS);
}

TEST_F(CTDelegateTest, EveryItemRunsItsCommand)
{
    std::vector<wxString> all;
    for (const ItemCase &c : kItemCases)
        all.push_back(c.identifier);
    // Replaces the defaults with all eleven items, so the four that are not shown by default can
    // be clicked too.
    mainToolbar().setItemIdentifiers(all);
    AppController &c = controller();
    // Reads the row count afresh on each call, after each click.
    auto rows = [&c] { return c.batchView->GetItemCount(); };

    // The panels: what each asked for.
    for (const char *identifier :
         {ToolbarButtonOpenBatch, ToolbarButtonSaveAsBatch, ToolbarButtonAddFolder, ToolbarButtonAddMovies})
        click(identifier);
    // The recorder stores the panels in the order they were asked for, so indexes 0 to 3 follow
    // the clicks: Open, Save As, Add Dir, Add Movies.
    pumpEvents();
    ASSERT_EQ(panelsAsked.size(), 4u);
    EXPECT_EQ(panelsAsked[0].kind, appkit::PanelKind::Open);
    EXPECT_EQ(panelsAsked[0].allowedFileTypes, std::vector<wxString>{"tbl"});
    EXPECT_EQ(panelsAsked[1].kind, appkit::PanelKind::Save);
    EXPECT_TRUE(panelsAsked[2].canChooseDirectories);
    EXPECT_TRUE(panelsAsked[3].allowsMultipleSelection);

    wxArrayString movies;
    movies.Add(movie("one.mov", false));
    movies.Add(movie("two.mov", false));
    c.addMovieFiles(movies);
    ASSERT_EQ(rows(), 2);

    // Config Movie acts on the selected row, so one is selected first.
    c.batchView->SelectRow(0);
    int dialogs = 0;
    {
        // Cancel answers the dialog. Only MovieConfigDlg instances are counted, and the hook ends
        // with the braces before the next click.
        AnsweringModalHook answer(wxID_CANCEL);
        answer.onEnter = [&dialogs](wxDialog *dialog) { dialogs += dynamic_cast<MovieConfigDlg *>(dialog) != nullptr; };
        click(ToolbarButtonConfigMovie);
    }
    EXPECT_EQ(dialogs, 1);

    click(ToolbarButtonRemoveMovies);
    // One of the two rows is removed.
    EXPECT_EQ(rows(), 1);

    // With the batch path already set, Save Batch is expected to write to it directly.
    c.batchList.path = wxString::FromUTF8(dir.file("saved.tbl"));
    click(ToolbarButtonSaveBatch);
    EXPECT_TRUE(wxFileName::FileExists(c.batchList.path));

    // Start must create the worker thread and Stop must end the session. finishSession then joins
    // the worker and handles its posted events before the batch is cleared.
    click(ToolbarButtonStartSession);
    EXPECT_NE(c.transcodeThread, nullptr);
    click(ToolbarButtonStopSession);
    EXPECT_FALSE(c.isSessionRunning());
    finishSession();

    click(ToolbarButtonClearBatch);
    EXPECT_EQ(rows(), 0);

    // A line is logged first, so the empty log afterwards shows that Clear Log acted.
    c.logView->logInfo("line\n");
    click(ToolbarButtonClearLog);
    EXPECT_TRUE(logText().empty());
}

}  // namespace

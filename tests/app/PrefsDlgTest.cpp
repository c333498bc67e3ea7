/*
 * Tests the preferences dialog, whose checkboxes write into the global app preferences as soon as
 * they change, with no Apply step. The fixture saves the global preferences in SetUp and restores
 * them in TearDown, since the dialog changes them directly. click flips a box and sends the
 * checkbox event a user's click would raise.
 */
#include "app/PrefsDlg.h"

#include "app/AppPrefs.h"

#include "support/GtkInput.h"
#include "support/ModalDialogRunner.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>

namespace {

class PrefsDlgTest : public testing::Test {
protected:
    void SetUp() override { saved = getAppPrefs(); }
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        pumpEvents();
        // Restored only after the dialog is destroyed and events are pumped, so no late dialog
        // event can write over the saved values.
        getAppPrefs() = saved;
    }
    void open()
    {
        dialog = new PrefsDlg(nullptr, 10000, _("Preferences"), wxDefaultPosition, wxSize(400, 300),
                              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    }
    wxCheckBox *box(int id) { return dynamic_cast<wxCheckBox *>(dialog->FindWindow(id)); }
    // wxCheckBox::SetValue raises no event, so the event is sent by hand, carrying the new state.
    void click(int id)
    {
        wxCheckBox *checkBox = box(id);
        checkBox->SetValue(!checkBox->GetValue());
        sendCommand(checkBox, wxEVT_CHECKBOX, checkBox->GetValue());
    }

    AppPrefs saved;
    PrefsDlg *dialog = nullptr;
};

TEST_F(PrefsDlgTest, BoxesShowThePreferencesWithTheRequirementsBoxLocked)
{
    // For either clearLog value, the requirements box is shown unticked and disabled even though
    // showRequire is true. Opening the dialog leaves showRequire as it was.
    for (bool clearLog : {false, true}) {
        getAppPrefs().clearLog = clearLog;
        getAppPrefs().showRequire = true;
        open();
        EXPECT_EQ(box(PrefsDlg::ID_CLEAR_LOG)->GetLabel(), "Clear log for each encode session");
        EXPECT_EQ(box(PrefsDlg::ID_SHOW_REQUIRE)->GetLabel(), "Show requirements dialog on startup");
        dialog->InitDialog();
        EXPECT_EQ(box(PrefsDlg::ID_CLEAR_LOG)->GetValue(), clearLog);
        EXPECT_TRUE(box(PrefsDlg::ID_CLEAR_LOG)->IsEnabled());
        EXPECT_FALSE(box(PrefsDlg::ID_SHOW_REQUIRE)->GetValue());
        EXPECT_FALSE(box(PrefsDlg::ID_SHOW_REQUIRE)->IsEnabled());
        EXPECT_TRUE(getAppPrefs().showRequire);
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(PrefsDlgTest, AClickTakesEffectAtOnceAndStaysAfterClosing)
{
    getAppPrefs().clearLog = false;
    open();
    runModal(*dialog, [this] {
        click(PrefsDlg::ID_CLEAR_LOG);
        // The preference changes during the modal run, before the dialog closes.
        EXPECT_TRUE(getAppPrefs().clearLog);
        dialog->Close();
    });
    EXPECT_TRUE(getAppPrefs().clearLog);
}

// The dialog has no button: without a window manager's close box, Escape is
// the keyboard's way out, and it closes the dialog as the close box does.
TEST_F(PrefsDlgTest, EscapeClosesTheDialogAndKeepsTheChange)
{
    getAppPrefs().clearLog = false;
    open();
    const int result = runModal(*dialog, [this] {
        click(PrefsDlg::ID_CLEAR_LOG);
        box(PrefsDlg::ID_CLEAR_LOG)->SetFocus();
        pressKey(box(PrefsDlg::ID_CLEAR_LOG), GDK_KEY_Escape);
    });
    // Escape ends the modal run with wxID_CANCEL, but the change made by the click is not undone.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(getAppPrefs().clearLog);
}

TEST_F(PrefsDlgTest, TwoClicksLeaveThePreferenceAsItWas)
{
    getAppPrefs().clearLog = true;
    open();
    dialog->InitDialog();
    click(PrefsDlg::ID_CLEAR_LOG);
    // The second click flips the preference back to true.
    click(PrefsDlg::ID_CLEAR_LOG);
    EXPECT_TRUE(getAppPrefs().clearLog);
}

TEST_F(PrefsDlgTest, SizeComesFromTheControls)
{
    open();
    EXPECT_NE(dialog->GetSize(), wxSize(400, 300));
    EXPECT_EQ(dialog->GetSize(), dialog->GetMinSize());
}

}  // namespace

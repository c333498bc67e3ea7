/*
 * Tests the startup requirements dialog. Its "don't show" box writes the inverse of its state into
 * the global showRequire preference, its two links point at the addresses they display, and OK
 * ends the modal run with wxID_OK. The dialog is built for each test in SetUp, and the global
 * preferences are restored after it is destroyed.
 */
#include "app/RequirementsDlg.h"

#include "app/AppPrefs.h"

#include "support/ModalDialogRunner.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>

namespace {

class RequirementsDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved = getAppPrefs();
        dialog = new RequirementsDlg(nullptr, 10000, "Requirements", wxDefaultPosition, wxSize(400, 300),
                                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    }
    void TearDown() override
    {
        dialog->Destroy();
        pumpEvents();
        getAppPrefs() = saved;
    }
    wxCheckBox *dontShow() { return dynamic_cast<wxCheckBox *>(dialog->FindWindow(RequirementsDlg::ID_DONT_SHOW)); }

    AppPrefs saved;
    RequirementsDlg *dialog = nullptr;
};

TEST_F(RequirementsDlgTest, DontShowStoresTheOppositeOfTheBox)
{
    getAppPrefs().showRequire = false;
    dialog->InitDialog();
    // showRequire false would mean a ticked box, yet the box starts unticked.
    EXPECT_FALSE(dontShow()->GetValue());  // not taken from the preference

    dontShow()->SetValue(true);
    // SetValue raises no event, so the checkbox event is sent with the new state, 1 here and 0
    // below.
    sendCommand(dontShow(), wxEVT_CHECKBOX, 1);
    EXPECT_FALSE(getAppPrefs().showRequire);
    dontShow()->SetValue(false);
    sendCommand(dontShow(), wxEVT_CHECKBOX, 0);
    EXPECT_TRUE(getAppPrefs().showRequire);
}

TEST_F(RequirementsDlgTest, LinksAndOk)
{
    auto *codecPack = dynamic_cast<wxHyperlinkCtrl *>(dialog->FindWindow(RequirementsDlg::ID_CODEC_PACK_LINK));
    auto *quickTime = dynamic_cast<wxHyperlinkCtrl *>(dialog->FindWindow(RequirementsDlg::ID_QUICKTIME_LINK));
    ASSERT_TRUE(codecPack && quickTime);
    EXPECT_EQ(codecPack->GetURL(), codecPack->GetLabel());
    EXPECT_EQ(quickTime->GetURL(), quickTime->GetLabel());
    // OK is the default item.
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(RequirementsDlg::ID_OK));

    const int result =
        runModal(*dialog, [this] { sendCommand(dialog->FindWindow(RequirementsDlg::ID_OK), wxEVT_BUTTON); });
    EXPECT_EQ(result, wxID_OK);
}

}  // namespace

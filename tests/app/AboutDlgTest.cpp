/*
 * Tests the about dialog: its bitmap lookup, the credit texts built from the library version
 * macros of the headers this test compiles with, the web link control, its sizing and placement,
 * and how it ends. SetUp builds a fresh dialog for every test, and TearDown destroys it and pumps
 * events, since wxWidgets defers the deletion of top-level windows. The modal tests run the dialog
 * through runModal with a callback that acts while the dialog is shown, and then check the code
 * the modal loop returned.
 */
#include "app/AboutDlg.h"

#include "support/GtkInput.h"
#include "support/ModalDialogRunner.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
#include <wx/version.h>

#include <json/version.h>

extern "C" {
#include <libavcodec/version.h>
}

namespace {

class AboutDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A 400x300 size is passed here so that a later test can check the dialog resized itself
        // to fit its contents.
        dialog = new AboutDlg(nullptr, 10000, _("About"), wxDefaultPosition, wxSize(400, 300),
                              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    }
    void TearDown() override
    {
        dialog->Destroy();
        pumpEvents();
    }
    AboutDlg *dialog = nullptr;
};

TEST_F(AboutDlgTest, PictureResource)
{
    // Only this exact relative path yields a bitmap; another file name, or the same name without
    // the directory, gives an invalid one.
    const wxBitmap picture = dialog->getBitmapResource("../res/Tolv_Installer_Left.bmp");
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), 164);
    EXPECT_EQ(picture.GetHeight(), 314);
    EXPECT_FALSE(dialog->getBitmapResource("../res/other.bmp").IsOk());
    EXPECT_FALSE(dialog->getBitmapResource("Tolv_Installer_Left.bmp").IsOk());
}

TEST_F(AboutDlgTest, CreditsNameTheVersionsBuiltAgainst)
{
    const wxString program = AboutDlg::programCredits();
    EXPECT_TRUE(program.StartsWith("Tolv Encoder is based in part on the following:\n"));
    // Expected strings are built from the version macros, so the credits must name the library
    // versions this test was compiled against.
    EXPECT_NE(program.Find(wxString("json-cpp ") + JSONCPP_VERSION_STRING + " - "), wxNOT_FOUND);
    EXPECT_NE(program.Find(wxString::Format("libavcodec %d.%d.%d - ", LIBAVCODEC_VERSION_MAJOR,
                                            LIBAVCODEC_VERSION_MINOR, LIBAVCODEC_VERSION_MICRO)),
              wxNOT_FOUND);
    EXPECT_NE(program.Find(wxString("wxWidgets ") + wxVERSION_NUM_DOT_STRING + " - "), wxNOT_FOUND);
    // The count of line breaks is exact, so adding or removing a credit line means changing this
    // number. The codec credits below are checked the same way, with three.
    EXPECT_EQ(program.Freq('\n'), 4u);

    const wxString codec = AboutDlg::codecCredits();
    EXPECT_TRUE(codec.StartsWith("Tolv Compressor is based in part on the following:\nlibogg "));
    EXPECT_NE(codec.Find("\nlibvorbis "), wxNOT_FOUND);
    EXPECT_NE(codec.Find("\nlibvpx "), wxNOT_FOUND);
    EXPECT_EQ(codec.Freq('\n'), 3u);
}

TEST_F(AboutDlgTest, MakersLink)
{
    auto *link = dynamic_cast<wxHyperlinkCtrl *>(dialog->FindWindow(AboutDlg::ID_WEB_LINK));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLabel(), "www.fenwright-software.example");
    EXPECT_EQ(link->GetURL(), "https://www.fenwright-software.example");
}

TEST_F(AboutDlgTest, SizedByItsContentsAndCentred)
{
    EXPECT_NE(dialog->GetSize(), wxSize(400, 300));
    // A size equal to the minimum size shows that the dialog was fitted to its sizer contents
    // rather than kept at 400x300.
    EXPECT_EQ(dialog->GetSize(), dialog->GetMinSize());
    // The client area must be at least as tall as the 314-pixel picture.
    EXPECT_GE(dialog->GetClientSize().GetHeight(), 314);

    const wxRect screen = wxDisplay(dialog).GetClientArea();
    const wxRect rect = dialog->GetRect();
    // The centres may differ by up to 2 pixels, which leaves room for rounding when the sizes are
    // halved.
    EXPECT_NEAR(rect.x + rect.width / 2, screen.x + screen.width / 2, 2);
    EXPECT_NEAR(rect.y + rect.height / 2, screen.y + screen.height / 2, 2);
}

TEST_F(AboutDlgTest, OkIsTheDefaultAndEndsTheDialog)
{
    wxWindow *ok = dialog->FindWindow(AboutDlg::ID_OK);
    const int result = runModal(*dialog, [this, ok] {
        EXPECT_EQ(dialog->GetDefaultItem(), ok);
        EXPECT_EQ(wxWindow::FindFocus(), ok);
        sendCommand(ok, wxEVT_BUTTON);
    });
    EXPECT_EQ(result, wxID_OK);
}

TEST_F(AboutDlgTest, EscapeEndsTheDialogAsOkDoes)
{
    wxWindow *ok = dialog->FindWindow(AboutDlg::ID_OK);
    wxWindow *link = dialog->FindWindow(AboutDlg::ID_WEB_LINK);
    const int result = runModal(*dialog, [link] {
        link->SetFocus();
        // Escape goes to the link rather than the OK button, so the dialog has to end on Escape
        // whichever control has focus.
        pressKey(link, GDK_KEY_Escape);
    });
    EXPECT_EQ(result, wxID_OK);

    // Any other key leaves the dialog open.
    const int otherKey = runModal(*dialog, [ok] { pressKey(ok, GDK_KEY_a); });
    // wxID_ABORT is what runModal reports here when the key leaves the dialog running.
    EXPECT_EQ(otherKey, wxID_ABORT);
}

}  // namespace

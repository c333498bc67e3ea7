// The names under which the toolkit knows the program: the one it shows to
// the user and the one its files under the home folder are made from.
#include "app/EncoderApp.h"

#include "ModalDialogRunner.h"
#include "WxStringPrinter.h"
#include "WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace {

class EncoderAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousName = wxTheApp->GetAppName();
        previousDisplayName = wxTheApp->GetAppDisplayName();
    }
    void TearDown() override
    {
        wxTheApp->SetAppName(previousName);
        wxTheApp->SetAppDisplayName(previousDisplayName);
    }

    wxString previousName;
    wxString previousDisplayName;
};

TEST_F(EncoderAppTest, ToolkitBoxesCallTheProgramTolvEncoder)
{
    nameApplication(*wxTheApp);
    EXPECT_EQ(wxTheApp->GetAppName(), "TolvEncoder");

    // An error that reaches the toolkit's own log shows in a box whose
    // caption carries the program's name.
    wxLogGui boxes;
    wxLog *previous = wxLog::SetActiveTarget(&boxes);
    wxString caption;
    {
        AnsweringModalHook answer(wxID_OK);
        answer.onEnter = [&caption](wxDialog *dialog) {
            if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
                caption = box->GetCaption();
        };
        wxLogError("something failed");
        wxLog::FlushActive();
        EXPECT_EQ(answer.shown, 1);
    }
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(caption, "Tolv Encoder Error");
}

}  // namespace

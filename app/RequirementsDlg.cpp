/*
 * Shows a column of centred texts, two links, an OK button and a check box. OK ends the modal
 * loop, and the check box writes the inverse of its state into the showRequire preference. The
 * preference is written only when the box is clicked, so dismissing the dialog without touching
 * the box leaves the stored value as it was. The focus goes to OK when the dialog initialises, so
 * pressing Enter closes it.
 */
#include "app/RequirementsDlg.h"

#include "app/AppPrefs.h"
#include "app/DialogScaffold.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

const char *const RequirementsDlg::kCodecPackAddress = "https://www.fenwright-software.example/requirements/codec-pack";
const char *const RequirementsDlg::kQuickTimeAddress = "https://www.fenwright-software.example/requirements/quicktime";

wxIMPLEMENT_DYNAMIC_CLASS(RequirementsDlg, wxDialog);

wxBEGIN_EVENT_TABLE(RequirementsDlg, wxDialog)
    EVT_INIT_DIALOG(RequirementsDlg::onInitDialog)
    EVT_BUTTON(ID_OK, RequirementsDlg::onOkClick)
    EVT_CHECKBOX(ID_DONT_SHOW, RequirementsDlg::onDontShowClick)
wxEND_EVENT_TABLE()

RequirementsDlg::RequirementsDlg(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos,
                                 const wxSize &size, long style)
{
    create(parent, id, caption, pos, size, style);
}

bool RequirementsDlg::create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos,
                             const wxSize &size, long style)
{
    return createDialog(*this, parent, id, caption, pos, size, style, [this] { createControls(); });
}

void RequirementsDlg::createControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // Every row gets no stretch, a 5-pixel border on all sides and is centred horizontally, so the
    // dialog is as wide as its widest text.
    const auto add = [sizer](wxWindow *window) { sizer->Add(window, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5); };
    const auto text = [this](const wxString &label) { return makeCentredText(this, label); };

    // The explicit line breaks in each text set the line lengths, because makeCentredText is given
    // no wrap width here.
    add(text(_("Tolv Encoder relies on DirectShow or QuickTime to import\nmovies for "
               "transcoding to the Tolv format.")));
    add(text(_("For DirectShow import, you'll require a comprehensive set of\nfilters "
               "installed as the framework doesn't support many formats\nas-is. We "
               "recommend the basic 'K-Lite Codec Pack'. The latest\nversion can be "
               "downloaded via the URL provided below:")));
    // Each address serves as both the link's target and its shown text.
    add(makeLink(this, ID_CODEC_PACK_LINK, kCodecPackAddress, kCodecPackAddress));
    add(text(_("For QuickTime import, you'll first need to install it. This can\nbe "
               "achieved by downloading the QuickTime redistributable\nfrom Apple. The "
               "latest version can be downloaded via the\nURL provided below:")));
    add(makeLink(this, ID_QUICKTIME_LINK, kQuickTimeAddress, kQuickTimeAddress));

    // This is the button onInitDialog focuses.
    add(makeDefaultButton(this, ID_OK, _("OK")));

    auto *dontShow =
        new wxCheckBox(this, ID_DONT_SHOW, _("Don't show this again"), wxDefaultPosition, wxDefaultSize, 0);
    // Starts unchecked whatever the stored preference holds, and nothing reads the preference back
    // into the box.
    dontShow->SetValue(false);
    add(dontShow);
}

bool RequirementsDlg::showToolTips()
{
    return true;
}

wxBitmap RequirementsDlg::getBitmapResource(const wxString &)
{
    return wxNullBitmap;
}

wxIcon RequirementsDlg::getIconResource(const wxString &)
{
    return wxNullIcon;
}

void RequirementsDlg::onInitDialog(wxInitDialogEvent &event)
{
    // Done at init time rather than in createControls, when the button exists and the dialog is
    // about to show.
    focusDefaultButton(*this, ID_OK);
    event.Skip();
}

void RequirementsDlg::onOkClick(wxCommandEvent &event)
{
    endModalWithOk(*this, event);
}

void RequirementsDlg::onDontShowClick(wxCommandEvent &event)
{
    // Checked means "don't show", so the stored flag is the negation. Ticking stores showRequire
    // as false, and unticking stores it as true again.
    getAppPrefs().showRequire = !event.IsChecked();
    event.Skip();
}

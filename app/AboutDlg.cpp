/*
 * Builds the modal About dialog: a fixed-size picture on the left and, on the right, a column of
 * centred texts, a link and an OK button. The credit texts list libraries with versions taken from
 * their headers at compile time or from build macros, which the check below requires. The picture
 * comes from XPM data compiled in, looked up by resource name.
 */
#include "app/AboutDlg.h"

#include "app/DialogScaffold.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/version.h>

#include <json/version.h>

extern "C" {
#include <libavcodec/version.h>
}

#include "res/Tolv_Installer_Left.xpm"

// libvpx, libvorbis and libogg carry no version macros of their own; the
// build passes the versions it found.
#if !defined(TOLV_LIBVPX_VERSION) || !defined(TOLV_LIBVORBIS_VERSION) || !defined(TOLV_LIBOGG_VERSION)
#error "the build must define TOLV_LIBVPX_VERSION, TOLV_LIBVORBIS_VERSION and TOLV_LIBOGG_VERSION"
#endif

// Serves only as the key that getBitmapResource compares against; a match returns the bitmap built
// from the included XPM data.
const char *const AboutDlg::kPictureResource = "../res/Tolv_Installer_Left.bmp";
const char *const AboutDlg::kMakerHost = "www.fenwright-software.example";
const char *const AboutDlg::kMakerWebAddress = "https://www.fenwright-software.example";

namespace {

const char *const kVersionLine = "Tolv Encoder 1.0.4";
const char *const kCopyrightLine = "Copyright (C) Fenwright Software";
// Passed as the wxStaticBitmap's size.
const int kPictureWidth = 164;
const int kPictureHeight = 314;

// One line of a credit text. The name is a wxString because several are built by concatenation or
// formatting.
struct Credit {
    wxString nameAndVersion;
    const char *webAddress;
};

// Gives the heading followed by one "name - address" line per credit, each after a newline, so
// there is no trailing newline: heading "H" with credits A and B gives "H\nA - a\nB - b".
wxString creditText(const char *heading, std::initializer_list<Credit> credits)
{
    wxString text = heading;
    for (const Credit &credit : credits)
        text << "\n" << credit.nameAndVersion << " - " << credit.webAddress;
    return text;
}

void addToTextColumn(wxSizer *column, wxWindow *window)
{
    // No stretch (proportion 0), centred, with a 5-pixel border on every side.
    column->Add(window, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(AboutDlg, wxDialog);

wxBEGIN_EVENT_TABLE(AboutDlg, wxDialog)
    EVT_INIT_DIALOG(AboutDlg::onInitDialog)
    EVT_BUTTON(ID_OK, AboutDlg::onOkClick)
wxEND_EVENT_TABLE()

AboutDlg::AboutDlg(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                   long style)
{
    create(parent, id, caption, pos, size, style);
}

bool AboutDlg::create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                      long style)
{
    // Returns createDialog's result; the callback adds the controls and ties Escape to ID_OK.
    return createDialog(*this, parent, id, caption, pos, size, style, [this] {
        createControls();
        pressOnEscape(this, ID_OK);
    });
}

wxString AboutDlg::programCredits()
{
    // The libavcodec entry joins its major, minor and micro numbers with dots.
    return creditText(
        "Tolv Encoder is based in part on the following:",
        {
            {wxString("json-cpp ") + JSONCPP_VERSION_STRING, "https://github.com/open-source-parsers/jsoncpp"},
            {wxString::Format("libavcodec %d.%d.%d", LIBAVCODEC_VERSION_MAJOR, LIBAVCODEC_VERSION_MINOR,
                              LIBAVCODEC_VERSION_MICRO),
             "https://ffmpeg.org"},
            {wxString("wxWidgets ") + wxVERSION_NUM_DOT_STRING, "https://www.wxwidgets.org"},
            {"Fenwright Toolbar Icons 1.0", "https://www.fenwright-software.example/icons"},
        });
}

wxString AboutDlg::codecCredits()
{
    // These versions come from the build macros whose presence the #error check above enforces.
    return creditText("Tolv Compressor is based in part on the following:",
                      {
                          {wxString("libogg ") + TOLV_LIBOGG_VERSION, "https://xiph.org/ogg/"},
                          {wxString("libvorbis ") + TOLV_LIBVORBIS_VERSION, "https://xiph.org/vorbis/"},
                          {wxString("libvpx ") + TOLV_LIBVPX_VERSION, "https://www.webmproject.org"},
                      });
}

void AboutDlg::createControls()
{
    auto *dialogSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(dialogSizer);

    auto *row = new wxBoxSizer(wxHORIZONTAL);
    dialogSizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 0);

    auto *picture = new wxStaticBitmap(this, wxID_STATIC, getBitmapResource(kPictureResource), wxDefaultPosition,
                                       wxSize(kPictureWidth, kPictureHeight), wxBORDER_NONE);
    row->Add(picture, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);

    auto *textColumn = new wxBoxSizer(wxVERTICAL);
    row->Add(textColumn, 0, wxEXPAND | wxALL, 5);

    addToTextColumn(textColumn,
                    makeCentredText(this, wxGetTranslation(wxString(kVersionLine) + "\n" + kCopyrightLine)));
    addToTextColumn(textColumn, makeLink(this, ID_WEB_LINK, kMakerHost, kMakerWebAddress));
    // Each credit text is translated whole, and since it contains version numbers, its lookup key
    // changes whenever a library version does.
    addToTextColumn(textColumn, makeCentredText(this, wxGetTranslation(programCredits())));
    addToTextColumn(textColumn, makeCentredText(this, wxGetTranslation(codecCredits())));
    // Takes any extra height, so the button stays at the bottom.
    textColumn->Add(5, 5, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Added after the stretching spacer, so the button sits at the bottom of the column.
    addToTextColumn(textColumn, makeDefaultButton(this, ID_OK, _("OK")));
}

bool AboutDlg::showToolTips()
{
    return true;
}

wxBitmap AboutDlg::getBitmapResource(const wxString &name)
{
    // Only kPictureResource yields a bitmap; any other name gives wxNullBitmap.
    if (name == kPictureResource)
        return wxBitmap(Tolv_Installer_Left_xpm);
    return wxNullBitmap;
}

wxIcon AboutDlg::getIconResource(const wxString &)
{
    return wxNullIcon;
}

void AboutDlg::onInitDialog(wxInitDialogEvent &event)
{
    focusDefaultButton(*this, ID_OK);
    // Skip lets wxWidgets' own init-dialog handling run after the focus is set.
    event.Skip();
}

void AboutDlg::onOkClick(wxCommandEvent &event)
{
    endModalWithOk(*this, event);
}

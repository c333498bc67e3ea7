// The modal About box: a picture on the left, the version, the maker's web
// site and the credits of the libraries the program is built on.
#pragma once

#include <wx/dialog.h>

class AboutDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(AboutDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_WEB_LINK = 10001,
        ID_OK = 10003,
    };

    static const char *const kPictureResource;
    static const char *const kMakerHost;
    static const char *const kMakerWebAddress;

    AboutDlg() = default;
    AboutDlg(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
             long style);
    ~AboutDlg() override = default;

    bool create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                long style);
    void createControls();

    static bool showToolTips();
    wxBitmap getBitmapResource(const wxString &name);
    wxIcon getIconResource(const wxString &name);

    void onInitDialog(wxInitDialogEvent &event);
    void onOkClick(wxCommandEvent &event);

    // The two credit texts, with the versions the program was built against.
    static wxString programCredits();
    static wxString codecCredits();
};

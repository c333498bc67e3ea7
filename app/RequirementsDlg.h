// A modal dialog that names the frameworks the import of movies relies on and
// where to get them, with a "Don't show this again" box tied to the
// showRequire preference.
#pragma once

#include <wx/dialog.h>

class RequirementsDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(RequirementsDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_CODEC_PACK_LINK = 10001,
        ID_QUICKTIME_LINK = 10002,
        ID_OK = 10003,
        ID_DONT_SHOW = 10004,
    };

    static const char *const kCodecPackAddress;
    static const char *const kQuickTimeAddress;

    RequirementsDlg() = default;
    RequirementsDlg(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                    long style);
    ~RequirementsDlg() override = default;

    bool create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                long style);
    void createControls();

    static bool showToolTips();
    wxBitmap getBitmapResource(const wxString &name);
    wxIcon getIconResource(const wxString &name);

    void onInitDialog(wxInitDialogEvent &event);
    void onOkClick(wxCommandEvent &event);
    void onDontShowClick(wxCommandEvent &event);
};

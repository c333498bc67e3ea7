// The modal Preferences dialog: one check box per preference. A click takes
// effect at once; there is no Cancel.
#pragma once

#include <wx/dialog.h>

class PrefsDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(PrefsDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_CLEAR_LOG = 10001,
        ID_SHOW_REQUIRE = 10002,
    };

    PrefsDlg() = default;
    PrefsDlg(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
             long style);
    ~PrefsDlg() override = default;

    bool create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                long style);
    void createControls();

    static bool showToolTips();
    wxBitmap getBitmapResource(const wxString &name);
    wxIcon getIconResource(const wxString &name);

    void onInitDialog(wxInitDialogEvent &event);
    void onClearLogClick(wxCommandEvent &event);
    void onShowRequireClick(wxCommandEvent &event);
};

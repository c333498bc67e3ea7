/*
 * Builds a dialog of two preference check boxes and writes each click straight into the
 * application's preferences, so closing the dialog never undoes a change. Both boxes start
 * unchecked in createControls. onInitDialog, which runs after the controls exist, then gives them
 * the state they show: the clear-log box takes the stored value, and the start-up box is shown
 * unchecked and disabled.
 */
#include "app/PrefsDlg.h"

#include "app/AppPrefs.h"
#include "app/DialogScaffold.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(PrefsDlg, wxDialog);

wxBEGIN_EVENT_TABLE(PrefsDlg, wxDialog)
    EVT_INIT_DIALOG(PrefsDlg::onInitDialog)
    EVT_CHECKBOX(ID_CLEAR_LOG, PrefsDlg::onClearLogClick)
    EVT_CHECKBOX(ID_SHOW_REQUIRE, PrefsDlg::onShowRequireClick)
wxEND_EVENT_TABLE()

PrefsDlg::PrefsDlg(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                   long style)
{
    create(parent, id, caption, pos, size, style);
}

bool PrefsDlg::create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                      long style)
{
    // The lambda adds this dialog's controls inside createDialog, and create returns whatever
    // createDialog returns.
    return createDialog(*this, parent, id, caption, pos, size, style, [this] {
        createControls();
        closeOnEscape(this);
    });
}

void PrefsDlg::createControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto *clearLog =
        new wxCheckBox(this, ID_CLEAR_LOG, _("Clear log for each encode session"), wxDefaultPosition, wxDefaultSize, 0);
    // This is only a placeholder state; onInitDialog overwrites it before the dialog is seen.
    clearLog->SetValue(false);
    sizer->Add(clearLog, 0, wxALL, 5);

    auto *showRequire = new wxCheckBox(this, ID_SHOW_REQUIRE, _("Show requirements dialog on startup"),
                                       wxDefaultPosition, wxDefaultSize, 0);
    showRequire->SetValue(false);
    sizer->Add(showRequire, 0, wxALL, 5);
}

bool PrefsDlg::showToolTips()
{
    return true;
}

wxBitmap PrefsDlg::getBitmapResource(const wxString &)
{
    return wxNullBitmap;
}

wxIcon PrefsDlg::getIconResource(const wxString &)
{
    return wxNullIcon;
}

void PrefsDlg::onInitDialog(wxInitDialogEvent &event)
{
    // FindWindow searches the dialog's children by id. The cast relies on the box made in
    // createControls having this id.
    dynamic_cast<wxCheckBox *>(FindWindow(ID_CLEAR_LOG))->SetValue(getAppPrefs().clearLog);

    // Nothing shows the requirements dialog, so its start-up switch is shown
    // locked; the stored value is carried from run to run unchanged.
    auto *showRequire = dynamic_cast<wxCheckBox *>(FindWindow(ID_SHOW_REQUIRE));
    showRequire->SetValue(false);
    showRequire->Disable();
    // Skip lets the toolkit's own handling of the init event run as well.
    event.Skip();
}

void PrefsDlg::onClearLogClick(wxCommandEvent &event)
{
    // Takes effect at once. No Cancel path keeps the old value.
    getAppPrefs().clearLog = event.IsChecked();
    event.Skip();
}

void PrefsDlg::onShowRequireClick(wxCommandEvent &event)
{
    getAppPrefs().showRequire = event.IsChecked();
    event.Skip();
}

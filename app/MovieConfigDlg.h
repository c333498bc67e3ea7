// The modal dialog in which the user edits the output options of one movie
// of the batch. Only Apply writes the options; any other way of closing it
// leaves them untouched.
#pragma once

#include "engine/JobRecords.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxUpdateUIEvent;

// Quality modes of the video Quality choice: 0 "Fast", 1 "Balanced", 2 "Best".
wxString qualityToText(int mode);
int textToQuality(const wxString &text);

// Scaling algorithms of the Algorithm choice, by their libswscale flag value.
wxString rescaleAlgorithmToText(int value);
int textToRescaleAlgorithm(const wxString &text);

// The labels of the option rows among the window's descendants: the static
// texts without an id of their own. The dialog makes them all as wide as the
// widest needs.
std::vector<wxStaticText *> rowLabels(wxWindow *window);

class MovieConfigDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(MovieConfigDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_AUDIO_PAGE = 10001,
        ID_VIDEO_PAGE = 10002,
        ID_APPLY = 10003,
        ID_NOTEBOOK = 10004,
        ID_AUDIO_METHOD = 10005,
        ID_VIDEO_METHOD = 10006,
        ID_RESCALE_WIDTH = 10007,
        ID_CHANNELS = 10009,
        ID_SAMPLE_RATE = 10010,
        ID_AUDIO_QUALITY = 10011,
        ID_RESCALE = 10012,
        ID_RESCALE_ALGORITHM = 10013,
        ID_RESCALE_HEIGHT = 10014,
        ID_VIDEO_QUALITY = 10016,
        ID_BITRATE = 10017,
    };

    // The toolkit's creation by name; such a dialog has no options to edit
    // and is not to be shown.
    MovieConfigDlg() = default;
    MovieConfigDlg(std::shared_ptr<encodeOptions> options, wxWindow *parent, wxWindowID id, const wxString &caption,
                   const wxPoint &pos, const wxSize &size, long style);
    ~MovieConfigDlg() override = default;

    bool create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos, const wxSize &size,
                long style);
    void createControls();

    static bool showToolTips();
    wxBitmap getBitmapResource(const wxString &name);
    wxIcon getIconResource(const wxString &name);

    void onInitDialog(wxInitDialogEvent &event);
    void onUpdateRescaleControl(wxUpdateUIEvent &event);
    void onApplyClick(wxCommandEvent &event);

private:
    std::shared_ptr<encodeOptions> options;

    // Looked up by id rather than kept, so the dialog holds no state of
    // its own beside the options record.
    template <class Control>
    Control *control(int id) const;
};

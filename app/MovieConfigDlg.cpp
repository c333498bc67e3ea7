/*
 * Edits a shared encodeOptions object through a two-page notebook dialog. createControls builds
 * the Audio and Video pages as rows of a label and a control. onInitDialog copies the options into
 * the controls, mapping numbers to item texts, and the Apply handler maps the controls back,
 * writes them into the same object and ends the dialog. While the Rescale box is unticked,
 * update-UI events keep its algorithm, width and height controls disabled. The row labels are
 * found again by their wxID_STATIC id, so they can be widened together.
 */
#include "app/MovieConfigDlg.h"

#include "app/DialogScaffold.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Pairs a video quality mode number with the item text that shows it.
struct QualityMode {
    int mode;
    const char *text;
};

const QualityMode kQualityModes[] = {
    {0, "Fast"},
    {1, "Balanced"},
    {2, "Best"},
};
// This mode is used for any unknown number or text; in the table it is "Balanced".
const int kFallbackQualityMode = 1;

struct RescaleAlgorithm {
    int value;  // the libswscale flag
    const char *text;
};

// In the order of the Algorithm choice's items.
const RescaleAlgorithm kRescaleAlgorithms[] = {
    {1, "Fast Bilinear"}, {2, "Bilinear"}, {4, "Bicubic"}, {8, "X"},         {16, "Point"},    {32, "Area"},
    {64, "Bicublin"},     {128, "Gauss"},  {256, "Sinc"},  {512, "Lanczos"}, {1024, "Spline"},
};
// This value is used for any unknown text; it is the first entry, "Fast Bilinear".
const int kFallbackRescaleAlgorithm = 1;

// The audio slider runs from 0 to 11, which stands for qualities −0.1 to 1.0 in steps of 0.1.
const int kAudioQualityMaxPosition = 11;
// Every row label starts at this width in pixels; widenLabelsToFit may raise it.
const int kLabelWidth = 110;

// Base-10 parse that keeps whatever leading number there is; an empty or
// non-numeric text gives 0.
int parseLeadingInt(const wxString &text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // strtol stops at the first non-digit, so "44100 Hz" gives 44100. On overflow it returns
    // LONG_MAX or LONG_MIN, which the clamps below map to the int range wherever long is wider
    // than int.
    const long value = std::strtol(utf8.data(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The slider position that shows an audio quality: (quality + 0.1) x 10 in
// single precision, truncated. A value from a batch-list file may lie far
// outside the slider's range (or be no number at all); the slider would pin
// it to its ends anyway, and pinning before the conversion keeps it defined.
int audioQualityToPosition(float quality)
{
    // Quality 0.5 gives 6.0 and so position 6, which positionToAudioQuality maps back to about
    // 0.5. The +0.1 here undoes the −0.1 there.
    const float position = (quality + 0.1f) * 10.0f;
    // The test is written as a negated >= so that NaN, for which every comparison is false, also
    // lands on 0.
    if (!(position >= 0.0f))
        return 0;
    if (position >= static_cast<float>(kAudioQualityMaxPosition))
        return kAudioQualityMaxPosition;
    return static_cast<int>(position);
}

float positionToAudioQuality(int position)
{
    // Position 0 gives −0.1 and position 11 gives 1.0.
    return static_cast<float>(position) / 10.0f - 0.1f;
}

void selectOrFirst(wxChoice *choice, const wxString &text)
{
    // A value with no matching item, such as 6 channels, selects the first item instead.
    const int found = choice->FindString(text);
    choice->SetSelection(found == wxNOT_FOUND ? 0 : found);
}

wxBoxSizer *addRow(wxSizer *container)
{
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    container->Add(row, 0, wxALL, 2);
    return row;
}

void addToRow(wxSizer *row, wxWindow *window)
{
    // Each control and label gets a 5-pixel border inside its row, and each row gets 2 pixels
    // inside its container.
    row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void addLabel(wxSizer *row, wxWindow *parent, const wxString &label)
{
    // The label gets the wxID_STATIC id because rowLabels collects labels by that id.
    addToRow(row,
             new wxStaticText(parent, wxID_STATIC, label, wxDefaultPosition, wxSize(kLabelWidth, -1), wxALIGN_RIGHT));
}

// The labels line up at 110 pixels, a width chosen for a smaller font than
// GTK's default: when a label needs more, every label of the dialog gets
// that width, so none is cut off and they still line up.
void widenLabelsToFit(wxWindow *dialog)
{
    // The search is recursive, so labels inside the Re-scale group are found as well.
    const std::vector<wxStaticText *> labels = rowLabels(dialog);
    int width = kLabelWidth;
    for (wxStaticText *label : labels)
        width = std::max(width, label->GetTextExtent(label->GetLabel()).GetWidth());
    // When no label needs more than 110 pixels, the labels are left as they are.
    if (width == kLabelWidth)
        return;
    for (wxStaticText *label : labels)
        label->SetMinSize(wxSize(width, -1));
}

// A row of a page or of the Re-scale group: its label, then the control that
// makeControl makes, with its tooltip. The control is made after its label,
// so that the order of the children (and of the Tab key) follows the rows.
template <class MakeControl>
void addLabelledRow(wxSizer *container, wxWindow *parent, const wxString &label, const wxString &tooltip,
                    MakeControl makeControl)
{
    wxBoxSizer *row = addRow(container);
    addLabel(row, parent, label);
    wxControl *control = makeControl();
    control->SetToolTip(tooltip);
    addToRow(row, control);
}

void addChoiceRow(wxSizer *container, wxWindow *parent, const wxString &label, int id, const wxArrayString &items,
                  int selected, const wxString &tooltip)
{
    addLabelledRow(container, parent, label, tooltip, [&] {
        auto *choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, items, 0);
        // selected is an index into items, not an item text.
        choice->SetSelection(selected);
        return choice;
    });
}

// A spin control from lowest to highest that starts at lowest.
void addSpinRow(wxSizer *container, wxWindow *parent, const wxString &label, int id, int lowest, int highest,
                const wxString &tooltip)
{
    addLabelledRow(container, parent, label, tooltip, [&] {
        // The initial text is the formatted lowest value, so the text and the value agree.
        return new wxSpinCtrl(parent, id, wxString::Format("%d", lowest), wxDefaultPosition, wxDefaultSize,
                              wxSP_ARROW_KEYS, lowest, highest, lowest);
    });
}

wxArrayString translatedItems(std::initializer_list<const char *> texts)
{
    wxArrayString items;
    // Each text is looked up in the translation catalogue; a text with no translation is added as
    // it is.
    for (const char *text : texts)
        items.Add(wxGetTranslation(text));
    return items;
}

// A notebook page with a column sizer of its own, for the notebook to take
// once its controls are made.
wxPanel *makePage(wxNotebook *notebook, int id)
{
    auto *page = new wxPanel(notebook, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    page->SetExtraStyle(0);
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    return page;
}

}  // namespace

std::vector<wxStaticText *> rowLabels(wxWindow *window)
{
    std::vector<wxStaticText *> labels;
    // The walk is depth first: each child is checked and then its own children, so labels come out
    // in the order of the window tree.
    for (wxWindow *child : window->GetChildren()) {
        // Only static texts whose id is wxID_STATIC, the id addLabel gives, are collected.
        if (auto *label = dynamic_cast<wxStaticText *>(child); label && label->GetId() == wxID_STATIC)
            labels.push_back(label);
        const std::vector<wxStaticText *> within = rowLabels(child);
        labels.insert(labels.end(), within.begin(), within.end());
    }
    return labels;
}

wxString qualityToText(int mode)
{
    for (const QualityMode &quality : kQualityModes)
        if (quality.mode == mode)
            return quality.text;
    // An unknown mode falls back to the text of Balanced. The recursion ends at once, because mode
    // 1 is in the table.
    return qualityToText(kFallbackQualityMode);
}

int textToQuality(const wxString &text)
{
    for (const QualityMode &quality : kQualityModes)
        if (text == quality.text)
            return quality.mode;
    return kFallbackQualityMode;
}

wxString rescaleAlgorithmToText(int value)
{
    for (const RescaleAlgorithm &algorithm : kRescaleAlgorithms)
        if (algorithm.value == value)
            return algorithm.text;
    // A flag missing from the table shows as the first entry.
    return kRescaleAlgorithms[0].text;
}

int textToRescaleAlgorithm(const wxString &text)
{
    for (const RescaleAlgorithm &algorithm : kRescaleAlgorithms)
        if (text == algorithm.text)
            return algorithm.value;
    return kFallbackRescaleAlgorithm;
}

wxIMPLEMENT_DYNAMIC_CLASS(MovieConfigDlg, wxDialog);

wxBEGIN_EVENT_TABLE(MovieConfigDlg, wxDialog)
    EVT_INIT_DIALOG(MovieConfigDlg::onInitDialog)
    EVT_UPDATE_UI(ID_RESCALE_ALGORITHM, MovieConfigDlg::onUpdateRescaleControl)
    EVT_UPDATE_UI(ID_RESCALE_WIDTH, MovieConfigDlg::onUpdateRescaleControl)
    EVT_UPDATE_UI(ID_RESCALE_HEIGHT, MovieConfigDlg::onUpdateRescaleControl)
    EVT_BUTTON(ID_APPLY, MovieConfigDlg::onApplyClick)
wxEND_EVENT_TABLE()

MovieConfigDlg::MovieConfigDlg(std::shared_ptr<encodeOptions> options, wxWindow *parent, wxWindowID id,
                               const wxString &caption, const wxPoint &pos, const wxSize &size, long style)
    : options(std::move(options))
{
    // The dialog shares ownership of the options, so they stay alive while it is open. Apply
    // writes into this same object, so any other holder of the pointer sees the new values.
    create(parent, id, caption, pos, size, style);
}

bool MovieConfigDlg::create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &pos,
                            const wxSize &size, long style)
{
    return createDialog(*this, parent, id, caption, pos, size, style, [this] {
        // The controls are made first because widenLabelsToFit and rowLabels can only find labels
        // that already exist.
        createControls();
        widenLabelsToFit(this);
        closeOnEscape(this);
    });
}

void MovieConfigDlg::createControls()
{
    auto *dialogSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(dialogSizer);

    auto *notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0);
    dialogSizer->Add(notebook, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxPanel *audioPage = makePage(notebook, ID_AUDIO_PAGE);
    wxSizer *audioSizer = audioPage->GetSizer();
    addChoiceRow(audioSizer, audioPage, _("Method:"), ID_AUDIO_METHOD, translatedItems({"VBR"}), 0,
                 _("The method to use to compress the audio track."));
    addChoiceRow(audioSizer, audioPage, _("Channels:"), ID_CHANNELS, translatedItems({"1", "2"}), 1,
                 _("How many channels to use in the audio track."));
    addChoiceRow(audioSizer, audioPage, _("Sample Rate:"), ID_SAMPLE_RATE, translatedItems({"22050", "44100", "48000"}),
                 2, _("The sample rate of the audio track."));
    addLabelledRow(audioSizer, audioPage, _("Quality:"),
                   _("The audio quality to use for the audio track. Balanced by default."), [&] {
                       return new wxSlider(audioPage, ID_AUDIO_QUALITY, 6, 0, kAudioQualityMaxPosition,
                                           wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
                   });

    wxPanel *videoPage = makePage(notebook, ID_VIDEO_PAGE);
    wxSizer *videoSizer = videoPage->GetSizer();
    addChoiceRow(videoSizer, videoPage, _("Method:"), ID_VIDEO_METHOD, translatedItems({"1"}), 0,
                 _("The method to use to compress the video track."));
    addSpinRow(videoSizer, videoPage, _("Max bitrate (kbps):"), ID_BITRATE, 1000, 10000,
               _("The bitrate of the video track in kbps."));
    addChoiceRow(videoSizer, videoPage, _("Quality:"), ID_VIDEO_QUALITY, translatedItems({"Balanced"}), 0,
                 _("The quality of the video track. 'Fast' encodes faster but has worse "
                   "quality. 'Best' encodes slower but has the best quality. 'Balanced' is "
                   "a trade-off between the two."));

    auto *rescaleBox = new wxStaticBox(videoPage, wxID_ANY, _("Re-scale"), wxDefaultPosition, wxDefaultSize, 0);
    auto *rescaleSizer = new wxStaticBoxSizer(rescaleBox, wxVERTICAL);
    videoSizer->Add(rescaleSizer, 0, wxALL, 2);

    wxBoxSizer *rescaleRow = addRow(rescaleSizer);
    auto *rescale = new wxCheckBox(rescaleBox, ID_RESCALE, _("Rescale"), wxDefaultPosition, wxDefaultSize, 0);
    // The box is unticked at creation. The three controls it enables stay disabled until
    // onInitDialog sets the option's value and the next update-UI pass runs.
    rescale->SetValue(false);
    rescale->SetToolTip(_("Whether to rescale the incoming frames to a specified size for "
                          "the video track."));
    addToRow(rescaleRow, rescale);

    wxArrayString algorithms;
    // The items are added in table order, so choice index i shows kRescaleAlgorithms[i].
    for (const RescaleAlgorithm &algorithm : kRescaleAlgorithms)
        algorithms.Add(wxGetTranslation(algorithm.text));
    addChoiceRow(rescaleSizer, rescaleBox, _("Algorithm:"), ID_RESCALE_ALGORITHM, algorithms, 0,
                 _("The rescale algorithm to use when rescaling incoming frames."));

    addSpinRow(rescaleSizer, rescaleBox, _("Width:"), ID_RESCALE_WIDTH, 128, 4096,
               _("The width to rescale the incoming frames to."));
    addSpinRow(rescaleSizer, rescaleBox, _("Height:"), ID_RESCALE_HEIGHT, 128, 4096,
               _("The height to scale the incoming frames to."));

    // Pages are handed to the notebook only after their controls are made.
    notebook->AddPage(audioPage, _("Audio"));
    notebook->AddPage(videoPage, _("Video"));

    auto *buttonRow = new wxBoxSizer(wxHORIZONTAL);
    dialogSizer->Add(buttonRow, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 2);
    addToRow(buttonRow, makeDefaultButton(this, ID_APPLY, _("Apply")));
}

bool MovieConfigDlg::showToolTips()
{
    return true;
}

wxBitmap MovieConfigDlg::getBitmapResource(const wxString &)
{
    return wxNullBitmap;
}

wxIcon MovieConfigDlg::getIconResource(const wxString &)
{
    return wxNullIcon;
}

template <class Control>
Control *MovieConfigDlg::control(int id) const
{
    // FindWindow searches the dialog's descendants by id. The dynamic_cast gives null when the
    // window found is not of the requested type.
    return dynamic_cast<Control *>(FindWindow(id));
}

void MovieConfigDlg::onInitDialog(wxInitDialogEvent &event)
{
    // Numbers are formatted as item texts: sample rate 44100 selects "44100", and an unlisted rate
    // selects the first item, "22050".
    selectOrFirst(control<wxChoice>(ID_CHANNELS), wxString::Format("%d", options->channels));
    selectOrFirst(control<wxChoice>(ID_SAMPLE_RATE), wxString::Format("%d", options->sampleRate));
    control<wxSlider>(ID_AUDIO_QUALITY)->SetValue(audioQualityToPosition(options->audioQuality));
    control<wxSpinCtrl>(ID_BITRATE)->SetValue(options->bitrate);
    selectOrFirst(control<wxChoice>(ID_VIDEO_QUALITY), qualityToText(options->quality));
    control<wxCheckBox>(ID_RESCALE)->SetValue(options->rescale);
    // The stored flag is turned into its item text through kRescaleAlgorithms before the item is
    // selected.
    selectOrFirst(control<wxChoice>(ID_RESCALE_ALGORITHM), rescaleAlgorithmToText(options->rescaleAlg));
    control<wxSpinCtrl>(ID_RESCALE_WIDTH)->SetValue(options->rescaleWidth);
    control<wxSpinCtrl>(ID_RESCALE_HEIGHT)->SetValue(options->rescaleHeight);

    focusDefaultButton(*this, ID_APPLY);
    event.Skip();
}

void MovieConfigDlg::onUpdateRescaleControl(wxUpdateUIEvent &event)
{
    // This handler is bound only to the algorithm, width and height controls, so each update-UI
    // pass makes them follow the checkbox.
    event.Enable(control<wxCheckBox>(ID_RESCALE)->GetValue());
}

void MovieConfigDlg::onApplyClick(wxCommandEvent &event)
{
    // The selected item texts are parsed back to numbers, so "2" gives 2 channels.
    options->channels = parseLeadingInt(control<wxChoice>(ID_CHANNELS)->GetStringSelection());
    options->sampleRate = parseLeadingInt(control<wxChoice>(ID_SAMPLE_RATE)->GetStringSelection());
    options->audioQuality = positionToAudioQuality(control<wxSlider>(ID_AUDIO_QUALITY)->GetValue());
    options->bitrate = control<wxSpinCtrl>(ID_BITRATE)->GetValue();
    options->quality = textToQuality(control<wxChoice>(ID_VIDEO_QUALITY)->GetStringSelection());
    options->rescale = control<wxCheckBox>(ID_RESCALE)->GetValue();
    // The selected text is mapped back through kRescaleAlgorithms; a text not in the table gives
    // 1.
    options->rescaleAlg = textToRescaleAlgorithm(control<wxChoice>(ID_RESCALE_ALGORITHM)->GetStringSelection());
    options->rescaleWidth = control<wxSpinCtrl>(ID_RESCALE_WIDTH)->GetValue();
    options->rescaleHeight = control<wxSpinCtrl>(ID_RESCALE_HEIGHT)->GetValue();
    // The dialog ends only after every option has been written.
    endModalWithOk(*this, event);
}

/*
 * Tests the movie settings dialog and the free functions that turn video quality modes and
 * rescale-algorithm flags into choice texts and back. A fixture builds the dialog over a shared
 * encodeOptions copy and finds controls by their ids. It runs the dialog modally while a callback
 * edits controls and presses Apply, and the test then reads the shared options to see what Apply
 * stored. InitDialog is called where a test reads the controls' starting values without running
 * the dialog. Tests that loop over cases destroy each dialog and null the pointer, so the next
 * open starts fresh and TearDown has nothing left to destroy.
 */
#include "app/MovieConfigDlg.h"

#include "support/GtkInput.h"
#include "support/ModalDialogRunner.h"
#include "support/NewJobOptions.h"
#include "support/WxStringPrinter.h"
#include "support/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Pairs an integer mode or flag with its display text, so one table serves both directions of a
// conversion test.
struct ModeText {
    int mode;
    const char *text;
};

TEST(QualityText, ModesToText)
{
    // Modes outside 0..2, here 3 and -1, come back as "Balanced", the same text as mode 1.
    const ModeText cases[] = {{0, "Fast"}, {1, "Balanced"}, {2, "Best"}, {3, "Balanced"}, {-1, "Balanced"}};
    for (const ModeText &c : cases)
        EXPECT_EQ(qualityToText(c.mode), c.text) << c.mode;
}

TEST(QualityText, TextToModes)
{
    // Text matching is exact: a different case, an empty string or a trailing space all fall back
    // to mode 1.
    const ModeText cases[] = {{0, "Fast"}, {1, "Balanced"}, {2, "Best"}, {1, "fast"},
                              {1, "BEST"}, {1, ""},         {1, "Best "}};
    for (const ModeText &c : cases)
        EXPECT_EQ(textToQuality(c.text), c.mode) << c.text;
}

// Each value is a distinct power of two from 1 to 1024. The list order is also the order the
// dialog's algorithm choice must show, as ControlsAsBuilt checks.
const ModeText kAlgorithms[] = {
    {1, "Fast Bilinear"}, {2, "Bilinear"}, {4, "Bicubic"}, {8, "X"},         {16, "Point"},    {32, "Area"},
    {64, "Bicublin"},     {128, "Gauss"},  {256, "Sinc"},  {512, "Lanczos"}, {1024, "Spline"},
};

TEST(RescaleAlgorithmText, EveryFlagAndBack)
{
    for (const ModeText &c : kAlgorithms) {
        EXPECT_EQ(rescaleAlgorithmToText(c.mode), c.text) << c.mode;
        EXPECT_EQ(textToRescaleAlgorithm(c.text), c.mode) << c.text;
    }
}

TEST(RescaleAlgorithmText, UnknownValuesFallBack)
{
    // Anything that is not a single listed flag shows as "Fast Bilinear": 0, the combination 3 = 1
    // | 2, the next bit 2048 and a negative.
    const ModeText toText[] = {
        {0, "Fast Bilinear"}, {3, "Fast Bilinear"}, {2048, "Fast Bilinear"}, {-1, "Fast Bilinear"}};
    for (const ModeText &c : toText)
        EXPECT_EQ(rescaleAlgorithmToText(c.mode), c.text) << c.mode;
    // Unknown texts, including a lowercase name, an empty string, a trailing space and a lowercase
    // "x", all map back to flag 1.
    const ModeText toValue[] = {{1, "lanczos"}, {1, ""}, {1, "Spline "}, {1, "x"}};
    for (const ModeText &c : toValue)
        EXPECT_EQ(textToRescaleAlgorithm(c.text), c.mode) << c.text;
}

// The options of a newly added 1920 x 1080 movie.
encodeOptions newJobOptions()
{
    // Qualified with :: so the call reaches the three-argument helper from the support header
    // rather than this overload, whose name would otherwise hide it.
    return ::newJobOptions("/movies/clip.tvc", 1920, 1080);
}

class MovieConfigDlgTest : public testing::Test {
protected:
    // The dialog gets a fresh shared copy of the values, so after Apply the test sees the dialog's
    // writes through options. The 400 x 300 size asked for here is what SizeComesFromTheControls
    // expects to be replaced.
    void open(const encodeOptions &values)
    {
        options = std::make_shared<encodeOptions>(values);
        dialog = new MovieConfigDlg(options, nullptr, 10000, _("Movie Config"), wxDefaultPosition, wxSize(400, 300),
                                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    }
    // Destroys whatever dialog is still open, then pumps events so pending work from it, including
    // a top-level window's delayed deletion, is handled before the next test.
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        pumpEvents();
    }

    template <class Control>
    Control *control(int id)
    {
        // Looks the control up by id and downcasts it. A missing id or a different type records a
        // non-fatal failure naming the id and returns null.
        auto *window = dynamic_cast<Control *>(dialog->FindWindow(id));
        EXPECT_NE(window, nullptr) << id;
        return window;
    }
    wxChoice *choice(int id) { return control<wxChoice>(id); }
    wxSpinCtrl *spin(int id) { return control<wxSpinCtrl>(id); }

    int pressApply()
    {
        // The button event is sent from inside the modal loop, so the Apply handler runs while the
        // dialog is shown. The return value is the modal result.
        return runModal(*dialog, [this] { sendCommand(control<wxButton>(MovieConfigDlg::ID_APPLY), wxEVT_BUTTON); });
    }

    std::shared_ptr<encodeOptions> options;
    // Null whenever no dialog is open; the loop tests reset it after Destroy so TearDown does not
    // destroy the same window twice.
    MovieConfigDlg *dialog = nullptr;
};

TEST_F(MovieConfigDlgTest, ControlsAsBuilt)
{
    open(newJobOptions());
    auto *notebook = control<wxNotebook>(MovieConfigDlg::ID_NOTEBOOK);
    // A fatal check, because the page-text reads below need both pages to exist.
    ASSERT_EQ(notebook->GetPageCount(), 2u);
    EXPECT_EQ(notebook->GetPageText(0), "Audio");
    EXPECT_EQ(notebook->GetPageText(1), "Video");
    EXPECT_EQ(notebook->GetSelection(), 0);

    wxArrayString expectedAlgorithms;
    // Built from kAlgorithms, so reordering that table changes what the choice must list.
    for (const ModeText &c : kAlgorithms)
        expectedAlgorithms.Add(c.text);
    EXPECT_EQ(choice(MovieConfigDlg::ID_RESCALE_ALGORITHM)->GetStrings(), expectedAlgorithms);
    EXPECT_EQ(choice(MovieConfigDlg::ID_SAMPLE_RATE)->GetCount(), 3u);
    // The video quality choice has a single entry. Together with the Apply tests, where stored
    // modes 0 and 2 both come back as 1, this shows "Balanced" is the only selectable quality.
    EXPECT_EQ(choice(MovieConfigDlg::ID_VIDEO_QUALITY)->GetCount(), 1u);

    auto *slider = control<wxSlider>(MovieConfigDlg::ID_AUDIO_QUALITY);
    EXPECT_EQ(slider->GetMin(), 0);
    // Twelve slider positions, 0 to 11; Apply stores position p as p / 10 - 0.1, so 0 gives -0.1
    // and 11 gives 1.0.
    EXPECT_EQ(slider->GetMax(), 11);
    EXPECT_EQ(spin(MovieConfigDlg::ID_BITRATE)->GetMin(), 1000);
    EXPECT_EQ(spin(MovieConfigDlg::ID_BITRATE)->GetMax(), 10000);
    EXPECT_EQ(spin(MovieConfigDlg::ID_RESCALE_WIDTH)->GetMin(), 128);
    EXPECT_EQ(spin(MovieConfigDlg::ID_RESCALE_HEIGHT)->GetMax(), 4096);

    // The rescale controls belong to the group's box.
    EXPECT_TRUE(dynamic_cast<wxStaticBox *>(spin(MovieConfigDlg::ID_RESCALE_WIDTH)->GetParent()));
    EXPECT_EQ(control<wxButton>(MovieConfigDlg::ID_APPLY)->GetLabel(), "Apply");
    // Apply is the dialog's default item.
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->FindWindow(MovieConfigDlg::ID_APPLY));
    EXPECT_EQ(choice(MovieConfigDlg::ID_VIDEO_QUALITY)->GetToolTipText(),
              "The quality of the video track. 'Fast' encodes faster but has worse quality. "
              "'Best' encodes slower but has the best quality. 'Balanced' is a trade-off "
              "between the two.");
}

TEST_F(MovieConfigDlgTest, SizeComesFromTheControls)
{
    open(newJobOptions());
    // The requested 400 x 300 is replaced by the size the sizers compute. That size is also the
    // minimum, so the dialog cannot be made smaller than its controls.
    EXPECT_NE(dialog->GetSize(), wxSize(400, 300));
    EXPECT_EQ(dialog->GetSize(), dialog->GetMinSize());
}

// GTK's default font is wider than the one the 110-pixel labels were made
// for: "Max bitrate (kbps):" would be cut off at that width.
TEST_F(MovieConfigDlgTest, LabelsAreWideEnoughForTheirTextsAndLineUp)
{
    open(newJobOptions());
    const std::vector<wxStaticText *> labels = rowLabels(dialog);
    ASSERT_GE(labels.size(), 5u);
    // The first label's minimum width is the reference: every label must match it so the columns
    // line up, and each must be at least as wide as its own text in the current font.
    const int width = labels.front()->GetMinSize().GetWidth();
    EXPECT_GE(width, 110);
    for (wxStaticText *label : labels) {
        EXPECT_EQ(label->GetMinSize().GetWidth(), width) << label->GetLabel();
        EXPECT_GE(width, label->GetTextExtent(label->GetLabel()).GetWidth()) << label->GetLabel();
    }
}

TEST_F(MovieConfigDlgTest, InitCopiesTheOptionsIntoTheControls)
{
    open(newJobOptions());
    // Sends the init event, which fills the controls from the shared options.
    dialog->InitDialog();

    EXPECT_EQ(choice(MovieConfigDlg::ID_AUDIO_METHOD)->GetStringSelection(), "VBR");
    EXPECT_EQ(choice(MovieConfigDlg::ID_CHANNELS)->GetStringSelection(), "2");
    EXPECT_EQ(choice(MovieConfigDlg::ID_SAMPLE_RATE)->GetStringSelection(), "48000");
    EXPECT_EQ(control<wxSlider>(MovieConfigDlg::ID_AUDIO_QUALITY)->GetValue(), 6);
    EXPECT_EQ(choice(MovieConfigDlg::ID_VIDEO_METHOD)->GetStringSelection(), "1");
    EXPECT_EQ(spin(MovieConfigDlg::ID_BITRATE)->GetValue(), 5000);
    EXPECT_EQ(choice(MovieConfigDlg::ID_VIDEO_QUALITY)->GetStringSelection(), "Balanced");
    EXPECT_FALSE(control<wxCheckBox>(MovieConfigDlg::ID_RESCALE)->GetValue());
    EXPECT_EQ(choice(MovieConfigDlg::ID_RESCALE_ALGORITHM)->GetStringSelection(), "Fast Bilinear");
    EXPECT_EQ(spin(MovieConfigDlg::ID_RESCALE_WIDTH)->GetValue(), 1920);
    EXPECT_EQ(spin(MovieConfigDlg::ID_RESCALE_HEIGHT)->GetValue(), 1080);
}

TEST_F(MovieConfigDlgTest, ApplyAtOnceChangesOnlyTheQualityMode)
{
    open(newJobOptions());
    EXPECT_EQ(pressApply(), wxID_OK);

    encodeOptions expected = newJobOptions();
    // Apply with no edits still writes quality 1 over the new job's 0, because the single quality
    // entry can only give 1. Every other field must come back unchanged.
    expected.quality = 1;
    EXPECT_EQ(options->path, expected.path);
    EXPECT_EQ(options->channels, expected.channels);
    EXPECT_EQ(options->sampleRate, expected.sampleRate);
    EXPECT_EQ(options->audioQuality, expected.audioQuality);
    EXPECT_EQ(options->bitrate, expected.bitrate);
    EXPECT_EQ(options->quality, expected.quality);
    EXPECT_EQ(options->rescale, expected.rescale);
    EXPECT_EQ(options->rescaleAlg, expected.rescaleAlg);
    EXPECT_EQ(options->rescaleWidth, expected.rescaleWidth);
    EXPECT_EQ(options->rescaleHeight, expected.rescaleHeight);
}

TEST_F(MovieConfigDlgTest, ApplyWritesEveryEditedFieldButThePath)
{
    open(newJobOptions());
    // The edits are made inside the modal loop, so the dialog is shown and its handlers run as
    // they would for a user.
    const int result = runModal(*dialog, [this] {
        choice(MovieConfigDlg::ID_CHANNELS)->SetStringSelection("1");
        choice(MovieConfigDlg::ID_SAMPLE_RATE)->SetStringSelection("44100");
        control<wxSlider>(MovieConfigDlg::ID_AUDIO_QUALITY)->SetValue(11);
        spin(MovieConfigDlg::ID_BITRATE)->SetValue(7000);
        control<wxCheckBox>(MovieConfigDlg::ID_RESCALE)->SetValue(true);
        choice(MovieConfigDlg::ID_RESCALE_ALGORITHM)->SetStringSelection("Lanczos");
        spin(MovieConfigDlg::ID_RESCALE_WIDTH)->SetValue(640);
        spin(MovieConfigDlg::ID_RESCALE_HEIGHT)->SetValue(360);
        sendCommand(control<wxButton>(MovieConfigDlg::ID_APPLY), wxEVT_BUTTON);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(options->path, "/movies/clip.tvc");
    EXPECT_EQ(options->channels, 1);
    EXPECT_EQ(options->sampleRate, 44100);
    // Slider position 11 is stored as 11 / 10 - 0.1 = 1.0.
    EXPECT_EQ(options->audioQuality, 1.0f);
    EXPECT_EQ(options->bitrate, 7000);
    // Not edited, yet stored as 1 for the same reason as in ApplyAtOnceChangesOnlyTheQualityMode.
    EXPECT_EQ(options->quality, 1);
    EXPECT_TRUE(options->rescale);
    // Lanczos is flag 512 in kAlgorithms.
    EXPECT_EQ(options->rescaleAlg, 512);
    EXPECT_EQ(options->rescaleWidth, 640);
    EXPECT_EQ(options->rescaleHeight, 360);
}

// Values that no control can show, as a batch-list file may hold them:
// what the dialog shows, and what Apply then stores.
struct OddValue {
    // Names the case for SCOPED_TRACE; set changes a fresh copy of the options before the dialog
    // opens, and check tests what Apply stored.
    const char *what;
    void (*set)(encodeOptions &);
    void (*check)(const encodeOptions &);
};

TEST_F(MovieConfigDlgTest, ValuesNoControlHoldsAreStoredAsShown)
{
    // Each value is replaced by what the controls can show. 6 channels becomes 1, 32000 Hz becomes
    // 22050, algorithm 3 becomes flag 1 and quality 2 becomes 1. Bitrate, width and height are
    // clamped to the spin ranges 1000..10000 and 128..4096. Audio quality 0.25 lands on slider
    // position 3 and is stored as 3 / 10 - 0.1 = 0.2. 1e30 reaches position 11, stored as 1.0, and
    // NaN lands on position 0, stored as -0.1.
    const OddValue cases[] = {
        {"6 channels", [](encodeOptions &o) { o.channels = 6; },
         [](const encodeOptions &o) { EXPECT_EQ(o.channels, 1); }},
        {"32000 Hz", [](encodeOptions &o) { o.sampleRate = 32000; },
         [](const encodeOptions &o) { EXPECT_EQ(o.sampleRate, 22050); }},
        {"algorithm 3", [](encodeOptions &o) { o.rescaleAlg = 3; },
         [](const encodeOptions &o) { EXPECT_EQ(o.rescaleAlg, 1); }},
        {"quality Best", [](encodeOptions &o) { o.quality = 2; },
         [](const encodeOptions &o) { EXPECT_EQ(o.quality, 1); }},
        {"bitrate 20000", [](encodeOptions &o) { o.bitrate = 20000; },
         [](const encodeOptions &o) { EXPECT_EQ(o.bitrate, 10000); }},
        {"bitrate 10", [](encodeOptions &o) { o.bitrate = 10; },
         [](const encodeOptions &o) { EXPECT_EQ(o.bitrate, 1000); }},
        {"width 64", [](encodeOptions &o) { o.rescaleWidth = 64; },
         [](const encodeOptions &o) { EXPECT_EQ(o.rescaleWidth, 128); }},
        {"height 5000", [](encodeOptions &o) { o.rescaleHeight = 5000; },
         [](const encodeOptions &o) { EXPECT_EQ(o.rescaleHeight, 4096); }},
        {"audio quality 0.25", [](encodeOptions &o) { o.audioQuality = 0.25f; },
         [](const encodeOptions &o) { EXPECT_EQ(o.audioQuality, 3 / 10.0f - 0.1f); }},
        {"audio quality -0.1", [](encodeOptions &o) { o.audioQuality = -0.1f; },
         [](const encodeOptions &o) { EXPECT_EQ(o.audioQuality, -0.1f); }},
        {"audio quality 0", [](encodeOptions &o) { o.audioQuality = 0.0f; },
         [](const encodeOptions &o) { EXPECT_EQ(o.audioQuality, 0.0f); }},
        {"audio quality 1e30", [](encodeOptions &o) { o.audioQuality = 1e30f; },
         [](const encodeOptions &o) { EXPECT_EQ(o.audioQuality, 1.0f); }},
        {"audio quality NaN", [](encodeOptions &o) { o.audioQuality = std::numeric_limits<float>::quiet_NaN(); },
         [](const encodeOptions &o) { EXPECT_EQ(o.audioQuality, -0.1f); }},
    };
    for (const OddValue &c : cases) {
        SCOPED_TRACE(c.what);
        encodeOptions values = newJobOptions();
        c.set(values);
        // Each case gets its own dialog, destroyed and nulled at the end of the iteration.
        open(values);
        EXPECT_EQ(pressApply(), wxID_OK);
        c.check(*options);
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(MovieConfigDlgTest, SliderPositionsOfStoredAudioQualities)
{
    struct Case {
        float quality;
        int position;
    };
    // Stored qualities from the Apply rule p / 10 - 0.1 map back to their position p. 0.25 lies
    // between positions 3 and 4 and shows as 3.
    const Case cases[] = {{0.5f, 6}, {0.25f, 3}, {-0.1f, 0}, {1.0f, 11}, {0.0f, 1}};
    for (const Case &c : cases) {
        encodeOptions values = newJobOptions();
        values.audioQuality = c.quality;
        open(values);
        dialog->InitDialog();
        EXPECT_EQ(control<wxSlider>(MovieConfigDlg::ID_AUDIO_QUALITY)->GetValue(), c.position) << c.quality;
        dialog->Destroy();
        dialog = nullptr;
    }
}

// Closing by the close box or by Escape returns wxID_CANCEL and leaves the shared options
// untouched, including the quality 0 that Apply would have turned into 1.
TEST_F(MovieConfigDlgTest, ClosingWithoutApplyLeavesTheOptions)
{
    struct Way {
        const char *name;
        std::function<void(MovieConfigDlg *)> close;
    };
    const Way ways[] = {
        {"close box", [](MovieConfigDlg *shown) { shown->Close(); }},
        {"Escape", [](MovieConfigDlg *shown) { pressKey(shown, GDK_KEY_Escape); }},
    };
    for (const Way &way : ways) {
        open(newJobOptions());
        const int result = runModal(*dialog, [this, &way] {
            choice(MovieConfigDlg::ID_CHANNELS)->SetStringSelection("1");
            spin(MovieConfigDlg::ID_BITRATE)->SetValue(9000);
            choice(MovieConfigDlg::ID_CHANNELS)->SetFocus();
            control<wxCheckBox>(MovieConfigDlg::ID_RESCALE)->SetValue(true);
            way.close(dialog);
        });
        EXPECT_EQ(result, wxID_CANCEL) << way.name;
        EXPECT_EQ(options->channels, 2) << way.name;
        EXPECT_EQ(options->bitrate, 5000) << way.name;
        EXPECT_EQ(options->quality, 0) << way.name;
        EXPECT_FALSE(options->rescale) << way.name;
        dialog->Destroy();
        dialog = nullptr;
        // Lets the destroyed dialog go before the next way opens a new one.
        pumpEvents();
    }
}

// The Re-scale group keeps the border of the rows above it, 2 pixels, and
// lies whole inside its page.
TEST_F(MovieConfigDlgTest, RescaleGroupHasTheRowsBorder)
{
    open(newJobOptions());
    // Selects the video page and shows the dialog, then pumps events so the layout gives real
    // on-screen positions.
    control<wxNotebook>(MovieConfigDlg::ID_NOTEBOOK)->SetSelection(1);
    dialog->Show();
    pumpEvents();
    wxWindow *page = dialog->FindWindow(MovieConfigDlg::ID_VIDEO_PAGE);
    wxStaticBox *box = nullptr;
    // Takes the last static box among the page's direct children as the Re-scale group.
    for (wxWindow *child : page->GetChildren())
        if (auto *found = dynamic_cast<wxStaticBox *>(child))
            box = found;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLabel(), "Re-scale");
    const wxRect area = box->GetRect();
    EXPECT_EQ(area.GetLeft(), 2);
    const wxRect quality = control<wxWindow>(MovieConfigDlg::ID_VIDEO_QUALITY)->GetRect();
    // GetBottom is the choice's last pixel row, so + 1 is the first row below it; the three
    // borders come after that.
    EXPECT_EQ(area.GetTop(), quality.GetBottom() + 1 + 5 + 2 + 2)
        << "below the Quality choice: its border in its row, the row's border, the group's";
    // Right and bottom edges are inclusive, so they must stay at most one less than the page's
    // client size.
    EXPECT_LE(area.GetRight(), page->GetClientSize().x - 1);
    EXPECT_LE(area.GetBottom(), page->GetClientSize().y - 1);
    dialog->Hide();
}

// The algorithm, width and height controls are enabled only while the Rescale box is ticked. The
// bitrate control and the box itself stay enabled.
TEST_F(MovieConfigDlgTest, RescaleControlsFollowTheRescaleBox)
{
    open(newJobOptions());
    dialog->InitDialog();
    const int rescaleControls[] = {MovieConfigDlg::ID_RESCALE_ALGORITHM, MovieConfigDlg::ID_RESCALE_WIDTH,
                                   MovieConfigDlg::ID_RESCALE_HEIGHT};
    for (int id : rescaleControls)
        EXPECT_FALSE(dialog->FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(dialog->FindWindow(MovieConfigDlg::ID_RESCALE)->IsEnabled());
    EXPECT_TRUE(dialog->FindWindow(MovieConfigDlg::ID_BITRATE)->IsEnabled());

    control<wxCheckBox>(MovieConfigDlg::ID_RESCALE)->SetValue(true);
    // Sends the update-UI events at once instead of waiting for idle time, so the enabled states
    // follow the ticked box before they are read.
    dialog->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (int id : rescaleControls)
        EXPECT_TRUE(dialog->FindWindow(id)->IsEnabled()) << id;
}

}  // namespace

/*
 * Builds the main window: a menu bar, a toolkit toolbar that is later replaced, and a panel
 * holding the importer choice, two previews with their switches, a notebook of batch and log
 * pages, and two status-and-gauge columns. Once the tree is laid out, the windows the controller
 * drives are found by id and handed to the controller, which reaches them from then on. The order
 * in createControls matters: the panel is fitted, the windows handed over, the toolbar swapped,
 * the choice filled, and only then is the frame refitted to its final content. The window is
 * centred after all of that.
 */
#include "app/frame.h"

#include "app/AppController.h"
#include "app/BatchView.h"
#include "app/CTDelegate.h"
#include "app/FrameView.h"
#include "app/LogView.h"
#include "import/Importers.h"
#include "platform/appkit/CocoaHelpers.h"
#include "platform/appkit/WindowToolbar.h"
#include "res/ButtonImages.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <cstring>

const char *const frame::kQuitDuringSessionQuestion = "A transcode session is in operation! Quit?";
const char *const frame::kMessageCaption = "Tolv Encoder";

namespace {

const char *const kFrameWindowName = "frame";
// 400 by 225 is a 16:9 shape.
const wxSize kPreviewSize(400, 225);
const int kNotebookHeight = 200;
const int kStatusWidth = 400;
// A posted percentage maps straight onto a gauge of this range once it is clamped to 0..100.
const int kGaugeRange = 100;

struct MenuEntry {
    const char *label;  // null: a separator
    int id;
};

struct ToolEntry {
    int id;  // wxID_SEPARATOR: a separator
    const char *label;
    const char *shortHelp;
    const char *image;
};

// The image fields are looked up as resource names among the embedded button images, not opened as
// files. A name with no match gives an empty bitmap.
const ToolEntry kToolkitTools[] = {
    {frame::ID_TOOL_ADD_DIR, "Add Dir", "Add a folder of movies to the batch.", "../res/button_add_folder.png"},
    {frame::ID_TOOL_ADD_MOVIES, "Add Movie(s)", "Add movies to the batch.", "../res/button_add_movie.png"},
    {frame::ID_TOOL_CONFIG_MOVIE, "Config Movie", "Configure selected movie in the batch.",
     "../res/button_movie_config.png"},
    {frame::ID_TOOL_REMOVE_MOVIES, "Remove Movie(s)", "Remove movies from the batch.",
     "../res/button_remove_movie.png"},
    {wxID_SEPARATOR, nullptr, nullptr, nullptr},
    {frame::ID_TOOL_START_ENCODE, "Start Encode", "Starts the encode session.", "../res/button_start_session.png"},
    {frame::ID_TOOL_STOP_ENCODE, "Stop Encode", "Stops the active encode session.", "../res/button_stop_session.png"},
    {wxID_SEPARATOR, nullptr, nullptr, nullptr},
    {frame::ID_TOOL_CLEAR_LOG, "Clear Log", "Clear the log.", "../res/button_clear_log.png"},
};

// Labels are translated as the menu is built. An entry with a null label adds a separator, and its
// id is ignored.
wxMenu *makeMenu(std::initializer_list<MenuEntry> entries)
{
    auto *menu = new wxMenu;
    for (const MenuEntry &entry : entries) {
        if (entry.label)
            menu->Append(entry.id, wxGetTranslation(entry.label), wxEmptyString, wxITEM_NORMAL);
        else
            menu->AppendSeparator();
    }
    return menu;
}

// The Preview and Session boxes sit centred in rows of the top column, at
// the size their controls need, however wide a toolbar makes the window.
wxStaticBoxSizer *addBoxRow(wxSizer *topColumn, wxWindow *panel, const wxString &title)
{
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    topColumn->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto *box = new wxStaticBoxSizer(new wxStaticBox(panel, wxID_ANY, title), wxHORIZONTAL);
    row->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return box;
}

// A preview with its switch below it, switched on.
void addPreviewColumn(wxSizer *previewSizer, wxWindow *previewBox, int viewId, int switchId,
                      const wxString &switchLabel, const wxString &switchToolTip)
{
    auto *column = new wxBoxSizer(wxVERTICAL);
    previewSizer->Add(column, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // No stretch and a fixed size, so the preview box is exactly as large as its two previews and
    // switches need.
    column->Add(new FrameView(previewBox, viewId, wxDefaultPosition, kPreviewSize, wxBORDER_SUNKEN, "FrameView"), 0,
                wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto *previewSwitch = new wxCheckBox(previewBox, switchId, switchLabel);
    trimVerticalPadding(previewSwitch);
    // Starts on, matching the worker's showOriginalFrame and showCompressedFrame switches, which
    // also start true.
    previewSwitch->SetValue(true);
    previewSwitch->SetToolTip(switchToolTip);
    column->Add(previewSwitch, 0, wxALL, 5);
}

template <class Window>
Window *findWindow(wxWindow *root, int id)
{
    // Searches root's descendants for the id. wxDynamicCast gives null when no window has the id
    // or the window found is of another class, so the caller gets the right type or null.
    return wxDynamicCast(wxWindow::FindWindowById(id, root), Window);
}

}  // namespace

wxIMPLEMENT_CLASS(frame, wxFrame);

frame::frame() = default;

frame::frame(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos, const wxSize &size, long style)
{
    create(parent, id, title, pos, size, style);
}

frame::~frame() = default;

bool frame::create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &pos, const wxSize &size,
                   long style)
{
    wxFrame::Create(parent, id, title, pos, size, style, kFrameWindowName);
    createControls();
    // Centring comes after createControls, so the window is centred at its final, refitted size.
    Centre(wxBOTH);
    return true;
}

void frame::createControls()
{
    createMenus();
    createToolkitToolbar();

    auto *panel = new wxPanel(this, ID_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    createControlTree(panel);

    // Fit sizes the panel to the minimum its sizer asks for, and the frame's client area is set to
    // match, so the window opens at exactly its content's size.
    panel->GetSizer()->Fit(panel);
    SetClientSize(panel->GetSize());

    // This needs the whole tree, because every lookup made before it exists gives null.
    handOverWindows(this);
    hideFocusRing(FindWindowById(ID_BATCH_VIEW, this));

    // The toolkit toolbar made under ID_TOOLBAR is destroyed only after the tree is built. The
    // platform toolbar is then installed in its place, and the lookup tolerates its absence.
    if (wxWindow *toolkitToolbar = FindWindowById(ID_TOOLBAR, this))
        toolkitToolbar->Destroy();
    installMainToolbar(this);

    fillImporterChoice();
    // The choice's items make it higher than it was when the window took its
    // size: the window takes its final size before it is centred.
    appkit::fitFrameToContent(this);
}

void frame::createMenus()
{
    auto *menuBar = new wxMenuBar;
    menuBar->Append(makeMenu({{"Open", ID_OPEN_BATCH},
                              {"Save", ID_SAVE_BATCH},
                              {"Save As", ID_SAVE_BATCH_AS},
                              {nullptr, 0},
                              {"Add Dir", ID_ADD_DIR},
                              {"Add Movie(s)", ID_ADD_MOVIES},
                              {nullptr, 0},
                              {"Exit", ID_EXIT}}),
                    _("File"));
    menuBar->Append(makeMenu({{"Clear Batch", ID_CLEAR_BATCH},
                              {"Clear Log", ID_CLEAR_LOG},
                              {nullptr, 0},
                              {"Preferences", ID_PREFERENCES}}),
                    _("Edit"));
    menuBar->Append(makeMenu({{"Config Movie", ID_CONFIG_MOVIE}, {"Remove Movie(s)", ID_REMOVE_MOVIES}}), _("Batch"));
    menuBar->Append(makeMenu({{"Start Encode", ID_START_ENCODE}, {"Stop Encode", ID_STOP_ENCODE}}), _("Encode"));
    menuBar->Append(
        makeMenu(
            {{"View Manual", ID_VIEW_MANUAL}, {"Visit Website", ID_VISIT_WEBSITE}, {nullptr, 0}, {"About", ID_ABOUT}}),
        _("Help"));
    trimVerticalPadding(menuBar);
    SetMenuBar(menuBar);
}

void frame::createToolkitToolbar()
{
    // Tools show 32-pixel bitmaps with their text, added in the table's order with its separators.
    wxToolBar *toolbar = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TEXT, ID_TOOLBAR);
    toolbar->SetToolBitmapSize(wxSize(32, 32));
    for (const ToolEntry &tool : kToolkitTools) {
        if (tool.id == wxID_SEPARATOR) {
            toolbar->AddSeparator();
            continue;
        }
        toolbar->AddTool(tool.id, wxGetTranslation(tool.label), getBitmapResource(tool.image), wxNullBitmap,
                         wxITEM_NORMAL, wxGetTranslation(tool.shortHelp), wxEmptyString, nullptr);
    }
    // Realize lays out the tools just added; until then they don't appear.
    toolbar->Realize();
    SetToolBar(toolbar);
}

void frame::createControlTree(wxPanel *panel)
{
    auto *topColumn = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(topColumn);

    auto *importerRow = new wxBoxSizer(wxHORIZONTAL);
    topColumn->Add(importerRow, 0, wxALL, 5);
    importerRow->Add(new wxStaticText(panel, wxID_STATIC, _("Importer:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *importerChoice = new wxChoice(panel, ID_IMPORTER_CHOICE);
    trimVerticalPadding(importerChoice);
    importerChoice->SetToolTip(_("Select the external framework to use for importing movies."));
    importerRow->Add(importerChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxStaticBoxSizer *previewSizer = addBoxRow(topColumn, panel, _("Preview"));
    wxStaticBox *previewBox = previewSizer->GetStaticBox();

    addPreviewColumn(previewSizer, previewBox, ID_ORIGINAL_VIEW, ID_SHOW_ORIGINAL, _("Show Original Frame"),
                     _("Show the original frame from the input movie."));
    addPreviewColumn(previewSizer, previewBox, ID_COMPRESSED_VIEW, ID_SHOW_COMPRESSED, _("Show Tolv Frame"),
                     _("Show the current compressed Tolv frame from the output movie."));

    auto *notebookColumn = new wxBoxSizer(wxVERTICAL);
    topColumn->Add(notebookColumn, 0, wxEXPAND | wxALL, 5);
    auto *notebookRow = new wxBoxSizer(wxHORIZONTAL);
    notebookColumn->Add(notebookRow, 0, wxEXPAND | wxALL, 5);
    // Fixed at kNotebookHeight; the wxEXPAND of the row and column lets its width follow the
    // window.
    auto *notebook = new wxNotebook(panel, ID_NOTEBOOK, wxDefaultPosition, wxSize(-1, kNotebookHeight));
    notebook->AddPage(
        new BatchView(notebook, ID_BATCH_VIEW, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, wxDefaultValidator),
        _("Batch"), false);
    notebook->AddPage(new LogView(notebook, ID_LOG_VIEW, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, "LogView"),
                      _("Log"), false);
    notebookRow->Add(notebook, 1, wxALIGN_CENTER_VERTICAL | wxALL, 0);

    wxStaticBoxSizer *sessionSizer = addBoxRow(topColumn, panel, _("Session"));
    wxStaticBox *sessionBox = sessionSizer->GetStaticBox();

    // The session column comes first and the track column second. Each holds a status text above a
    // gauge, and both are kStatusWidth wide, so the Session box is two such widths plus borders.
    const struct {
        int statusId;
        int gaugeId;
    } kProgressColumns[] = {{ID_SESSION_STATUS, ID_SESSION_GAUGE}, {ID_TRACK_STATUS, ID_TRACK_GAUGE}};
    for (const auto &ids : kProgressColumns) {
        auto *column = new wxBoxSizer(wxVERTICAL);
        sessionSizer->Add(column, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        column->Add(
            new wxStaticText(sessionBox, ids.statusId, wxEmptyString, wxDefaultPosition, wxSize(kStatusWidth, -1)), 0,
            wxALL, 5);
        auto *gauge = new wxGauge(sessionBox, ids.gaugeId, kGaugeRange, wxDefaultPosition, wxSize(kStatusWidth, -1),
                                  wxGA_HORIZONTAL);
        // Starts empty; progress events set it from then on.
        gauge->SetValue(0);
        column->Add(gauge, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    }
}

void frame::handOverWindows(wxWindow *root)
{
    AppController &controller = getAppController();
    // A field is null if its id isn't found with that class. The session event handlers check each
    // one for null before use.
    controller.batchView = findWindow<BatchView>(root, ID_BATCH_VIEW);
    controller.originalView = findWindow<FrameView>(root, ID_ORIGINAL_VIEW);
    controller.compressedView = findWindow<FrameView>(root, ID_COMPRESSED_VIEW);
    controller.logView = findWindow<LogView>(root, ID_LOG_VIEW);
    controller.notebook = findWindow<wxNotebook>(root, ID_NOTEBOOK);
    controller.sessionGauge = findWindow<wxGauge>(root, ID_SESSION_GAUGE);
    controller.sessionStatusText = findWindow<wxStaticText>(root, ID_SESSION_STATUS);
    controller.trackGauge = findWindow<wxGauge>(root, ID_TRACK_GAUGE);
    controller.trackStatusText = findWindow<wxStaticText>(root, ID_TRACK_STATUS);
}

void frame::fillImporterChoice()
{
    auto *importerChoice = findWindow<wxChoice>(this, ID_IMPORTER_CHOICE);
    // Only available importers are listed, in kImporters order. An item's index therefore counts
    // among the available ones, not among all of kImporters.
    for (const ImporterEntry &importer : kImporters)
        if (importer.isAvailable())
            importerChoice->Append(importer.label);
    // The first listed importer starts selected.
    importerChoice->SetSelection(0);
    getAppController().importerChoice = importerChoice;
}

wxBitmap frame::getBitmapResource(const wxString &name)
{
    // A linear search by resource name where the first match wins. wxBITMAP_TYPE_ANY lets the
    // image format be detected from the bytes.
    for (size_t index = 0; index < buttonImageCount; ++index) {
        const EmbeddedImage &image = buttonImages[index];
        if (name != image.resourceName)
            continue;
        wxMemoryInputStream stream(image.data, image.size);
        wxImage picture(stream, wxBITMAP_TYPE_ANY, -1);
        // Bytes that don't decode give the empty bitmap, the same result as a name with no match.
        return picture.IsOk() ? wxBitmap(picture, wxBITMAP_SCREEN_DEPTH, 1.0) : wxNullBitmap;
    }
    return wxNullBitmap;
}

wxIcon frame::getIconResource(const wxString &)
{
    return wxNullIcon;
}

bool frame::showToolTips()
{
    // Tooltips are always enabled for this window.
    return true;
}

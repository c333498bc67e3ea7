#include "app/BatchView.h"

#include "app/DialogScaffold.h"
#include "app/MovieConfigDlg.h"
#include "engine/JobRecords.h"
#include "platform/appkit/CocoaHelpers.h"
#include "util/SaturatingInt64.h"

#include <wx/filename.h>

#include <cinttypes>
#include <cstdint>

namespace {

const long kBatchViewStyle = wxDV_MULTIPLE | wxDV_ROW_LINES | wxBORDER_NONE;

const char *const kNotAvailable = "NA";
const uint64_t kOneGiB = 1073741824;

struct ColumnLayout {
    const char *title;
    int width;
};

const ColumnLayout kColumns[BatchView::COLUMN_COUNT] = {
    {"Name", 150},       {"Size", 90},  {"Duration", 90}, {"Audio Codec", 90}, {"Channels", 90},   {"Sample Rate", 90},
    {"Video Codec", 90}, {"Width", 90}, {"Height", 90},   {"Frame Rate", 90},  {"Directory", 250}, {"Test", 32},
};

wxString formatSize(uint64_t bytes)
{
    if (bytes <= kOneGiB)
        return wxString::Format("%.1f MB", static_cast<double>(bytes) * (1.0 / 1048576));
    return wxString::Format("%.1f GB", static_cast<double>(bytes) * (1.0 / kOneGiB));
}

wxString formatDuration(double seconds)
{
    // Whole seconds toward zero; a duration from a batch-list file or FFmpeg's
    // unknown-duration value may be no number or lie beyond 64 bits.
    const int64_t t = saturatingInt64(seconds);
    return wxString::Format("%.2" PRId64 ":%.2" PRId64 ":%.2" PRId64, t / 3600, (t % 3600) / 60, t % 60);
}

// A codec's name as its cell shows it. A batch-list file may hold a name of
// any length, which the record keeps whole; drawn whole, megabytes of it
// would hold the window for many seconds.
wxString codecCell(const wxString &codecName)
{
    constexpr size_t kLongestShown = 256;
    return codecName.length() > kLongestShown ? codecName.Left(kLongestShown) : codecName;
}

// A zero denominator gives the formatter's "inf", "-inf" or "nan".
wxString formatFrameRate(const VideoTrackInfo &video)
{
    return wxString::Format("%.2f", static_cast<double>(video.frameRateNum) / static_cast<double>(video.frameRateDen));
}

wxVector<wxVariant> rowTexts(const ffmpegMovieInfo &info)
{
    const wxFileName file(info.path);
    wxVector<wxVariant> texts;
    texts.push_back(file.GetFullName());
    texts.push_back(formatSize(info.size));
    texts.push_back(formatDuration(info.duration));
    if (info.audioTracks.empty()) {
        for (int i = 0; i < 3; ++i)
            texts.push_back(wxString(kNotAvailable));
    } else {
        const AudioTrackInfo &audio = info.audioTracks.front();
        texts.push_back(codecCell(audio.type));
        texts.push_back(wxString::Format("%d", audio.channels));
        texts.push_back(wxString::Format("%d", audio.sampleRate));
    }
    // Only a batch-list file can hold a movie without video; the probe
    // always records one.
    if (info.videoTracks.empty()) {
        for (int i = 0; i < 4; ++i)
            texts.push_back(wxString(kNotAvailable));
    } else {
        const VideoTrackInfo &video = info.videoTracks.front();
        texts.push_back(codecCell(video.type));
        texts.push_back(wxString::Format("%d", video.width));
        texts.push_back(wxString::Format("%d", video.height));
        texts.push_back(formatFrameRate(video));
    }
    texts.push_back(file.GetPath(wxPATH_GET_VOLUME));
    texts.push_back(wxString("Test"));
    return texts;
}

}  // namespace

wxIMPLEMENT_CLASS(BatchView, wxDataViewListCtrl);

wxBEGIN_EVENT_TABLE(BatchView, wxDataViewListCtrl)
    EVT_DATAVIEW_COLUMN_HEADER_CLICK(wxID_ANY, BatchView::onColumnHeaderClick)
    EVT_DATAVIEW_ITEM_ACTIVATED(wxID_ANY, BatchView::onItemActivated)
    EVT_DATAVIEW_ITEM_BEGIN_DRAG(wxID_ANY, BatchView::onBeginDrag)
wxEND_EVENT_TABLE()

BatchView::BatchView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long,
                     const wxValidator &validator)
    : wxDataViewListCtrl(parent, id, pos, size, kBatchViewStyle, validator)
{
    for (const ColumnLayout &column : kColumns)
        AppendTextColumn(column.title, wxDATAVIEW_CELL_INERT, column.width, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    for (unsigned i = 0; i < GetColumnCount(); ++i)
        GetColumn(i)->SetSortable(true);
    widenColumnsToTheirTitles();
}

// The widths were chosen for a narrower font than GTK's: a column whose
// title would be cut off gets the width its title needs, the others keep
// theirs.
void BatchView::widenColumnsToTheirTitles()
{
    for (unsigned i = 0; i < GetColumnCount(); ++i) {
        wxDataViewColumn *column = GetColumn(i);
        const int needed = columnTitleWidth(column);
        if (needed > kColumns[i].width)
            column->SetWidth(needed);
    }
}

BatchView::~BatchView()
{
    deleteAllJobs();
}

void BatchView::addJob(BatchJob *job)
{
    AppendItem(rowTexts(*job->info), reinterpret_cast<wxUIntPtr>(job));
    Refresh();
}

void BatchView::addJobs(const std::vector<BatchJob *> &jobs)
{
    if (jobs.empty())
        return;
    // Telling the control of each appended row costs it a walk over all the
    // rows: the lines go into the store directly, and the control is told
    // once that the store holds them, as a new list (which drops any
    // selection).
    wxDataViewListStore *store = GetStore();
    store->m_data.reserve(store->m_data.size() + jobs.size());
    for (BatchJob *job : jobs) {
        auto *line = new wxDataViewListStoreLine(reinterpret_cast<wxUIntPtr>(job));
        line->m_values = rowTexts(*job->info);
        store->m_data.push_back(line);
    }
    store->Reset(static_cast<unsigned>(store->m_data.size()));
    Refresh();
}

BatchJob *BatchView::jobOf(const wxDataViewItem &item) const
{
    if (!item.IsOk())
        return nullptr;
    return reinterpret_cast<BatchJob *>(GetItemData(item));
}

BatchJob *BatchView::jobAt(unsigned row) const
{
    return jobOf(RowToItem(static_cast<int>(row)));
}

BatchJob *BatchView::firstSelectedJob() const
{
    wxDataViewItemArray selection;
    if (GetSelections(selection) == 0)
        return nullptr;
    return jobOf(selection[0]);
}

void BatchView::deleteJobOf(const wxDataViewItem &item)
{
    if (BatchJob *job = jobOf(item)) {
        delete job;
        SetItemData(item, 0);
    }
}

void BatchView::deleteAllJobs()
{
    for (int row = 0; row < GetItemCount(); ++row)
        deleteJobOf(RowToItem(row));
    DeleteAllItems();
}

void BatchView::removeSelectedJobs()
{
    wxDataViewItemArray selection;
    GetSelections(selection);
    for (const wxDataViewItem &item : selection) {
        deleteJobOf(item);
        DeleteItem(static_cast<unsigned>(ItemToRow(item)));
    }
}

void BatchView::clearSelection()
{
    if (GetSelectedItemsCount() == 1)
        Unselect(GetSelection());
}

bool BatchView::containsMovie(const wxString &path)
{
    for (int row = 0; row < GetItemCount(); ++row) {
        const BatchJob *job = jobAt(static_cast<unsigned>(row));
        if (job && job->info->path == path)
            return true;
    }
    return false;
}

void BatchView::onColumnHeaderClick(wxDataViewEvent &event)
{
    // Before the first sort the control has no sort column, and re-sorting
    // then would compare cells of a column that does not exist; the
    // toolkit's own handling of the click sorts in any case.
    if (GetSortingColumn())
        GetModel()->Resort();
    Refresh();
    event.Skip();
}

void BatchView::onItemActivated(wxDataViewEvent &event)
{
    const BatchJob *job = jobOf(event.GetItem());
    if (!job)
        return;
    showDialogOnce<MovieConfigDlg>(this, _("Movie Config"), job->options);
    event.Skip();
}

void BatchView::onBeginDrag(wxDataViewEvent &)
{
    // Deliberately not skipped: offering no data means no drag starts.
}

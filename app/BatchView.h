// The batch: one row per movie to encode, showing what the probe found in it.
// Each row owns its movie's BatchJob as its item data; the rows' order in the
// model (the order they were added) is the batch's order everywhere. Only the
// view reads that item data and frees the jobs: others ask it for a job.
#pragma once

#include <wx/dataview.h>

#include <vector>

struct BatchJob;

class BatchView : public wxDataViewListCtrl {
    wxDECLARE_CLASS(BatchView);
    wxDECLARE_EVENT_TABLE();

public:
    enum Column {
        COLUMN_NAME,
        COLUMN_SIZE,
        COLUMN_DURATION,
        COLUMN_AUDIO_CODEC,
        COLUMN_CHANNELS,
        COLUMN_SAMPLE_RATE,
        COLUMN_VIDEO_CODEC,
        COLUMN_WIDTH,
        COLUMN_HEIGHT,
        COLUMN_FRAME_RATE,
        COLUMN_DIRECTORY,
        COLUMN_TEST,
        COLUMN_COUNT
    };

    // The control always gets the view's own style, whatever is passed.
    BatchView(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size, long style,
              const wxValidator &validator);
    ~BatchView() override;

    // Appends a row for the job and takes ownership of it.
    void addJob(BatchJob *job);
    // Appends a row for each job, in order, and takes ownership of them. The
    // control learns of the new rows at once, not row by row, so that many
    // rows take no longer than their texts.
    void addJobs(const std::vector<BatchJob *> &jobs);
    // Deletes every row's job, then every row.
    void deleteAllJobs();
    // Deletes the selected rows' jobs and the rows; the other rows keep
    // their order.
    void removeSelectedJobs();
    void clearSelection();
    bool containsMovie(const wxString &path);

    void onColumnHeaderClick(wxDataViewEvent &event);
    void onItemActivated(wxDataViewEvent &event);
    void onBeginDrag(wxDataViewEvent &event);

    // The job a row carries, or null (also for an item that names no row).
    // The view keeps owning it.
    BatchJob *jobOf(const wxDataViewItem &item) const;
    BatchJob *jobAt(unsigned row) const;
    // The job of the first row that the control reports selected, or null.
    BatchJob *firstSelectedJob() const;

private:
    // Deletes the row's job and leaves the row without one.
    void deleteJobOf(const wxDataViewItem &item);
    void widenColumnsToTheirTitles();
};

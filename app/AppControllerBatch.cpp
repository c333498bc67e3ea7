// The controller's batch editing: adding movies from a folder or a list of
// files (each probed, duplicates rejected, given the options of a new job),
// removing and clearing rows, and loading and saving batch-list files. A row
// owns its job from the moment it is added until it is removed.
#include "app/AppController.h"

#include "app/BatchView.h"
#include "app/LogView.h"
#include "engine/NewJobDefaults.h"
#include "import/MovieProbe.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <memory>

namespace {

const char *const kAddFolderMessage = "Select a directory of movies to add to the batch...";
const char *const kAddMoviesMessage = "Select movies to add to the batch...";
const char *const kBatchListMessage = "Select batch list...";

const char *const kNotImportable = "'%s' doesn't seem to be an importable movie.\n";
const char *const kInvalidFilesMessage = "Some invalid files or movies selected";
const char *const kInvalidFilesInformative =
    "Some files were selected that were deemed invalid by Tolv Encoder. This could be because "
    "they aren't movies or that they're movies with DRM. See the log view for more details.";
const char *const kBatchReadFailed = "Couldn't read batch from file (%d).\n";
const char *const kBatchWriteFailed = "Couldn't write batch to file (%d).\n";

// Every name with a dot directly inside the folder; hidden files are not
// listed.
const char *const kFolderPattern = "*.*";

void logErrorLine(LogView *logView, const wxString &line)
{
    if (logView)
        logView->logError(line);
}

// Probes the file and, unless the probe rejects it or a row already holds
// its path, appends it as a new row with the default options. The file is
// probed before the duplicate test.
bool addMovieFile(AppController &controller, const wxString &path)
{
    auto job = std::make_unique<BatchJob>();
    if (probeMovie(path, job->info) != 0 || controller.batchView->containsMovie(path))
        return false;
    controller.setDefaultOptions(job.get());
    controller.batchView->addJob(job.release());
    return true;
}

}  // namespace

void AppController::setDefaultOptions(BatchJob *job)
{
    setNewJobDefaults(*job);
}

void AppController::addDirectory()
{
    runAddFolderPanel(kAddFolderMessage);
}

void AppController::addMovies()
{
    runAddMoviesPanel(kAddMoviesMessage);
}

void AppController::openBatch()
{
    runOpenBatchPanel(kBatchListMessage);
}

void AppController::saveBatchAs()
{
    runSaveBatchPanel(kBatchListMessage);
}

void AppController::addDirectoryFiles(const wxString &folder)
{
    wxArrayString rejected;
    const wxString pattern = wxFileName(folder, kFolderPattern).GetFullPath();
    for (wxString path = wxFindFirstFile(pattern, wxFILE); !path.empty(); path = wxFindNextFile())
        if (!addMovieFile(*this, path))
            rejected.Add(path);
    if (!rejected.empty())
        reportInvalidFiles(rejected);
}

void AppController::addMovieFiles(const wxArrayString &paths)
{
    wxArrayString rejected;
    for (const wxString &path : paths)
        if (!addMovieFile(*this, path))
            rejected.Add(path);
    if (!rejected.empty())
        reportInvalidFiles(rejected);
}

void AppController::reportInvalidFiles(const wxArrayString &paths)
{
    if (logView)
        for (const wxString &path : paths)
            logView->logWarning(wxString::Format(kNotImportable, path));
    showAlert(kInvalidFilesInformative, kInvalidFilesMessage);
}

void AppController::loadBatchFile(const wxString &path)
{
    batchView->deleteAllJobs();
    std::vector<BatchJob *> jobs;
    const int result = batchList.load(path, jobs);
    if (result != 0) {
        logErrorLine(logView, wxString::Format(kBatchReadFailed, result));
        return;
    }
    batchView->addJobs(jobs);
}

void AppController::saveBatch()
{
    std::vector<BatchJob *> jobs;
    collectJobs(jobs);
    const int result = batchList.save(jobs);
    if (result != 0)
        logErrorLine(logView, wxString::Format(kBatchWriteFailed, result));
}

void AppController::saveBatchFileAs(const wxString &path)
{
    std::vector<BatchJob *> jobs;
    collectJobs(jobs);
    const int result = batchList.saveTo(path, jobs);
    if (result != 0)
        logErrorLine(logView, wxString::Format(kBatchWriteFailed, result));
}

void AppController::collectJobs(std::vector<BatchJob *> &jobs)
{
    if (!batchView)
        return;
    for (int row = 0; row < batchView->GetItemCount(); ++row)
        jobs.push_back(batchView->jobAt(static_cast<unsigned>(row)));
}

void AppController::clearBatch()
{
    batchView->deleteAllJobs();
}

void AppController::removeMovies()
{
    batchView->removeSelectedJobs();
}

void AppController::addJob(BatchJob *job)
{
    batchView->addJob(job);
}

/*
 * Runs one headless encode session and fills SessionFigures. makeJobs probes each movie and gives
 * it the new-job defaults plus the bench's overrides. runSession sets the thread budget and
 * importer, then hands raw job pointers to an EncodeSession while the local unique_ptrs keep
 * ownership until it returns. It starts a TranscodeThread against a pane-less SessionWindow,
 * registered before the thread runs and cleared afterwards, waits for it, and then gathers wall
 * time, CPU time and peak memory.
 */
#include "SessionRunner.h"

#include "MemoryUsage.h"
#include "app/SessionWindow.h"
#include "engine/NewJobDefaults.h"
#include "engine/TranscodeThread.h"
#include "import/Importers.h"
#include "import/MovieProbe.h"
#include "import/QuickTimeSession.h"
#include "platform/ffmpeg/ThreadBudget.h"
#include "util/FileSystemPath.h"

#include <wx/filename.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Sums user and system time of the whole process, all threads included. Whole seconds and
// microseconds are added apart, so 2 s 600000 µs plus 1 s 500000 µs gives 3 + 1.1 = 4.1 s.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Only the options given replace the defaults. Rescaling is turned on only when both width and
// height are given, and one alone is ignored. An output directory keeps the job's file name and
// swaps only its folder.
void applyOptions(const BenchOptions &options, encodeOptions &job)
{
    if (options.quality)
        job.quality = *options.quality;
    if (options.bitrate)
        job.bitrate = *options.bitrate;
    if (options.rescaleWidth && options.rescaleHeight) {
        job.rescale = true;
        job.rescaleWidth = *options.rescaleWidth;
        job.rescaleHeight = *options.rescaleHeight;
    }
    if (!options.outputDir.empty()) {
        wxFileName output(job.path);
        output.SetPath(fromFileSystem(options.outputDir));
        job.path = output.GetFullPath();
    }
}

// The jobs of the batch, made as the add commands make them.
std::vector<std::unique_ptr<BatchJob>> makeJobs(const BenchOptions &options, int &probeFailures)
{
    std::vector<std::unique_ptr<BatchJob>> jobs;
    for (const std::string &movie : options.movies) {
        auto job = std::make_unique<BatchJob>();
        wxFileName path(fromFileSystem(movie));
        path.MakeAbsolute();
        const int probed = probeMovie(path.GetFullPath(), job->info);
        // A refused movie is counted and skipped, so the rest still run, and the jobs hold fewer
        // entries than options.movies.
        if (probed != 0) {
            std::fprintf(stderr, "%s: the probe refused it (%d)\n", movie.c_str(), probed);
            ++probeFailures;
            continue;
        }
        setNewJobDefaults(*job);
        applyOptions(options, *job->options);
        jobs.push_back(std::move(job));
    }
    return jobs;
}

}  // namespace

bool runSession(const BenchOptions &options, SessionFigures &figures)
{
    initFFmpeg();
    // The budget is touched only when one of the three is given, and each unset one keeps its
    // current value.
    if (options.encodeAside || options.converterThreads || options.decoderThreads) {
        ffmpeg::ThreadBudget budget = ffmpeg::threadBudget();
        budget.decoderThreads = options.decoderThreads.value_or(budget.decoderThreads);
        budget.encodeAside = options.encodeAside.value_or(budget.encodeAside);
        budget.converterThreads = options.converterThreads.value_or(budget.converterThreads);
        ffmpeg::chooseThreadBudget(budget);
    }
    if (options.importer == kImporterQuickTime)
        enterQuickTime();

    figures.events = std::make_shared<CountingEventHandler>();
    figures.events->echoLog = !options.quiet;

    std::vector<std::unique_ptr<BatchJob>> jobs = makeJobs(options, figures.probeFailures);
    if (jobs.empty())
        return false;
    EncodeSession session;
    session.importer = options.importer;
    // The session borrows the pointers. jobs is declared first, so it outlives the session.
    for (const auto &job : jobs) {
        session.jobs.push_back(job.get());
        // Outputs stay in job order, and verifyOutputs pairs them with the recorded movies by
        // index.
        figures.outputs.push_back(toFileSystem(job->options->path));
    }
    session.stop = false;
    // Measured before the worker starts, so no encode traffic mixes into it.
    figures.previewPostAllocations = figures.events->measurePreviewPostAllocations();
    // Each movie starts the kernel's peak anew, so the process's peak is the
    // largest of the spans'.
    double peak = memory::peakMiB();

    // A window without panes: the previews are converted as the switches
    // say, and dropped.
    SessionWindow window(figures.events);
    window.showOriginalFrame = options.showOriginal;
    window.showCompressedFrame = options.showCompressed;
    // The thread is deleted by this function on every path after it is made.
    auto *thread = new TranscodeThread(&window, &session);
    if (thread->Create() != wxTHREAD_NO_ERROR) {
        delete thread;
        return false;
    }
    // The window is registered before Run so the worker's posts find it, and it is cleared on both
    // exits.
    setSessionWindow(&window);
    const auto start = std::chrono::steady_clock::now();
    // Both clocks start just before Run, so the figures cover only the worker's span.
    const double cpuAtStart = cpuSeconds();
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        setSessionWindow(nullptr);
        return false;
    }
    thread->Wait();
    figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.cpuSeconds = cpuSeconds() - cpuAtStart;
    delete thread;
    // The peak is the largest of the first reading, each movie's peak and the final reading. For
    // example, 150 at the start, movies at 320 and 290, and 300 at the end give 320.
    for (const MovieFigures &movie : figures.events->movies())
        peak = std::max(peak, movie.peakMiB);
    figures.peakMiB = std::max(peak, memory::peakMiB());

    setSessionWindow(nullptr);
    if (options.importer == kImporterQuickTime)
        exitQuickTime();
    return true;
}

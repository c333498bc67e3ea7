// tolv_bench: the throughput of a whole encode session, headless. See
// printUsage() for the command line and bench/compare.sh for the comparison
// with FFmpeg's own VP8 and Vorbis encode of the same movie.
#include "AllocationCounter.h"
#include "BenchOptions.h"
#include "SessionRunner.h"
#include "StandardMovie.h"

#include "platform/ffmpeg/ThreadBudget.h"
#include "util/FileSizeLimitSignal.h"
#include "util/FileSystemPath.h"
#include "util/UsableCores.h"

#include "support/TolvReader.h"

#include <wx/init.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>

namespace {

// Gives 0 for a span that isn't positive instead of dividing by zero. For example, 250 frames in 4
// s gives 62.5.
double perSecond(uint64_t frames, double seconds)
{
    return seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0;
}

// Gives 0 when no frames were counted.
double perFrame(uint64_t count, uint64_t frames)
{
    return frames ? static_cast<double>(count) / static_cast<double>(frames) : 0.0;
}

// What a quiet frame allocates besides its own preview-ready event; 0 when
// there was no such frame.
double quietFrameAllocations(const SessionFigures &figures)
{
    const FrameAllocations &a = figures.events->frameAllocations();
    // For example, 3.0 allocations per quiet frame minus a post cost of 1.0 leaves 2.0 for
    // everything else.
    return a.quietFrames ? perFrame(a.quietWorkerAllocations, a.quietFrames) - figures.previewPostAllocations : 0.0;
}

void printMovies(const SessionFigures &figures)
{
    int index = 0;
    // Movies are numbered from 1 in the order the event handler recorded them.
    for (const MovieFigures &movie : figures.events->movies()) {
        ++index;
        std::printf(
            "movie %d: %s\n  frames %llu, wall %.3f s, %.2f fps (video pass %.3f s), peak memory %.1f MiB %s, %s\n",
            index, movie.statusText.c_str(), static_cast<unsigned long long>(movie.frames), movie.seconds(),
            perSecond(movie.frames, movie.seconds()), movie.videoSeconds(), movie.peakMiB,
            movie.peakSinceStart ? "(since the movie began)" : "(of the process so far)",
            movie.succeeded ? "encoded" : "FAILED");
    }
}

void printAllocations(const SessionFigures &figures)
{
    const FrameAllocations &a = figures.events->frameAllocations();
    // Without counting, one note is printed instead of the figures.
    if (!allocations::counting()) {
        std::printf("allocations: not counted in this build (sanitizer)\n");
        return;
    }
    const double quiet = perFrame(a.quietWorkerAllocations, a.quietFrames);
    std::printf("allocations per frame (video pass, first %llu frames of each movie left out, %llu frames):\n"
                "  worker thread %.2f (%.0f bytes), all threads %.2f\n"
                "  frames that post only their preview-ready event (%llu): %.2f on the worker (max %llu),\n"
                "  of which the event itself costs %.2f: %.2f left for the importer, the engine and the libraries\n"
                "  they call (codec library, libswscale, libavcodec)\n",
                static_cast<unsigned long long>(FrameAllocations::kWarmUpFrames),
                static_cast<unsigned long long>(a.frames), perFrame(a.workerAllocations, a.frames),
                perFrame(a.workerBytes, a.frames), perFrame(a.processAllocations, a.frames),
                static_cast<unsigned long long>(a.quietFrames), quiet,
                static_cast<unsigned long long>(a.quietWorkerMax), figures.previewPostAllocations,
                quietFrameAllocations(figures));
}

// Counts the video packets of every output file; false when one can't be
// read or holds another number of frames than the session encoded.
bool verifyOutputs(const SessionFigures &figures)
{
    bool allMatch = true;
    const auto &movies = figures.events->movies();
    // Output i is paired with movies[i], and a missing movie counts as 0 frames. A file matches
    // only when its packet count equals the encoded frames and it has an end record.
    for (size_t i = 0; i < figures.outputs.size(); ++i) {
        TolvReader reader;
        if (!reader.load(figures.outputs[i])) {
            std::printf("verify %s: %s\n", figures.outputs[i].c_str(), reader.error().c_str());
            allMatch = false;
            continue;
        }
        const uint64_t frames = i < movies.size() ? movies[i].frames : 0;
        const bool match = reader.packets().size() == frames && reader.hasEndRecord();
        std::printf("verify %s: %zu video packets, %s\n", figures.outputs[i].c_str(), reader.packets().size(),
                    match ? "as many as frames encoded" : "DIFFERS from the frames encoded");
        allMatch = allMatch && match;
    }
    return allMatch;
}

int runBench(const BenchOptions &options)
{
    SessionFigures figures;
    // When no session ran there are no figures to print, so the program exits with 1.
    if (!runSession(options, figures)) {
        std::fprintf(stderr, "no session was run\n");
        return 1;
    }
    printMovies(figures);
    uint64_t frames = 0;
    // Starts false when any probe failed, so a refused movie fails the run even when every other
    // movie encodes.
    bool allEncoded = figures.probeFailures == 0;
    for (const MovieFigures &movie : figures.events->movies()) {
        frames += movie.frames;
        allEncoded = allEncoded && movie.succeeded;
    }
    const size_t movieCount = figures.events->movies().size();
    std::printf("session: %zu movie%s, %llu frames, wall %.3f s, %.2f fps, cpu %.2f s, peak memory %.1f MiB\n",
                movieCount, movieCount == 1 ? "" : "s", static_cast<unsigned long long>(frames), figures.wallSeconds,
                perSecond(frames, figures.wallSeconds), figures.cpuSeconds, figures.peakMiB);
    std::printf("summary: %s\n", figures.events->summary().c_str());
    // Read after the session, so it shows the budget that was in force, overrides included.
    const ffmpeg::ThreadBudget budget = ffmpeg::threadBudget();
    std::printf("video pass: %d usable cores, encode %s, %d thread%s per colour conversion, %d video decoder "
                "thread%s\n",
                usableCores(), budget.encodeAside ? "on a thread of its own" : "on the worker", budget.converterThreads,
                budget.converterThreads == 1 ? "" : "s", budget.decoderThreads, budget.decoderThreads == 1 ? "" : "s");
    printAllocations(figures);
    // Verification runs only on request, and a mismatch turns the result into a failure.
    if (options.verify && !verifyOutputs(figures))
        allEncoded = false;

    const FrameAllocations &a = figures.events->frameAllocations();
    // A single key=value line holding the headline figures, after the readable report.
    std::printf("RESULT frames=%llu wall=%.4f fps=%.3f cpu=%.3f peak_mib=%.1f worker_allocs_per_frame=%.3f "
                "quiet_frame_allocs_besides_event=%.3f ok=%d\n",
                static_cast<unsigned long long>(frames), figures.wallSeconds, perSecond(frames, figures.wallSeconds),
                figures.cpuSeconds, figures.peakMiB, perFrame(a.workerAllocations, a.frames),
                quietFrameAllocations(figures), allEncoded ? 1 : 0);
    // Exits with 0 only when every movie was probed and encoded, and verified when that was asked.
    return allEncoded ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    BenchOptions options;
    std::string error;
    // An empty error ends the program with 0 without running anything. Any other error prints the
    // usage and exits with 2.
    if (!parseBenchOptions(argc, argv, options, error)) {
        if (error.empty())
            return 0;
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        printUsage(argv[0]);
        return 2;
    }
    // From here on, only FFmpeg's error messages reach the log.
    av_log_set_level(AV_LOG_ERROR);
    ignoreFileSizeLimitSignal();
    // Each path option is paired with its writer. Empty paths are skipped, and the first failed
    // write ends the program with 1.
    const struct {
        const std::string &path;
        bool (*write)(const std::string &, std::string &);
    } benchMovies[] = {{options.standardMoviePath, writeStandardMovie},
                       {options.grainyMoviePath, writeGrainyMovie},
                       {options.cameraMoviePath, writeCameraMovie}};
    bool wroteMovie = false;
    for (const auto &movie : benchMovies) {
        if (movie.path.empty())
            continue;
        if (!movie.write(movie.path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %s\n", movie.path.c_str());
        wroteMovie = true;
    }
    // Writing movies with none to encode ends the program with 0 before the toolkit starts.
    if (wroteMovie && options.movies.empty())
        return 0;
    // The worker is a toolkit thread; the toolkit's base is all it needs.
    wxInitializer toolkit;
    // Without the toolkit, no worker thread can be made, so the program stops with 1.
    if (!toolkit.IsOk()) {
        std::fprintf(stderr, "the toolkit did not start\n");
        return 1;
    }
    nameFilesAsTheWindowProgramDoes();
    return runBench(options);
}

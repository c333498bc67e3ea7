/*
 * Runs each posted event through QueueEvent on the thread that posts it, routing it by type and
 * deleting it. Preview-ready events reach onFrame, which reads the allocation counters at each
 * frame and adds the difference between consecutive frames after the warm-up; session status
 * events open and close a MovieFigures entry; the completion event stores the summary under
 * summaryLock; log events are echoed, and a success line marks the open movie.
 * measurePreviewPostAllocations posts to this handler itself with frame counting switched off, to
 * price one post.
 */
#include "CountingEventHandler.h"

#include "AllocationCounter.h"
#include "MemoryUsage.h"

#include <cstdio>

namespace {

constexpr const char kMovieStatusPrefix[] = "Encoding movie ";
constexpr const char kSuccessPrefix[] = "Successfully encoded ";
constexpr int kCalibrationPosts = 1000;

bool startsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

void CountingEventHandler::QueueEvent(wxEvent *event)
{
    const wxEventType type = event->GetEventType();
    // Without the toolkit's GUI library the events are thread events; either
    // kind carries its text and number in the same part.
    const auto *payload = dynamic_cast<const wxEventBasicPayloadMixin *>(event);
    // The frequent events are only counted: nothing here may allocate per
    // frame, or the counts would measure the bench.
    if (type == EVT_PREVIEW_READY) {
        // Calibration posts are the bench's own and must not count as frames.
        if (!measuring)
            onFrame();
    } else if (type == EVT_SESSION_STATUS && payload != nullptr) {
        const std::string text(payload->GetString().utf8_str());
        // A status beginning "Encoding movie " opens a movie and an empty status closes it; other
        // statuses only count as events below.
        if (startsWith(text, kMovieStatusPrefix))
            beginMovie(text);
        else if (text.empty())
            endMovie();
    } else if (type == EVT_SESSION_COMPLETE && payload != nullptr) {
        std::lock_guard<std::mutex> lock(summaryLock);
        summaryText = payload->GetString().utf8_str();
        failedMovieCount = payload->GetInt();
        sessionCompleteArrived = true;
    } else if (payload != nullptr && type == EVT_LOG_ERROR) {
        echoLogLine("error", payload->GetString());
    } else if (payload != nullptr && type == EVT_LOG_WARNING) {
        echoLogLine("warning", payload->GetString());
    } else if (payload != nullptr && (type == EVT_LOG_INFO || type == EVT_LOG_DEBUG)) {
        echoLogLine(type == EVT_LOG_INFO ? "info" : "debug", payload->GetString());
        // A success line marks the movie opened last, and only while it is open.
        if (inMovie && startsWith(std::string(payload->GetString().utf8_str()), kSuccessPrefix))
            movieFigures.back().succeeded = true;
    }
    // Any other event since the last frame makes the next frame not quiet.
    if (type != EVT_PREVIEW_READY)
        ++eventsSinceFrame;
    // QueueEvent takes ownership of the event, so deleting it here keeps nothing queued.
    delete event;
}

void CountingEventHandler::onFrame()
{
    const uint64_t worker = allocations::threadCount();
    const uint64_t workerBytes = allocations::threadBytes();
    const uint64_t process = allocations::processCount();
    if (inMovie) {
        MovieFigures &movie = movieFigures.back();
        if (movie.frames == 0)
            movie.firstFrame = MovieFigures::Clock::now();
        ++movie.frames;
        // The first frame after the warm-up only sets the starting counts.
        if (movie.frames > FrameAllocations::kWarmUpFrames + 1) {
            const uint64_t frameAllocations = worker - lastWorkerCount;
            ++videoPassAllocations.frames;
            videoPassAllocations.workerAllocations += frameAllocations;
            videoPassAllocations.workerBytes += workerBytes - lastWorkerBytes;
            videoPassAllocations.processAllocations += process - lastProcessCount;
            if (eventsSinceFrame == 0) {
                ++videoPassAllocations.quietFrames;
                videoPassAllocations.quietWorkerAllocations += frameAllocations;
                if (frameAllocations > videoPassAllocations.quietWorkerMax)
                    videoPassAllocations.quietWorkerMax = frameAllocations;
            }
        }
    }
    // Counts are kept at every frame, in a movie or not, as the next frame's baseline.
    eventsSinceFrame = 0;
    lastWorkerCount = worker;
    lastWorkerBytes = workerBytes;
    lastProcessCount = process;
}

void CountingEventHandler::beginMovie(const std::string &statusText)
{
    // A new status closes the previous movie, so movies in a row need no empty status between
    // them.
    endMovie();
    MovieFigures movie;
    movie.statusText = statusText;
    // resetPeak's result tells whether peakMiB will cover only this movie or the whole process.
    movie.peakSinceStart = memory::resetPeak();
    movie.start = MovieFigures::Clock::now();
    movieFigures.push_back(movie);
    inMovie = true;
}

void CountingEventHandler::endMovie()
{
    if (!inMovie)
        return;
    MovieFigures &movie = movieFigures.back();
    movie.end = MovieFigures::Clock::now();
    movie.peakMiB = memory::peakMiB();
    inMovie = false;
}

void CountingEventHandler::echoLogLine(const char *level, const wxString &text)
{
    if (!echoLog)
        return;
    std::string line = std::string(level) + ": " + std::string(text.utf8_str());
    // Trailing newlines go, so each log line prints as exactly one line.
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    std::fprintf(stderr, "%s\n", line.c_str());
}

double CountingEventHandler::measurePreviewPostAllocations()
{
    measuring = true;
    const uint64_t before = allocations::threadCount();
    for (int i = 0; i < kCalibrationPosts; ++i)
        postPreviewReady(this);
    const uint64_t after = allocations::threadCount();
    measuring = false;
    // The calling thread's count difference over the posts, divided: 2000 allocations over 1000
    // posts gives 2.0.
    return static_cast<double>(after - before) / kCalibrationPosts;
}

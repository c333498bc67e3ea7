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
    const auto *command = dynamic_cast<wxCommandEvent *>(event);
    // The frequent events are only counted: nothing here may allocate per
    // frame, or the counts would measure the bench.
    if (type == EVT_PREVIEW_READY) {
        if (!measuring_)
            onFrame();
    } else if (type == EVT_SESSION_STATUS && command != nullptr) {
        const std::string text(command->GetString().utf8_str());
        if (startsWith(text, kMovieStatusPrefix))
            beginMovie(text);
        else if (text.empty())
            endMovie();
    } else if (type == EVT_SESSION_COMPLETE && command != nullptr) {
        std::lock_guard<std::mutex> lock(summaryLock_);
        summary_ = command->GetString().utf8_str();
        failedMovies_ = command->GetInt();
        sessionCompleted_ = true;
    } else if (command != nullptr && type == EVT_LOG_ERROR) {
        echoLogLine("error", command->GetString());
    } else if (command != nullptr && type == EVT_LOG_WARNING) {
        echoLogLine("warning", command->GetString());
    } else if (command != nullptr && (type == EVT_LOG_INFO || type == EVT_LOG_DEBUG)) {
        echoLogLine(type == EVT_LOG_INFO ? "info" : "debug", command->GetString());
        if (inMovie_ && startsWith(std::string(command->GetString().utf8_str()), kSuccessPrefix))
            movies_.back().succeeded = true;
    }
    if (type != EVT_PREVIEW_READY)
        ++eventsSinceFrame_;
    delete event;
}

void CountingEventHandler::onFrame()
{
    const uint64_t worker = allocations::threadCount();
    const uint64_t workerBytes = allocations::threadBytes();
    const uint64_t process = allocations::processCount();
    if (inMovie_) {
        MovieFigures &movie = movies_.back();
        if (movie.frames == 0)
            movie.firstFrame = MovieFigures::Clock::now();
        ++movie.frames;
        // The first frame after the warm-up only sets the starting counts.
        if (movie.frames > FrameAllocations::kWarmUpFrames + 1) {
            const uint64_t frameAllocations = worker - lastWorkerCount_;
            ++allocations_.frames;
            allocations_.workerAllocations += frameAllocations;
            allocations_.workerBytes += workerBytes - lastWorkerBytes_;
            allocations_.processAllocations += process - lastProcessCount_;
            if (eventsSinceFrame_ == 0) {
                ++allocations_.quietFrames;
                allocations_.quietWorkerAllocations += frameAllocations;
                if (frameAllocations > allocations_.quietWorkerMax)
                    allocations_.quietWorkerMax = frameAllocations;
            }
        }
    }
    eventsSinceFrame_ = 0;
    lastWorkerCount_ = worker;
    lastWorkerBytes_ = workerBytes;
    lastProcessCount_ = process;
}

void CountingEventHandler::beginMovie(const std::string &statusText)
{
    endMovie();
    MovieFigures movie;
    movie.statusText = statusText;
    movie.peakSinceStart = memory::resetPeak();
    movie.start = MovieFigures::Clock::now();
    movies_.push_back(movie);
    inMovie_ = true;
}

void CountingEventHandler::endMovie()
{
    if (!inMovie_)
        return;
    MovieFigures &movie = movies_.back();
    movie.end = MovieFigures::Clock::now();
    movie.peakMiB = memory::peakMiB();
    inMovie_ = false;
}

void CountingEventHandler::echoLogLine(const char *level, const wxString &text)
{
    if (!echoLog)
        return;
    std::string line = std::string(level) + ": " + std::string(text.utf8_str());
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    std::fprintf(stderr, "%s\n", line.c_str());
}

double CountingEventHandler::measurePreviewPostAllocations()
{
    measuring_ = true;
    const uint64_t before = allocations::threadCount();
    for (int i = 0; i < kCalibrationPosts; ++i)
        postPreviewReady(this);
    const uint64_t after = allocations::threadCount();
    measuring_ = false;
    return static_cast<double>(after - before) / kCalibrationPosts;
}

// Stands in for the GUI's end of the session events: every event the engine
// posts is looked at and deleted at once, so nothing piles up in a queue while
// no event loop runs. From the events it learns where each movie begins and
// ends, counts the encoded frames (one preview-ready event each), echoes the
// log lines, measures each movie's peak memory, and counts the heap
// allocations made on the worker thread between two frames.
#pragma once

#include "app/EventHandler.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct MovieFigures {
    using Clock = std::chrono::steady_clock;

    std::string statusText;   // "Encoding movie i of n (name)..."
    Clock::time_point start;  // the movie's session status arrived
    Clock::time_point firstFrame;
    Clock::time_point end;  // the next movie began or the session ended
    uint64_t frames = 0;
    double peakMiB = 0.0;  // since the movie began, or of the process (see peakSinceStart)
    bool peakSinceStart = false;
    bool succeeded = false;  // "Successfully encoded" was posted for it

    double seconds() const { return std::chrono::duration<double>(end - start).count(); }
    double videoSeconds() const { return frames ? std::chrono::duration<double>(end - firstFrame).count() : 0.0; }
};

// Allocations of the frames of the video pass, leaving out the first
// kWarmUpFrames of each movie, in which buffers are still being made.
struct FrameAllocations {
    static constexpr uint64_t kWarmUpFrames = 10;

    uint64_t frames = 0;
    uint64_t workerAllocations = 0;  // on the worker thread
    uint64_t workerBytes = 0;
    uint64_t processAllocations = 0;  // on every thread
    // Frames in which the worker posted nothing but the frame's preview-ready
    // event: no progress, status or log line.
    uint64_t quietFrames = 0;
    uint64_t quietWorkerAllocations = 0;
    uint64_t quietWorkerMax = 0;
};

class CountingEventHandler : public EventHandler {
public:
    void QueueEvent(wxEvent *event) override;

    // Allocations that one postPreviewReady costs the posting thread, the
    // event's own included. Called before the session starts.
    double measurePreviewPostAllocations();

    // Read once the worker has finished.
    const std::vector<MovieFigures> &movies() const { return movieFigures; }
    const FrameAllocations &frameAllocations() const { return videoPassAllocations; }
    const std::string &summary() const { return summaryText; }
    int failedMovies() const { return failedMovieCount; }
    bool sessionCompleted() const { return sessionCompleteArrived; }

    bool echoLog = true;  // log lines to standard error as they arrive

private:
    void onFrame();
    void beginMovie(const std::string &statusText);
    void endMovie();
    void echoLogLine(const char *level, const wxString &text);

    std::vector<MovieFigures> movieFigures;
    bool inMovie = false;
    FrameAllocations videoPassAllocations;
    uint64_t lastWorkerCount = 0;
    uint64_t lastWorkerBytes = 0;
    uint64_t lastProcessCount = 0;
    uint64_t eventsSinceFrame = 0;
    bool measuring = false;

    std::mutex summaryLock;
    std::string summaryText;
    int failedMovieCount = 0;
    bool sessionCompleteArrived = false;
};

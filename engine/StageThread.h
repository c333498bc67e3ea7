// Runs its owner's jobs one after another, in the order they are handed over,
// on a thread of its own, so that the owner can do other work while they run;
// made without a thread, it runs each job in place when it is handed over.
// Jobs are numbers that the work function, given once, knows how to run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class StageThread {
public:
    // `threaded`: start the thread now (when it can't be made, jobs run in
    // place). At most `capacity` jobs wait or run at a time.
    StageThread(std::function<void(int)> workFunction, bool threaded, int capacity);
    // Waits for the jobs handed over, then ends the thread.
    ~StageThread();
    StageThread(const StageThread &) = delete;
    StageThread &operator=(const StageThread &) = delete;

    bool threaded() const { return thread.joinable(); }

    // Hands `job` over, to run after those before it (waiting first while
    // `capacity` jobs wait or run); returns its ticket for waitFor(). What
    // the caller wrote before is visible to the job, and what the job wrote
    // is visible after waitFor().
    uint64_t start(int job);
    // Waits until the job with this ticket has ended.
    void waitFor(uint64_t ticket);
    // Waits until every job handed over has ended.
    void waitForAll();

private:
    void run();

    std::function<void(int)> work;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> jobs;  // the job of ticket t is at (t - 1) % capacity
    uint64_t started = 0;   // tickets handed out
    uint64_t ended = 0;     // jobs that have ended; every ticket up to it
    bool quitting = false;
    std::thread thread;
};

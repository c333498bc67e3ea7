// Runs its owner's jobs one at a time on a thread of its own, so that the
// owner can do other work while a job runs; made without a thread, it runs
// each job in place when it is handed over. Jobs are numbers that the work
// function, given once, knows how to run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class StageThread {
public:
    // `threaded`: start the thread now (when it can't be made, jobs run in place).
    StageThread(std::function<void(int)> work, bool threaded);
    // Waits for the job that runs, then ends the thread.
    ~StageThread();
    StageThread(const StageThread &) = delete;
    StageThread &operator=(const StageThread &) = delete;

    bool threaded() const { return thread_.joinable(); }

    // Waits until the job before has ended, then starts `job`; returns its
    // ticket for waitFor(). What the caller wrote before is visible to the
    // job, and what the job wrote is visible after waitFor().
    uint64_t start(int job);
    // Waits until the job with this ticket has ended.
    void waitFor(uint64_t ticket);
    // Waits until every job handed over has ended.
    void waitForAll();

private:
    void run();

    std::function<void(int)> work_;
    std::mutex lock_;
    std::condition_variable changed_;
    uint64_t started_ = 0;  // tickets handed out
    uint64_t ended_ = 0;    // jobs that have ended; every ticket up to it
    int job_ = 0;           // the job of ticket started_
    bool quitting_ = false;
    std::thread thread_;
};

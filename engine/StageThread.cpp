#include "engine/StageThread.h"

#include <system_error>

StageThread::StageThread(std::function<void(int)> work, bool threaded, int capacity)
    : work_(std::move(work)), jobs_(static_cast<size_t>(capacity > 0 ? capacity : 1))
{
    if (!threaded)
        return;
    try {
        thread_ = std::thread(&StageThread::run, this);
    } catch (const std::system_error &) {
        // No thread to be had: the jobs run in place.
    }
}

StageThread::~StageThread()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        quitting_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

uint64_t StageThread::start(int job)
{
    if (!thread_.joinable()) {
        work_(job);
        ++started_;
        ended_ = started_;
        return started_;
    }
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return started_ - ended_ < jobs_.size(); });
    jobs_[started_ % jobs_.size()] = job;
    const uint64_t ticket = ++started_;
    guard.unlock();
    changed_.notify_all();
    return ticket;
}

void StageThread::waitFor(uint64_t ticket)
{
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this, ticket] { return ended_ >= ticket; });
}

void StageThread::waitForAll()
{
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return ended_ == started_; });
}

// Jobs still waiting when the owner quits are run all the same: the owner
// waits for what it handed over.
void StageThread::run()
{
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return quitting_ || started_ > ended_; });
        if (started_ == ended_)
            return;
        const int job = jobs_[ended_ % jobs_.size()];
        guard.unlock();
        work_(job);
        guard.lock();
        ++ended_;
        changed_.notify_all();
    }
}

/*
 * Keeps handed-over jobs in a ring of capacity slots, guarded by one mutex and one condition
 * variable that start(), the waits and run() share. started counts tickets handed out and ended
 * counts jobs finished, so ticket t has ended once ended >= t.
 */
#include "engine/StageThread.h"

#include <system_error>

StageThread::StageThread(std::function<void(int)> workFunction, bool threaded, int capacity)
    : work(std::move(workFunction)), jobs(static_cast<size_t>(capacity > 0 ? capacity : 1))
{
    if (!threaded)
        return;
    try {
        thread = std::thread(&StageThread::run, this);
    } catch (const std::system_error &) {
        // No thread to be had: the jobs run in place.
    }
}

StageThread::~StageThread()
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(lock);
        quitting = true;
    }
    changed.notify_all();
    thread.join();
}

uint64_t StageThread::start(int job)
{
    if (!thread.joinable()) {
        work(job);
        ++started;
        // In place, both counters advance together, so waitFor() on the returned ticket returns at
        // once.
        ended = started;
        return started;
    }
    std::unique_lock<std::mutex> guard(lock);
    // Waits while the ring is full: with capacity 2 and tickets 1 and 2 not ended, a third start()
    // waits for ticket 1.
    changed.wait(guard, [this] { return started - ended < jobs.size(); });
    jobs[started % jobs.size()] = job;
    const uint64_t ticket = ++started;
    guard.unlock();
    changed.notify_all();
    return ticket;
}

void StageThread::waitFor(uint64_t ticket)
{
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this, ticket] { return ended >= ticket; });
}

void StageThread::waitForAll()
{
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return ended == started; });
}

// Jobs still waiting when the owner quits are run all the same: the owner
// waits for what it handed over.
void StageThread::run()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return quitting || started > ended; });
        // Reached with nothing queued only when quitting, so every queued job runs before the
        // thread ends.
        if (started == ended)
            return;
        const int job = jobs[ended % jobs.size()];
        // Unlocked during the job so that start() can queue the next ones.
        guard.unlock();
        work(job);
        guard.lock();
        ++ended;
        changed.notify_all();
    }
}

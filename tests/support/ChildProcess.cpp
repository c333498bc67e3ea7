/*
 * Forks a child that runs the body and writes its result into a pipe, while the parent drains the
 * pipe and polls waitpid until the child ends or the deadline passes. The exit status then decides
 * between ended, a signal and a failed hand-over; only a run that ended keeps its report.
 */
#include "ChildProcess.h"

#include "util/WholeWriting.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Takes what has arrived so far, without waiting for more.
void takeArrived(int fd, std::string &received)
{
    char chunk[4096];
    for (;;) {
        // The pipe is non-blocking, so an empty pipe gives -1 with EAGAIN and a closed one gives
        // 0; both end the loop.
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        received.append(chunk, static_cast<size_t>(count));
    }
}

void closeBoth(const int channel[2])
{
    ::close(channel[0]);
    ::close(channel[1]);
}

}  // namespace

ChildRun inChildProcess(const std::function<std::string()> &body, std::chrono::seconds deadline)
{
    ChildRun run;
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        run.failure = std::string("no pipe to the child: ") + std::strerror(errno);
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        run.failure = std::string("no child process: ") + std::strerror(errno);
        closeBoth(channel);
        return run;
    }
    if (child == 0) {
        ::close(channel[0]);
        const bool handedOver = writeWhole(channel[1], body());
        // _exit keeps the child from running the parent's atexit handlers.
        _exit(handedOver ? 0 : 1);
    }
    ::close(channel[1]);
    ::fcntl(channel[0], F_SETFL, ::fcntl(channel[0], F_GETFL) | O_NONBLOCK);

    // The report is taken while the child runs: a long one would otherwise
    // fill the pipe and keep the child from ending.
    int status = 0;
    const testing::AssertionResult ended = waitUntil(
        [&] {
            takeArrived(channel[0], run.report);
            return ::waitpid(child, &status, WNOHANG) == child;
        },
        "the child process to end", {}, deadline);
    // A child past the deadline is killed and then reaped with a blocking waitpid, so none is left
    // as a zombie.
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        run.failure = std::string(ended.message()) + "; it was killed";
    } else {
        // What the child wrote just before ending may arrive after the last poll's read.
        takeArrived(channel[0], run.report);
        if (WIFSIGNALED(status))
            run.failure = "the child process was ended by signal " + std::to_string(WTERMSIG(status));
        else if (WEXITSTATUS(status) != 0)
            run.failure = "the child process could not hand over its report";
        else
            run.ended = true;
    }
    ::close(channel[0]);
    if (!run.ended)
        run.report.clear();
    return run;
}

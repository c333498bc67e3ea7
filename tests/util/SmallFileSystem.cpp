/*
 * Runs a test body in a child process after giving that child private mount namespaces (and a user
 * namespace when not root) and a tmpfs over the folder. The child's report starts with '+' when it
 * is the body's result and '-' when it is why mounting failed, and the parent splits that mark off
 * into mounted and report.
 */
#include "SmallFileSystem.h"

#include "support/ChildProcess.h"

#include "util/WholeWriting.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// False when the open, the write or the close fails; the close still runs after a failed write.
bool writeProcFile(const char *path, const std::string &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = writeWhole(fd, text);
    return ::close(fd) == 0 && written;
}

// A step's name with the system's text for the current errno, as the report of a mount that
// failed.
std::string failed(const char *step)
{
    return std::string(step) + ": " + std::strerror(errno);
}

// In the child: its own namespaces and the tmpfs. Empty when mounted.
std::string mountSmallFileSystem(const std::string &folder, const std::string &options)
{
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return failed("unshare");
    } else {
        // The ids are read before unshare, because inside the new user namespace they are unmapped
        // until the maps are written; each then maps to itself.
        const std::string uid = std::to_string(::geteuid());
        const std::string gid = std::to_string(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return failed("unshare");
        // setgroups must be denied before a process without privilege may write its gid_map.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
            !writeProcFile("/proc/self/gid_map", gid + " " + gid + " 1"))
            return failed("user namespace ids");
    }
    // Nothing mounted here may reach the machine's own mounts.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("private mounts");
    if (::mount("tolv-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return failed("mount tmpfs");
    return std::string();
}

}  // namespace

SmallFileSystemRun inSmallFileSystem(const std::string &folder, const std::string &options,
                                     const std::function<std::string()> &body)
{
    const ChildRun child = inChildProcess([&] {
        const std::string notMounted = mountSmallFileSystem(folder, options);
        return notMounted.empty() ? "+" + body() : "-" + notMounted;
    });
    SmallFileSystemRun run;
    if (!child.ended || child.report.empty()) {
        run.report = child.ended ? "the child ended without a report" : child.failure;
        run.mounted = true;  // not a reason to skip: the run failed
        return run;
    }
    // The first character tells which branch in the child made the report; the rest is the report
    // itself.
    run.mounted = child.report[0] == '+';
    run.report = child.report.substr(1);
    return run;
}

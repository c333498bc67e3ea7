// A small file system that a test can fill: a tmpfs of its own, mounted for a
// child process only (in a mount namespace of its own, and a user namespace
// when the tests don't run as root), so nothing outside the child sees it and
// it goes when the child ends. Where this machine lets no process mount one,
// the run says so and the case can skip.
#pragma once

#include <functional>
#include <string>

struct SmallFileSystemRun {
    bool mounted = false;
    std::string report;  // what the body gave, or why nothing could be mounted
};

// Mounts a tmpfs with `options` (such as "size=256k,nr_inodes=32") over
// `folder` and runs `body` in the child, beneath it.
SmallFileSystemRun inSmallFileSystem(const std::string &folder, const std::string &options,
                                     const std::function<std::string()> &body);

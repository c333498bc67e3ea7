/*
 * Reads a file's device and inode through stat, following links, and compares two paths by them.
 */
#include "util/FileIdentity.h"

FileIdentity identityOf(const struct stat &status)
{
    return FileIdentity{status.st_dev, status.st_ino};
}

std::optional<FileIdentity> identityOfFileAt(const std::string &path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

bool nameTheSameFile(const std::string &first, const std::string &second)
{
    const std::optional<FileIdentity> one = identityOfFileAt(first);
    // A first path that names nothing gives false, even when the second names nothing too.
    return one && identityOfFileAt(second) == one;
}

// Which file a path names: its device and inode. Two names of one file (a
// link, another spelling of the path, a.mov and a.mp4 that both give a.tvc)
// are one file, and two files of one name in different places are two.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity &other) const { return device == other.device && inode == other.inode; }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};

// The file that `status` (of stat or fstat) describes.
FileIdentity identityOf(const struct stat &status);

// The file that `path` (in the file system's encoding, links followed) names
// now; nothing when it names none.
std::optional<FileIdentity> identityOfFileAt(const std::string &path);

// Whether both paths name one file that exists.
bool nameTheSameFile(const std::string &first, const std::string &second);

#include "util/FileReplacement.h"

#include "util/RegularFileOpening.h"
#include "util/WholeWriting.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

// Writes all of the text and gets it onto the disk; true when every step worked.
bool finishWriting(int fd, const std::string &text)
{
    const bool complete = writeWhole(fd, text) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && complete;
}

// Whether the process may write a file of `length` bytes at all: its own
// file-size limit fails every write past the limit, even over bytes the file
// already has, where no reservation of room would have failed first.
bool withinFileSizeLimit(size_t length)
{
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           static_cast<rlim_t>(length) <= limit.rlim_cur;
}

// Writes a regular file over itself. Room for the whole new text is reserved
// before any byte of the old one changes, so a file system without room (or a
// file-size limit) fails the save with the old text whole; the new text then
// goes over the old bytes, and the file is cut to the new length only at the
// end, when nothing can fail for want of room any more.
bool overwriteRegularFile(int fd, const struct stat &old, const std::string &text)
{
    const off_t length = static_cast<off_t>(text.size());
    if (!withinFileSizeLimit(text.size()))
        return false;
    if (::posix_fallocate(fd, 0, length) != 0) {
        // One that failed part-way may have lengthened the file (with zeros,
        // after the old text); it gets its old length back, which needs no room.
        struct stat now {};
        if (::fstat(fd, &now) == 0 && now.st_size > old.st_size) {
            const int cut = ::ftruncate(fd, old.st_size);
            (void)cut;  // failing that, zeros follow the old text, and a zero ends the text when read
        }
        return false;
    }
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeWhole(fd, text) && ::ftruncate(fd, length) == 0;
}

// Where a new file would change what the file is, the file itself is
// written, through the descriptor it was opened by: it keeps everything it is
// (owner, group, permissions, other names). A kill during the writing itself
// can still leave a mix of the two texts; everything that fails for want of
// room fails before it.
FileReplacement writeInPlace(int fd, const struct stat &old, const std::string &text)
{
    const bool complete = overwriteRegularFile(fd, old, text) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && complete ? FileReplacement::Done : FileReplacement::CannotWrite;
}

// The regular file at `path` opened for writing (made when `flags` say so);
// -1 when it can't be opened or is anything else, which is never written.
int openRegularFileToWrite(const std::string &path, int flags, struct stat &status)
{
    int fd = -1;
    return openRegularFile(path, O_WRONLY | flags, fd, status) == RegularFileOpening::Opened ? fd : -1;
}

// A new file next to `path`, made so that nothing that appeared meanwhile is
// taken over; -1 when the folder takes none.
int createTemporaryFile(const std::string &path, std::string &tempPath)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the new file what the old one was; false when its owner or group
// can't be kept (only the old file itself keeps them then).
bool takeOver(int fd, const struct stat &old)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return false;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes a file where there was none: a new file renamed into place, or,
// where the folder takes no other new file, the file made at the path itself.
FileReplacement writeNewFile(const std::string &path, const std::string &text)
{
    std::string tempPath;
    const int fd = createTemporaryFile(path, tempPath);
    if (fd < 0) {
        struct stat made {};
        const int madeFd = openRegularFileToWrite(path, O_CREAT, made);
        return madeFd < 0 ? FileReplacement::CannotOpen : writeInPlace(madeFd, made, text);
    }
    if (!finishWriting(fd, text) || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return FileReplacement::CannotWrite;
    }
    return FileReplacement::Done;
}

}  // namespace

FileReplacement replaceFile(const std::string &path, const std::string &text)
{
    if (path.empty())
        return FileReplacement::CannotOpen;

    // The target is opened once, as it stands, and what that open found is
    // what is written: a folder, a read-only file, a FIFO or a device is not.
    struct stat existing {};
    const int fd = openRegularFileToWrite(path, 0, existing);
    if (fd < 0) {
        struct stat there {};
        return ::stat(path.c_str(), &there) == 0 ? FileReplacement::CannotOpen : writeNewFile(path, text);
    }
    if (existing.st_nlink > 1)
        return writeInPlace(fd, existing, text);
    std::string finalPath = path;
    if (char *resolved = ::realpath(path.c_str(), nullptr)) {
        finalPath = resolved;
        std::free(resolved);
    }

    std::string tempPath;
    const int tempFd = createTemporaryFile(finalPath, tempPath);
    if (tempFd < 0)
        return writeInPlace(fd, existing, text);
    if (!takeOver(tempFd, existing)) {
        ::close(tempFd);
        ::unlink(tempPath.c_str());
        return writeInPlace(fd, existing, text);
    }
    ::close(fd);
    if (!finishWriting(tempFd, text) || ::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return FileReplacement::CannotWrite;
    }
    return FileReplacement::Done;
}

#include "engine/FileReplacement.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

// Writes all of the text from where the file stands; true when it all went.
bool writeAll(int fd, const std::string &text)
{
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

// Writes all of the text and gets it onto the disk; true when every step worked.
bool finishWriting(int fd, const std::string &text)
{
    const bool complete = writeAll(fd, text) && ::fsync(fd) == 0;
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
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, text) && ::ftruncate(fd, length) == 0;
}

// Where a new file would change what the file is, the file itself is
// written: it keeps everything it is (owner, group, permissions, other
// names). A kill during the writing itself can still leave a mix of the two
// texts; everything that fails for want of room fails before it.
FileReplacement writeInPlace(const std::string &path, const std::string &text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return FileReplacement::CannotOpen;
    struct stat old {};
    if (::fstat(fd, &old) != 0) {
        ::close(fd);
        return FileReplacement::CannotWrite;
    }
    if (!S_ISREG(old.st_mode))  // a device or a pipe has no bytes to keep
        return finishWriting(fd, text) ? FileReplacement::Done : FileReplacement::CannotWrite;
    const bool complete = overwriteRegularFile(fd, old, text) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && complete ? FileReplacement::Done : FileReplacement::CannotWrite;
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

}  // namespace

FileReplacement replaceFile(const std::string &path, const std::string &text)
{
    std::string finalPath = path;
    if (finalPath.empty())
        return FileReplacement::CannotOpen;

    struct stat existing {};
    const bool exists = ::stat(finalPath.c_str(), &existing) == 0;
    if (exists) {
        // The target must be writable as it stands, as when it is opened for
        // writing in place (a folder or a read-only file is not); a pipe
        // without a reader is not waited for.
        const int probe = ::open(finalPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0)
            return FileReplacement::CannotOpen;
        ::close(probe);
        if (existing.st_nlink > 1 || !S_ISREG(existing.st_mode))
            return writeInPlace(finalPath, text);
        if (char *resolved = ::realpath(finalPath.c_str(), nullptr)) {
            finalPath = resolved;
            std::free(resolved);
        }
    }

    std::string tempPath;
    const int fd = createTemporaryFile(finalPath, tempPath);
    if (fd < 0)
        return writeInPlace(finalPath, text);
    if (exists && !takeOver(fd, existing)) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        return writeInPlace(finalPath, text);
    }
    if (!finishWriting(fd, text) || ::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return FileReplacement::CannotWrite;
    }
    return FileReplacement::Done;
}

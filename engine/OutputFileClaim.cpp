#include "engine/OutputFileClaim.h"

#include "tolv_format.h"
#include "util/FileIdentity.h"
#include "util/RegularFileOpening.h"
#include "util/RegularFileReading.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// The first bytes of every Tolv file: the file header's magic and format tag.
constexpr char kTolvStart[] = TOLV_FILE_MAGIC TOLV_FILE_FORMAT_TAG;
constexpr size_t kTolvStartLength = sizeof kTolvStart - 1;

// A file that someone else makes, or removes, at each look could keep take()
// going round; after this many rounds it is left alone.
constexpr int kTakeAttempts = 3;

// Locks the file for this encode unless another holds it (false then). A
// file system without such locks (some network ones) can't keep two encodes
// apart: the file is taken unlocked there.
bool lockUnlessHeldElsewhere(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno != EWOULDBLOCK;
}

bool isSymbolicLink(const std::string &path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool isRegularFile(const std::string &path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A link that leads nowhere makes the file where it leads, as the codec's
// own open would; one that anyone else made there first (it holds
// something) is left for the next look. -1 with EEXIST then.
int makeThroughLink(const std::string &path)
{
    int opened = -1;
    struct stat status {};
    const RegularFileOpening opening = openRegularFile(path, O_WRONLY | O_CREAT, opened, status);
    if (opening == RegularFileOpening::CannotOpen)
        return -1;
    if (opening == RegularFileOpening::Opened && status.st_size == 0)
        return opened;
    if (opening == RegularFileOpening::Opened)
        ::close(opened);
    errno = EEXIST;
    return -1;
}

// Whether a file that begins with `start` (all of it, when it is shorter) is
// one that an encode has written.
bool beginsAsATolvFile(const std::string &start)
{
    return start.compare(0, kTolvStartLength, kTolvStart, std::min(start.size(), kTolvStartLength)) == 0;
}

}  // namespace

OutputFileClaim::~OutputFileClaim()
{
    release();
}

OutputFileClaim::Outcome OutputFileClaim::take(const std::string &path)
{
    release();
    for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
        int opened = -1;
        off_t length = 0;
        const RegularFileOpening opening = openRegularFileToRead(path, opened, length);
        if (opening == RegularFileOpening::Opened)
            return holdExisting(opened, length);
        if (opening == RegularFileOpening::NotRegular)
            return Outcome::NothingToHold;
        if (errno != ENOENT)
            return isRegularFile(path) ? Outcome::NotATolvFile : Outcome::NothingToHold;

        // Made only where nothing is, so that no file that appears meanwhile
        // is taken for one made here.
        opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (opened < 0 && errno == EEXIST && isSymbolicLink(path))
            opened = makeThroughLink(path);
        if (opened >= 0)
            return holdMade(opened);
        if (errno != EEXIST)
            return Outcome::NothingToHold;
        // Something came to be at the path meanwhile: look again.
    }
    // Whatever keeps coming and going there is left alone.
    return Outcome::NotATolvFile;
}

OutputFileClaim::Outcome OutputFileClaim::holdExisting(int opened, off_t length)
{
    // Locked before it is read: an encode that holds the file may have
    // emptied it to begin.
    if (!lockUnlessHeldElsewhere(opened)) {
        ::close(opened);
        return Outcome::HeldElsewhere;
    }
    std::string start;
    if (!readUpToLength(opened, std::min<off_t>(length, kTolvStartLength), start) || !beginsAsATolvFile(start)) {
        ::close(opened);
        return Outcome::NotATolvFile;
    }
    return keep(opened, false);
}

OutputFileClaim::Outcome OutputFileClaim::holdMade(int opened)
{
    // Another encode may have found the new file first; it is then its own.
    if (!lockUnlessHeldElsewhere(opened)) {
        ::close(opened);
        return Outcome::HeldElsewhere;
    }
    return keep(opened, true);
}

// A file that can't be told apart from others is not written.
OutputFileClaim::Outcome OutputFileClaim::keep(int opened, bool madeHere)
{
    struct stat status {};
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(opened);
        return Outcome::NotATolvFile;
    }
    fd = opened;
    made = madeHere;
    file = identityOf(status);
    return Outcome::Held;
}

bool OutputFileClaim::namedBy(const std::string &path) const
{
    return held() && identityOfFileAt(path) == file;
}

void OutputFileClaim::removeMadeFileIfEmpty(const std::string &path)
{
    struct stat status {};
    if (!made || ::fstat(fd, &status) != 0 || status.st_size != 0 || !namedBy(path))
        return;
    // Where a link led to the file, the link stays as it was found.
    if (char *madeFile = ::realpath(path.c_str(), nullptr)) {
        ::unlink(madeFile);
        std::free(madeFile);
    }
}

void OutputFileClaim::release()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    made = false;
    file = FileIdentity();
}

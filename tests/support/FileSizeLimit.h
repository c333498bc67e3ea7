// Makes every write beyond a given file size fail, as on a full disk, for as
// long as the object lives. It lowers the process's soft RLIMIT_FSIZE and
// ignores SIGXFSZ (which would otherwise end the process), so writes past the
// limit fail with EFBIG; both are restored on destruction. Only regular files
// are limited, so the test's own output is not affected.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // The size the file has on disk now (what stdio still buffers is not counted).
    static rlim_t sizeOnDisk(const std::string &path)
    {
        struct stat status;
        return ::stat(path.c_str(), &status) == 0 ? static_cast<rlim_t>(status.st_size) : 0;
    }

private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
};

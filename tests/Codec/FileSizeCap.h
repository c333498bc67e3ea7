// A full disk for the codec's tests: the files this process writes are
// capped in size while it lives (support/FileSizeLimit.h), and standard
// error goes into a pipe meanwhile (support/StandardErrorPipe.h), since a
// capture into a file would be capped too.
#pragma once

#include "support/FileSizeLimit.h"
#include "support/StandardErrorPipe.h"

#include <optional>
#include <string>

namespace codectest {

class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) : limit(std::in_place, bytes) {}

    // Lifts the cap and gives what went to standard error meanwhile.
    std::string release()
    {
        const std::string lines = errors.release();
        limit.reset();
        return lines;
    }

private:
    std::optional<FileSizeLimit> limit;
    StandardErrorPipe errors;
};

}  // namespace codectest

// Counts the heap allocations of the whole process and of each thread, so the
// benchmark can tell how many allocations one encoded frame costs. The counts
// come from the bench's own malloc family, which forwards to glibc's; in a
// build with a sanitizer, which brings its own allocator, nothing is counted.
#pragma once

#include <cstdint>

namespace allocations {

// False when the counts stay 0 (a sanitizer build).
bool counting();

// Allocation calls (malloc, calloc, realloc, the aligned forms) so far.
uint64_t processCount();
// Those made on the calling thread.
uint64_t threadCount();
// Bytes asked for on the calling thread.
uint64_t threadBytes();

}  // namespace allocations

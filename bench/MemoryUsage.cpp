/*
 * Reads the process's memory figures from Linux's /proc/self/status and restarts the kernel's peak
 * counter through /proc/self/clear_refs. Both readers share one scan that finds a named field and
 * turns its kibibyte count into MiB.
 */
#include "MemoryUsage.h"

#include <cstdio>
#include <cstring>

namespace memory {

namespace {

// Gives 0 when the file can't be opened or the field isn't found. The ':' check keeps a name from
// matching a longer field that starts with it.
double statusFieldMiB(const char *field)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0.0;
    const size_t fieldLength = std::strlen(field);
    char line[256];
    double kib = 0.0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, fieldLength) == 0 && line[fieldLength] == ':') {
            std::sscanf(line + fieldLength + 1, "%lf", &kib);
            break;
        }
    }
    std::fclose(status);
    // The field is in kB, so "VmHWM: 204800 kB" gives 204800 / 1024 = 200 MiB.
    return kib / 1024.0;
}

}  // namespace

double peakMiB()
{
    return statusFieldMiB("VmHWM");
}

double residentMiB()
{
    return statusFieldMiB("VmRSS");
}

bool resetPeak()
{
    // "5" resets the peak resident size to the current one.
    std::FILE *clearRefs = std::fopen("/proc/self/clear_refs", "w");
    if (clearRefs == nullptr)
        return false;
    const bool written = std::fputs("5", clearRefs) >= 0;
    // The close is checked as well, because the write may only reach the kernel when the stream is
    // flushed.
    return std::fclose(clearRefs) == 0 && written;
}

}  // namespace memory

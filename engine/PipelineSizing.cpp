#include "engine/PipelineSizing.h"

#include <sched.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// What libvpx's encode keeps busy (its configuration asks for four threads).
constexpr int kEncoderThreads = 4;
constexpr int kMaxConverterThreads = 4;

std::mutex chosenLock;
std::optional<PipelineSizing> chosen;

}  // namespace

int usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
    return std::max(1u, std::thread::hardware_concurrency());
}

PipelineSizing sizingForCores(int cores)
{
    PipelineSizing sizing;
    // With fewer cores than the encoder's own threads, a frame's other work
    // would only take cores from them.
    sizing.encodeAside = cores > 2;
    // Half the cores left beside the encoder's: the worker's conversions
    // share them with the importer's decoding.
    sizing.converterThreads = std::clamp((cores - kEncoderThreads) / 2, 1, kMaxConverterThreads);
    return sizing;
}

PipelineSizing pipelineSizing()
{
    std::lock_guard<std::mutex> lock(chosenLock);
    return chosen ? *chosen : sizingForCores(usableCores());
}

void choosePipelineSizing(const PipelineSizing &sizing)
{
    std::lock_guard<std::mutex> lock(chosenLock);
    chosen = sizing;
}

void forgetPipelineSizing()
{
    std::lock_guard<std::mutex> lock(chosenLock);
    chosen.reset();
}

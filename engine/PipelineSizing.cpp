#include "engine/PipelineSizing.h"

#include "tolv_encoder.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

// What libvpx's encode keeps busy.
constexpr int kEncoderThreads = TOLV_ENCODER_THREADS;
constexpr int kMaxConverterThreads = 4;
// The worker and the importer's decoding thread.
constexpr int kBusyBesideTheEncoder = 2;

std::mutex chosenLock;
std::optional<PipelineSizing> chosen;

}  // namespace

PipelineSizing sizingForCores(int cores)
{
    PipelineSizing sizing;
    // The encode goes aside only when its threads, the worker and the
    // importer's decoding each have a core: with fewer, the frame's other
    // work takes cores from the encoder's spinning threads and the pass
    // runs slower than frame by frame.
    sizing.encodeAside = cores >= kEncoderThreads + kBusyBesideTheEncoder;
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

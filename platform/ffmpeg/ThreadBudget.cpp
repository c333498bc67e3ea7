#include "platform/ffmpeg/ThreadBudget.h"

#include "tolv_encoder.h"
#include "util/UsableCores.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace ffmpeg {

namespace {

// What the encode beside the importer and the worker keeps busy: libvpx's
// threads, which spin while they wait for each other.
constexpr int kEncoderThreads = TOLV_ENCODER_THREADS;

// Measured on 4 and 6 cores with a 60 Mbit/s H.264 movie, whose decoding on
// one thread takes longer than the encode of a frame: a second thread gives
// nearly all there is to gain (7.3 s to 4.6 s for the pass on 6 cores, 10.1 s
// to 8.3 s on 4); more than four gain nothing, crowd the encoder's threads
// when the decode catches up, and cost about 9 MiB each at 1080p.
constexpr int kFewestDecoderThreads = 2;
constexpr int kMostDecoderThreads = 4;
// A chosen count is held to what FFmpeg's decoders take.
constexpr int kMaxChosenDecoderThreads = 16;

// The worker and the importer's decoding thread.
constexpr int kBusyBesideTheEncoder = 2;
constexpr int kMaxConverterThreads = 4;

std::mutex chosenLock;
std::optional<ThreadBudget> chosen;

}  // namespace

ThreadBudget threadBudgetForCores(int cores)
{
    ThreadBudget budget;
    budget.decoderThreads =
        cores <= 1 ? 1 : std::clamp(cores - kEncoderThreads, kFewestDecoderThreads, kMostDecoderThreads);
    // The encode goes aside only when its threads, the worker and the
    // importer's decoding each have a core: with fewer, the frame's other
    // work takes cores from the encoder's spinning threads and the pass
    // runs slower than frame by frame.
    budget.encodeAside = cores >= kEncoderThreads + kBusyBesideTheEncoder;
    // Half the cores left beside the encoder's: the worker's conversions
    // share them with the importer's decoding.
    budget.converterThreads = std::clamp((cores - kEncoderThreads) / 2, 1, kMaxConverterThreads);
    return budget;
}

ThreadBudget threadBudget()
{
    std::lock_guard<std::mutex> lock(chosenLock);
    return chosen ? *chosen : threadBudgetForCores(usableCores());
}

void chooseThreadBudget(const ThreadBudget &budget)
{
    std::lock_guard<std::mutex> lock(chosenLock);
    chosen = budget;
    chosen->decoderThreads = std::clamp(budget.decoderThreads, 1, kMaxChosenDecoderThreads);
}

void forgetThreadBudget()
{
    std::lock_guard<std::mutex> lock(chosenLock);
    chosen.reset();
}

}  // namespace ffmpeg

#include "platform/ffmpeg/DecoderThreads.h"

#include "tolv_encoder.h"
#include "util/UsableCores.h"

#include <algorithm>
#include <atomic>

namespace ffmpeg {

namespace {

// What the encode beside the importer keeps busy: libvpx's threads, which
// spin while they wait for each other.
constexpr int kEncoderThreads = TOLV_ENCODER_THREADS;
// Measured on 4 and 6 cores with a 60 Mbit/s H.264 movie, whose decoding on
// one thread takes longer than the encode of a frame: a second thread gives
// nearly all there is to gain (7.3 s to 4.6 s for the pass on 6 cores, 10.1 s
// to 8.3 s on 4); more than four gain nothing, crowd the encoder's threads
// when the decode catches up, and cost about 9 MiB each at 1080p.
constexpr int kFewestThreads = 2;
constexpr int kMostThreads = 4;
// A chosen count is held to what FFmpeg's decoders take.
constexpr int kMaxChosenThreads = 16;

std::atomic<int> chosen{0};  // 0: none chosen

}  // namespace

int videoDecoderThreadsForCores(int cores)
{
    if (cores <= 1)
        return 1;
    return std::clamp(cores - kEncoderThreads, kFewestThreads, kMostThreads);
}

int videoDecoderThreads()
{
    const int threads = chosen.load();
    return threads > 0 ? threads : videoDecoderThreadsForCores(usableCores());
}

void chooseVideoDecoderThreads(int threads)
{
    chosen = std::clamp(threads, 1, kMaxChosenThreads);
}

void forgetVideoDecoderThreads()
{
    chosen = 0;
}

}  // namespace ffmpeg

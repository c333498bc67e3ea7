#include "platform/ffmpeg/DecoderThreads.h"

#include "platform/common/UsableCores.h"

#include <algorithm>
#include <atomic>

namespace ffmpeg {

namespace {

constexpr int kMaxThreads = 16;

std::atomic<int> chosen{0};  // 0: none chosen

}  // namespace

int videoDecoderThreadsForCores(int cores)
{
    return std::clamp(cores, 1, kMaxThreads);
}

int videoDecoderThreads()
{
    const int threads = chosen.load();
    return threads > 0 ? threads : videoDecoderThreadsForCores(usableCores());
}

void chooseVideoDecoderThreads(int threads)
{
    chosen = std::clamp(threads, 1, kMaxThreads);
}

void forgetVideoDecoderThreads()
{
    chosen = 0;
}

}  // namespace ffmpeg

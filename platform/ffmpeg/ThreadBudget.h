// How the threads of an encode session share the cores this process may run
// on. libvpx's encode runs threads of its own (TOLV_ENCODER_THREADS) that
// spin while they wait for each other, so the threads that work beside it
// must not crowd them out; each count below is what the usable cores leave
// beside the encoder's threads.
//
// - The importers' video decoders work on several pictures at once (frame
//   threads): FFmpeg's H.264 decoder spreads a picture over threads only by
//   its slices, and cameras and encoders such as x264 write one slice a
//   picture. A platform's reader decodes on threads of its own likewise. The
//   pictures, their times and their order are the same with any count.
// - On a machine with cores to spare the encode runs on a thread of its own
//   while the worker converts the next frame and finishes the one before.
// - Each of the worker's colour conversions is split among a few threads.
#pragma once

namespace ffmpeg {

struct ThreadBudget {
    int decoderThreads = 1;    // frame threads of each video decoder (1: the decoding thread alone)
    bool encodeAside = true;   // libvpx's encode on a thread of its own, beside the worker
    int converterThreads = 1;  // threads of each libswscale conversion (1: the calling thread alone)
};

// The budget of a process that may run on `cores` cores.
ThreadBudget threadBudgetForCores(int cores);

// The budget that a video decoder and an encoder take when they open:
// threadBudgetForCores(usableCores()), unless a test or the benchmark has
// chosen another. A chosen decoder count is held to what FFmpeg's decoders
// take.
ThreadBudget threadBudget();
void chooseThreadBudget(const ThreadBudget &budget);
void forgetThreadBudget();

}  // namespace ffmpeg

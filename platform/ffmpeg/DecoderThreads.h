// How many threads a video decoder of the layers runs. A platform's reader
// decodes on threads of its own; FFmpeg's H.264 decoder spreads a picture
// over threads only by its slices, and cameras and encoders such as x264
// write one slice a picture, so the decoders work on several pictures at
// once (frame threads): the cores that the encode's four threads leave, at
// least two and at most four. The pictures, their times and their order are
// the same with any count.
#pragma once

namespace ffmpeg {

// The count for a process that may run on `cores` cores.
int videoDecoderThreadsForCores(int cores);

// The count a video decoder takes when it opens:
// videoDecoderThreadsForCores(usableCores()), unless a test or the benchmark
// has chosen another.
int videoDecoderThreads();
void chooseVideoDecoderThreads(int threads);
void forgetVideoDecoderThreads();

}  // namespace ffmpeg
